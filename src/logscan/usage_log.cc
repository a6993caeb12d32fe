// Scanning a usage log line by line. Columns count in the line as read_line
// delivers it; a keyword passes when it stands at its column byte for byte.
#include "logscan/usage_log.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "charging/tariff.h"
#include "common/text.h"

namespace kalvor {
namespace {

constexpr std::int16_t kMaxLine = 80;
constexpr std::size_t kFieldWidth = 8;  // "hh:mm:ss", "yy-mm-dd", "mm-dd-yy"
constexpr std::string_view kMissingEntry = "Kein Eintrag f\x81r: '";
constexpr std::string_view kMissingTariff = "Kein Tarif f\x81r: '";

// Telix: date at 0, time at 10, keyword at 20, name at 37, elapsed at 40.
constexpr std::size_t kTelixDateColumn = 0;
constexpr std::size_t kTelixTimeColumn = 10;
constexpr std::size_t kTelixKeywordColumn = 20;
constexpr std::size_t kTelixNameColumn = 37;
constexpr std::size_t kTelixElapsedColumn = 40;
constexpr std::string_view kTelixZeroElapsed = "00:00:00";

struct TelixKeywords {
  std::string_view connect;
  std::string_view elapsed;
  std::string_view exit;
};
constexpr TelixKeywords kTelixEnglish = {"Connected with", "Elapsed",
                                         "Exiting Telix."};
constexpr TelixKeywords kTelixGerman = {"Verbunden mit", "Vergangene",
                                        "Telix beendet."};

// Telemate: time at 0, date at 9, keyword at 19, name at 30.
constexpr std::size_t kTelemateTimeColumn = 0;
constexpr std::size_t kTelemateDateColumn = 9;
constexpr std::size_t kTelemateKeywordColumn = 19;
constexpr std::size_t kTelemateNameColumn = 30;
constexpr std::string_view kTelemateOnline = "Online";
constexpr std::string_view kTelemateConnect = "Connect to";
constexpr std::string_view kTelemateOffline = "Offline";
constexpr std::string_view kTelemateEndSession = "End session";

// What opens a call in each dialect: its connect keyword at its column.
struct ConnectKeyword {
  TerminalKind kind;
  std::size_t column;
  std::string_view keyword;
};
constexpr std::array<ConnectKeyword, 3> kConnectKeywords = {{
    {TerminalKind::TELIX, kTelixKeywordColumn, kTelixEnglish.connect},
    {TerminalKind::TELIXDEUTSCH, kTelixKeywordColumn, kTelixGerman.connect},
    {TerminalKind::TELEMATE, kTelemateKeywordColumn, kTelemateConnect},
}};

// The current line: in the stream's buffer or in the scan's spare buffer,
// valid until the next line is read.
struct Line {
  const char* text = "";
  std::size_t length = 0;

  bool has(std::size_t column, std::string_view keyword) const {
    return length >= column + keyword.size() && text[column] == keyword[0] &&
           std::memcmp(text + column + 1, keyword.data() + 1,
                       keyword.size() - 1) == 0;
  }
  // The rest of the line from `column`; empty when the line is shorter.
  const char* at(std::size_t column) const {
    return text + (column < length ? column : length);
  }
  std::string_view rest(std::size_t column) const {
    return column < length ? std::string_view(text + column, length - column)
                           : std::string_view();
  }
};

// The state of one scan and the call that is under way.
struct Scan {
  Scan(Stream& log_, TerminalKind kind_, ScanOptions options_,
       const PhoneDirectory& directory_, CallOutputs& outputs_,
       const Output& messages_)
      : log(log_),
        kind(kind_),
        options(options_),
        directory(directory_),
        outputs(outputs_),
        messages(messages_) {}

  Stream& log;
  TerminalKind kind;
  ScanOptions options;
  const PhoneDirectory& directory;
  CallOutputs& outputs;
  const Output& messages;

  std::array<char, kMaxLine + 1> spare;
  std::int16_t state = 0;
  CallDate date;
  CallTime start;
  CallTime end;
  const DirectoryEntry* entry = nullptr;
  std::int16_t zone = 0;
  TariffZone tariff_zone = TariffZone::kCity;
  DayKindMemo day_kinds;
  Charge last;
  DialectFound found;
  // The place in kConnectKeywords of found.other; its size for none.
  std::size_t other_place = kConnectKeywords.size();

  // Reads every line of the log and has `step` take each.
  template <typename Step>
  void read_lines(Step step) {
    for_each_line(log, spare.data(), kMaxLine, [&](LineText text) {
      const Line line{text.text, text.length};
      // Once a call is opened, what the other dialects would make of a line
      // no longer matters.
      if (!found.call_opened) note_dialects(line);
      step(line);
    });
  }

  void note_dialects(const Line& line) {
    for (std::size_t i = 0; i < kConnectKeywords.size(); ++i) {
      const ConnectKeyword& connect = kConnectKeywords[i];
      if (!line.has(connect.column, connect.keyword)) continue;
      if (connect.kind == kind) {
        found = {true, TerminalKind::NONE};
        return;
      }
      if (i < other_place) {
        other_place = i;
        found.other = connect.kind;
      }
    }
  }

  // Remembers the entry named from `column` on; reports it when it is
  // missing.
  bool connect(const Line& line, std::size_t column) {
    entry = find_entry(directory, line.rest(column));
    if (entry == nullptr) {
      if (!options.quiet) report(kMissingEntry, line.rest(column));
      return false;
    }
    zone = entry->zone;
    tariff_zone = entry->tariff_zone;
    return true;
  }

  // "<what>'<name>'", in one write, since it may go to a stream of its own.
  void report(std::string_view what, std::string_view name) {
    std::array<char, kMissingEntry.size() + kMaxLine + 2> message;
    char* end = std::copy(what.begin(), what.end(), message.data());
    end = std::copy(name.begin(), name.end(), end);
    *end++ = '\'';
    *end++ = '\n';
    write_text(messages, message.data(),
               static_cast<std::size_t>(end - message.data()));
  }

  void price() {
    const Charge charge =
        price_call(date, start, end, zone, tariff_zone, entry->carrier,
                   options.tariff, day_kinds);
    if (!charge.priced) {
      // Said also with /i: the station is known, its tariff is not.
      report(kMissingTariff, entry->name.data());
      return;
    }
    const auto place =
        static_cast<std::int16_t>(entry - directory.entries.data());
    record_call(outputs,
                {entry, place, date, start, end, call_seconds(start, end), zone,
                 charge.units, charge.money, entry->carrier});
    last = charge;
  }
};

// Reads up to three numbers of a field into a, b, c as the number scan
// does; returns how many.
[[gnu::noinline]] int scan_field(const char* t, std::int16_t& a,
                                 std::int16_t& b, std::int16_t& c) {
  std::array<char, kFieldWidth + 1> field{};
  const std::size_t length = strnlen(t, kFieldWidth);
  std::memcpy(field.data(), t, length);
  if (length > 2) field[2] = ' ';
  if (length > 5) field[5] = ' ';
  std::int16_t* const fields[] = {&a, &b, &c};
  return scan_numbers(field.data(), fields, 3);
}

int parse_field(const char* t, std::int16_t& a, std::int16_t& b,
                std::int16_t& c) {
  // The usual field, three pairs of digits, reads as the scan would read it.
  // Each test stops at the text's end before the next character is read.
  if (!kPlainPaths && is_digit(t[0]) && is_digit(t[1]) && t[2] != '\0' &&
      is_digit(t[3]) && is_digit(t[4]) && t[5] != '\0' && is_digit(t[6]) &&
      is_digit(t[7])) {
    a = static_cast<std::int16_t>((t[0] - '0') * 10 + (t[1] - '0'));
    b = static_cast<std::int16_t>((t[3] - '0') * 10 + (t[4] - '0'));
    c = static_cast<std::int16_t>((t[6] - '0') * 10 + (t[7] - '0'));
    return 3;
  }
  return scan_field(t, a, b, c);
}

// States: 0 idle; 1 connected; 2 the exit line was seen, the elapsed line
// still to come; 3 a connect line named a known entry: the line after it
// gives date and start and then stands in for it in the steps that follow.
// The keywords are a template argument, so that their tests compile to a few
// comparisons of constants.
template <const TelixKeywords& keywords>
void telix_pass(Scan& scan) {
  scan.read_lines([&scan](const Line& line) {
    if (scan.state == 3) {
      parse_telix_date(line.at(kTelixDateColumn), scan.date);
      parse_time(line.at(kTelixTimeColumn), scan.start);
      scan.state = 1;
    } else if (scan.state == 0 &&
               line.has(kTelixKeywordColumn, keywords.connect) &&
               scan.connect(line, kTelixNameColumn)) {
      scan.state = 3;
      return;
    }
    if (scan.state == 1 && line.has(kTelixKeywordColumn, keywords.elapsed)) {
      parse_time(line.at(kTelixTimeColumn), scan.end);
      scan.price();
      scan.state = 0;
    }
    if (scan.state == 1 && line.has(kTelixKeywordColumn, keywords.exit)) {
      parse_time(line.at(kTelixTimeColumn), scan.end);
      scan.state = 2;
    }
    if (scan.state == 2 && line.has(kTelixKeywordColumn, keywords.elapsed)) {
      // A zero elapsed value leaves the end time of the exit line.
      if (!line.has(kTelixElapsedColumn, kTelixZeroElapsed)) {
        parse_time(line.at(kTelixTimeColumn), scan.end);
      }
      scan.price();
      scan.state = 0;
    }
  });
}

// States: 0 idle; 1 online (date and start taken); 2 connected to a known
// entry. Each non-empty line gets the one test of its state.
void telemate_pass(Scan& scan) {
  scan.read_lines([&scan](const Line& line) {
    if (line.length == 0) return;
    switch (scan.state) {
      case 0:
        if (line.has(kTelemateKeywordColumn, kTelemateOnline)) {
          parse_telemate_date(line.at(kTelemateDateColumn), scan.date);
          parse_time(line.at(kTelemateTimeColumn), scan.start);
          scan.state = 1;
        }
        break;
      case 1:
        if (line.has(kTelemateKeywordColumn, kTelemateConnect)) {
          scan.state = scan.connect(line, kTelemateNameColumn) ? 2 : 0;
        }
        break;
      default:
        if (line.has(kTelemateKeywordColumn, kTelemateOffline) ||
            line.has(kTelemateKeywordColumn, kTelemateEndSession)) {
          parse_time(line.at(kTelemateTimeColumn), scan.end);
          scan.price();
          scan.state = 0;
        }
        break;
    }
  });
}

}  // namespace

void parse_time(const char* text, CallTime& time) {
  parse_field(text, time.hour, time.minute, time.second);
}

void parse_telix_date(const char* text, CallDate& date) {
  if (parse_field(text, date.year, date.month, date.day) >= 1) {
    date.year = complete_year(date.year);
  }
}

void parse_telemate_date(const char* text, CallDate& date) {
  if (parse_field(text, date.month, date.day, date.year) == 3) {
    date.year = complete_year(date.year);
  }
}

DialectFound scan_usage_log(Stream& log, TerminalKind kind, ScanOptions options,
                            const PhoneDirectory& directory,
                            CallOutputs& outputs, const Output& messages) {
  Scan scan(log, kind, options, directory, outputs, messages);
  switch (kind) {
    case TerminalKind::TELIX:
      telix_pass<kTelixEnglish>(scan);
      break;
    case TerminalKind::TELIXDEUTSCH:
      telix_pass<kTelixGerman>(scan);
      break;
    case TerminalKind::TELEMATE:
      telemate_pass(scan);
      break;
    case TerminalKind::NONE:
      break;
  }
  log.close();
  set_last_call(outputs.stats, scan.last.units, scan.last.money);
  return scan.found;
}

}  // namespace kalvor
