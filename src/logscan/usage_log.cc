// Scanning a usage log line by line. Columns count in the line as read_line
// delivers it; a keyword passes when it stands at its column byte for byte.
#include "logscan/usage_log.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "charging/tariff.h"
#include "common/text.h"
#include "config/zone_config.h"
#include "report/unpriced_calls.h"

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

// A call from its connect line on: the pass's state and the times read.
struct CallUnderWay {
  std::int16_t state = 0;
  CallDate date;
  CallTime start;
  CallTime end;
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
        messages(messages_),
        unpriced(outputs_.summary != nullptr ? outputs_.summary->unpriced
                                             : nullptr) {}

  Stream& log;
  TerminalKind kind;
  ScanOptions options;
  const PhoneDirectory& directory;
  CallOutputs& outputs;
  const Output& messages;
  // Where the calls that nothing priced are counted; nullptr: nowhere, and
  // the calls of missing stations are not followed.
  UnpricedCalls* const unpriced;

  std::array<char, kMaxLine + 1> spare;
  CallUnderWay call;
  const DirectoryEntry* entry = nullptr;
  std::int16_t zone = 0;
  TariffZone tariff_zone = TariffZone::kCity;
  DayKindMemo day_kinds;
  Charge last;
  // A call of a station missing from the directory, followed beside the
  // scan's own, which stays idle, until its end or the next connect line
  // that the scan takes up.
  CallUnderWay missing;
  std::array<char, kMaxUnpricedName> missing_name;
  std::size_t missing_length = 0;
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

  // Takes up a connect line: remembers the entry named from `column` on and
  // returns true; reports it when it is missing and then, when unpriced
  // calls are counted, follows its call from state `state`. Either ends an
  // open call of a missing station uncounted.
  bool connect(const Line& line, std::size_t column, std::int16_t state) {
    missing.state = 0;
    const std::string_view name = line.rest(column);
    entry = find_entry(directory, name);
    if (entry == nullptr) {
      if (!options.quiet) report(kMissingEntry, name, {});
      if (unpriced != nullptr) {
        missing_length = std::min(name.size(), missing_name.size());
        std::copy_n(name.begin(), missing_length, missing_name.begin());
        missing.date = call.date;
        missing.start = call.start;
        missing.state = state;
      }
      return false;
    }
    zone = entry->zone;
    tariff_zone = entry->tariff_zone;
    return true;
  }

  // "<what>'<name>'", then " (<reason>)" unless it is empty, in one write,
  // since it may go to a stream of its own.
  void report(std::string_view what, std::string_view name,
              std::string_view reason) {
    std::array<char, kMissingEntry.size() + kMaxLine + kMaxUnpricedReason + 6>
        message;
    char* end = std::copy(what.begin(), what.end(), message.data());
    end = std::copy(name.begin(), name.end(), end);
    *end++ = '\'';
    if (!reason.empty()) {
      *end++ = ' ';
      *end++ = '(';
      end = std::copy(reason.begin(), reason.end(), end);
      *end++ = ')';
    }
    *end++ = '\n';
    write_text(messages, message.data(),
               static_cast<std::size_t>(end - message.data()));
  }

  // Counts a call that nothing priced, of the range when one is set.
  void count_unpriced_call(std::string_view name, std::string_view reason,
                           const CallUnderWay& what) {
    if (unpriced == nullptr) return;
    if (outputs.stats.range_active == 1 &&
        !in_date_range(outputs.stats, what.date)) {
      return;
    }
    count_unpriced(*unpriced, name, reason,
                   call_seconds(what.start, what.end));
  }

  void count_missing() {
    count_unpriced_call(std::string_view(missing_name.data(), missing_length),
                        kNoEntryReason, missing);
  }

  void price() {
    const Charge charge =
        price_call(call.date, call.start, call.end, zone, tariff_zone,
                   entry->carrier, options.tariff, day_kinds);
    if (charge.unpriced != NoTariff::kNone) {
      // Said also with /i: the station is known, its tariff is not.
      const ReasonText reason = reason_text(charge.unpriced);
      report(kMissingTariff, entry->name.data(), reason.data());
      count_unpriced_call(entry->name.data(), reason.data(), call);
      return;
    }
    const auto place =
        static_cast<std::int16_t>(entry - directory.entries.data());
    // Priced by the report's tariff, as without a carrier: a date or a time
    // that is not one.
    const std::int16_t carrier =
        entry->carrier != kNoCarrier
            ? entry->carrier
            : find_default_carrier(*options.tariff.dated);
    record_call(outputs, {entry, place, call.date, call.start, call.end,
                          call_seconds(call.start, call.end), zone,
                          charge.units, charge.money, carrier, charge.period});
    last = charge;
  }

  // The words of "Kein Tarif" for the call of `entry`: "firsttel erst ab
  // 01.12.1999", "telezwo ohne city", "Vorwahl 01070 ohne 'carrier'".
  using ReasonText = std::array<char, kMaxUnpricedReason + 1>;
  ReasonText reason_text(NoTariff why) const {
    ReasonText text{};
    const TariffTables& tables = *options.tariff.dated;
    const char* id =
        entry->carrier >= 0 && entry->carrier < tables.carrier_count
            ? tables.carriers[static_cast<std::size_t>(entry->carrier)].id.data()
            : "";
    switch (why) {
      case NoTariff::kBeforeFirstPeriod:
        if (const CallDate* first = first_day_of(tables, entry->carrier)) {
          std::snprintf(text.data(), text.size(), "%s erst ab %02d.%02d.%04d",
                        id, first->day, first->month, first->year);
        } else {
          std::snprintf(text.data(), text.size(), "%s ohne 'period'", id);
        }
        break;
      case NoTariff::kZoneLeftOut:
        std::snprintf(text.data(), text.size(), "%s ohne %s", id,
                      zone_keyword(tariff_zone));
        break;
      case NoTariff::kUndeclaredPrefix:
        std::snprintf(text.data(), text.size(), "Vorwahl %s ohne 'carrier'",
                      call_by_call_prefix(entry->number.data()).data());
        break;
      case NoTariff::kNone:
        break;
    }
    return text;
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
// A call of a missing station goes the same way beside the scan's idle state.
// The keywords are a template argument, so that their tests compile to a few
// comparisons of constants.

// Takes `line` in a call's state other than 0; returns true when it ended
// the call, which is then back in state 0.
template <const TelixKeywords& keywords>
bool telix_step(CallUnderWay& call, const Line& line) {
  if (call.state == 3) {
    parse_telix_date(line.at(kTelixDateColumn), call.date);
    parse_time(line.at(kTelixTimeColumn), call.start);
    call.state = 1;
  }
  if (call.state == 1 && line.has(kTelixKeywordColumn, keywords.elapsed)) {
    parse_time(line.at(kTelixTimeColumn), call.end);
    call.state = 0;
    return true;
  }
  if (call.state == 1 && line.has(kTelixKeywordColumn, keywords.exit)) {
    parse_time(line.at(kTelixTimeColumn), call.end);
    call.state = 2;
    return false;
  }
  if (call.state == 2 && line.has(kTelixKeywordColumn, keywords.elapsed)) {
    // A zero elapsed value leaves the end time of the exit line.
    if (!line.has(kTelixElapsedColumn, kTelixZeroElapsed)) {
      parse_time(line.at(kTelixTimeColumn), call.end);
    }
    call.state = 0;
    return true;
  }
  return false;
}

template <const TelixKeywords& keywords>
void telix_pass(Scan& scan) {
  scan.read_lines([&scan](const Line& line) {
    if (scan.call.state == 0) {
      if (line.has(kTelixKeywordColumn, keywords.connect)) {
        if (scan.connect(line, kTelixNameColumn, 3)) scan.call.state = 3;
      } else if (scan.missing.state != 0 &&
                 telix_step<keywords>(scan.missing, line)) {
        scan.count_missing();
      }
      return;
    }
    if (telix_step<keywords>(scan.call, line)) scan.price();
  });
}

// States: 0 idle; 1 online (date and start taken); 2 connected to a known
// entry. Each non-empty line gets the one test of its state; a call of a
// missing station is connected beside the scan's state 0 or 1, and its end
// is looked for in the lines that the scan does not take up there.
bool telemate_ends(const Line& line) {
  return line.has(kTelemateKeywordColumn, kTelemateOffline) ||
         line.has(kTelemateKeywordColumn, kTelemateEndSession);
}

void telemate_pass(Scan& scan) {
  scan.read_lines([&scan](const Line& line) {
    if (line.length == 0) return;
    switch (scan.call.state) {
      case 0:
        if (line.has(kTelemateKeywordColumn, kTelemateOnline)) {
          parse_telemate_date(line.at(kTelemateDateColumn), scan.call.date);
          parse_time(line.at(kTelemateTimeColumn), scan.call.start);
          scan.call.state = 1;
          return;
        }
        break;
      case 1:
        if (line.has(kTelemateKeywordColumn, kTelemateConnect)) {
          scan.call.state = scan.connect(line, kTelemateNameColumn, 2) ? 2 : 0;
          return;
        }
        break;
      default:
        if (telemate_ends(line)) {
          parse_time(line.at(kTelemateTimeColumn), scan.call.end);
          scan.price();
          scan.call.state = 0;
        }
        return;
    }
    if (scan.missing.state != 0 && telemate_ends(line)) {
      parse_time(line.at(kTelemateTimeColumn), scan.missing.end);
      scan.missing.state = 0;
      scan.count_missing();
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
