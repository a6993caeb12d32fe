// Reading a tariff file: a lexer that splits each line into tokens with their
// columns, a table of statements, the checks at the end of a table and of a
// period, and the messages, kept in file and line order.
//
// The blocks: a `period` line opens a period, which a `period` or `carrier`
// line or the end of the file closes; a `table` line opens a table in it,
// which the next `table` line or the close of its period closes. A block
// whose line has a fault is read on, its lines checked, but it adds nothing
// and gets no checks at its close.
#include "charging/tariff_file.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "common/calendar.h"
#include "common/text.h"

namespace kalvor {
namespace {

constexpr std::int32_t kNoFault = std::numeric_limits<std::int32_t>::max();

// Bytes a line may hold outside comments and quoted names are 0x21 to 0x7E
// and the blanks; a comment or a name also holds 0x80 to 0xFF.
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }
constexpr bool is_control(unsigned char c) {
  return (c < 0x20 && c != '\t') || c == 0x7F;
}
constexpr bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr int digit_value(char c) { return c - '0'; }

bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

constexpr int as_int(std::size_t n) { return static_cast<int>(n); }

struct Token {
  std::string_view text;
  std::int32_t column = 0;  // of its first byte, from 1
  bool quoted = false;      // '"' to '"', both in `text`
};

// Tokens are at least one byte and one blank apart.
constexpr std::size_t kMaxTokens = (kMaxTariffLineLength + 1) / 2;

// One line as the statements see it, and the one fault it reports: the
// leftmost found, and of two at one column the first.
struct Line {
  std::int32_t number = 0;
  std::array<Token, kMaxTokens> tokens;
  std::size_t count = 0;
  bool has_statement = false;  // a byte outside blanks and comment
  std::int32_t first_column = 1;
  // Where a missing token is reported: after the last byte of the last
  // token, or at the byte that ended the tokens early.
  std::int32_t end_column = 1;
  bool too_long = false;

  std::int32_t fault_column = kNoFault;
  std::int32_t shown_column = 0;
  std::array<char, kMaxMessageText> fault{};
  std::string_view other_file;
  std::int32_t other_line = 0;

  bool has_fault() const { return fault_column != kNoFault; }
  // Made ready for line `line_number`; the tokens are written as found.
  void start(std::int32_t line_number) {
    number = line_number;
    count = 0;
    has_statement = false;
    first_column = 1;
    end_column = 1;
    too_long = false;
    fault_column = kNoFault;
    other_file = {};
  }
};

[[gnu::format(printf, 3, 4)]] void fault_at(Line& line, std::int32_t column,
                                            const char* format, ...) {
  if (column >= line.fault_column) return;
  line.fault_column = column;
  line.shown_column = column;
  line.other_file = {};
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(line.fault.data(), line.fault.size(), format, args);
  va_end(args);
}

// A byte in a token ends the tokens before that token; one in a comment
// comes after all of them.
void bad_byte(Line& line, std::size_t at, unsigned char byte,
              bool in_token = true) {
  const auto column = static_cast<std::int32_t>(at + 1);
  if (in_token) line.end_column = column;
  fault_at(line, column,
           "Zeichen au\xE1"
           "erhalb ASCII (0x%02X)",
           byte);
}

// Splits `text` (the line without its end) into tokens; stops at the first
// byte that no token may hold, which is the line's fault.
void split_line(std::string_view text, Line& line) {
  std::size_t size = text.size();
  if (size > kMaxTariffLineLength) {
    // Not read; its first word still tells which block it opens.
    line.too_long = true;
    fault_at(line, 0, "Zeile zu lang");
    line.shown_column = static_cast<std::int32_t>(kMaxTariffLineLength + 1);
    size = kMaxTariffLineLength;
  }
  std::size_t i = 0;
  while (i < size) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (is_blank(text[i])) {
      ++i;
      continue;
    }
    if (c == ';') {
      if (line.too_long) return;
      for (++i; i < size; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (is_control(b)) return bad_byte(line, i, b, false);
      }
      return;
    }
    if (!line.has_statement) {
      line.has_statement = true;
      line.first_column = static_cast<std::int32_t>(i + 1);
    }
    const std::size_t begin = i;
    bool quoted = false;
    if (c == '"') {
      quoted = true;
      for (++i; i < size && text[i] != '"' && text[i] != ';'; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (is_control(b)) return bad_byte(line, i, b);
      }
      if (i == size || text[i] == ';') {
        line.end_column = static_cast<std::int32_t>(begin + 1);
        fault_at(line, line.end_column, "'\"' am Ende des Namens fehlt");
        return;
      }
      ++i;
    } else {
      for (; i < size && !is_blank(text[i]) && text[i] != ';'; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (is_control(b) || b >= 0x80) {
          if (line.too_long) return;
          return bad_byte(line, i, b);
        }
      }
    }
    if (line.count == kMaxTokens) return;  // not reached: see kMaxTokens
    line.tokens[line.count++] = {text.substr(begin, i - begin),
                                 static_cast<std::int32_t>(begin + 1), quoted};
    line.end_column = static_cast<std::int32_t>(i + 1);
    if (line.too_long) return;
  }
}

// The messages of a run, in file and line order; of one line in the order
// made. The end checks of a block are made after the lines in it.
void keep_message(TariffMessages& messages, const TariffMessage& message) {
  ++messages.count;
  auto at = static_cast<std::size_t>(messages.shown_count);
  while (at > 0) {
    const TariffMessage& before = messages.shown[at - 1];
    if (before.file_index < message.file_index ||
        (before.file_index == message.file_index &&
         before.line <= message.line)) {
      break;
    }
    --at;
  }
  if (at >= TariffMessages::kShown) return;
  std::size_t last = static_cast<std::size_t>(messages.shown_count);
  if (last == TariffMessages::kShown) {
    --last;
  } else {
    ++messages.shown_count;
  }
  for (std::size_t i = last; i > at; --i) {
    messages.shown[i] = messages.shown[i - 1];
  }
  messages.shown[at] = message;
}

struct OpenTable {
  bool open = false;
  bool line_ok = false;
  bool used = false;    // its line and its period's line have no fault
  bool rows_ok = true;  // no row has a fault: checked for gaps
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::int32_t rows_seen = 0;  // with the ones that have a fault
  // The rows without a fault so far, after the ones the tables hold.
  std::int32_t stored = 0;
  std::array<std::int32_t, kMaxRowsPerTable> row_lines{};
  // The zones in the order the line names them; none when it does not say.
  std::int32_t zone_count = 0;
  std::array<std::uint8_t, kTariffZones> zone_order{};
  bool billing_known = false;
  RateTable record;
};

struct OpenPeriod {
  bool open = false;
  bool used = false;  // its line has no fault
  bool needs_all_zones = false;
  bool all_tables_used = true;
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::int32_t holidays_line = 0;
  std::int32_t tables_seen = 0;
  std::array<std::int32_t, kTariffZones> zone_lines{};  // 0: in no table
  RatePeriod record;
};

struct Reader {
  std::string_view file;
  std::int32_t file_index = 0;
  TariffTables& tables;
  TariffMessages& messages;
  bool statement_seen = false;
  bool first_statement = false;
  OpenPeriod period;
  OpenTable table;
};

[[gnu::format(printf, 4, 5)]] void report(Reader& reader, std::int32_t line,
                                          std::int32_t column,
                                          const char* format, ...) {
  TariffMessage message;
  message.file = reader.file;
  message.file_index = reader.file_index;
  message.line = line;
  message.column = column;
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(message.text.data(), message.text.size(), format, args);
  va_end(args);
  keep_message(reader.messages, message);
}

void report_line(Reader& reader, const Line& line) {
  if (!line.has_fault()) return;
  TariffMessage message;
  message.file = reader.file;
  message.file_index = reader.file_index;
  message.line = line.number;
  message.column = line.shown_column;
  message.text = line.fault;
  message.other_file = line.other_file;
  message.other_line = line.other_line;
  keep_message(reader.messages, message);
}

// "<what> schon in Zeile N", or "... schon in FILE:N" for another file's.
void already_at(const Reader& reader, Line& line, std::int32_t column,
                const SourcePlace& place, const char* what) {
  if (column >= line.fault_column) return;
  if (place.file_index == reader.file_index) {
    fault_at(line, column, "%s schon in Zeile %d", what, place.line);
    return;
  }
  fault_at(line, column, "%s schon in ", what);
  line.other_file = place.file;
  line.other_line = place.line;
}

void extra_word(Line& line, std::size_t index) {
  if (index >= line.count) return;
  const Token& token = line.tokens[index];
  fault_at(line, token.column,
           "\x81"
           "berz\x84hliges Wort '%.*s'",
           as_int(token.text.size()), token.text.data());
}

const Token* token_at(const Line& line, std::size_t index) {
  return index < line.count ? &line.tokens[index] : nullptr;
}

// Numbers: digits, then a point and digits.
struct Decimal {
  std::int64_t whole = 0;     // held at 10^12 when larger
  std::int64_t fraction = 0;  // its first 7 digits
  int decimals = 0;           // all its digits
};

bool read_decimal(Line& line, std::string_view text, std::int32_t column,
                  Decimal& out) {
  constexpr std::int64_t kWholeCap = 1000000000000;
  out = {};
  std::size_t i = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    out.whole = std::min(out.whole * 10 + digit_value(text[i]), kWholeCap);
  }
  bool is_number = i > 0;
  if (is_number && i < text.size() && text[i] == ',') {
    fault_at(line, column + static_cast<std::int32_t>(i),
             "Dezimalpunkt statt Komma");
    return false;
  }
  if (is_number && i < text.size() && text[i] == '.') {
    const std::size_t point = ++i;
    for (; i < text.size() && is_digit(text[i]); ++i) {
      if (out.decimals < 7)
        out.fraction = out.fraction * 10 + digit_value(text[i]);
      ++out.decimals;
    }
    is_number = i > point;
  }
  if (!is_number || i < text.size()) {
    fault_at(line, column, "Zahl erwartet, '%.*s' gefunden",
             as_int(text.size()), text.data());
    return false;
  }
  return true;
}

// A price or a fee: millionths, at most 9999.999999.
bool read_amount(Line& line, std::string_view text, std::int32_t column,
                 std::int64_t& millionths) {
  Decimal d;
  if (!read_decimal(line, text, column, d)) return false;
  if (d.decimals > 6) {
    fault_at(line, column,
             "h\x94"
             "chstens 6 Nachkommastellen");
    return false;
  }
  if (d.whole > 9999) {
    fault_at(line, column,
             "Wert au\xE1"
             "erhalb 0-9999.999999");
    return false;
  }
  millionths = d.whole * 1000000 + d.fraction * power_of_ten(6 - d.decimals);
  return true;
}

// The length of a unit: tenths of a second, 1 to 3600 seconds.
bool read_unit_length(Line& line, std::string_view text, std::int32_t column,
                      std::int64_t& tenths) {
  Decimal d;
  if (!read_decimal(line, text, column, d)) return false;
  if (d.decimals > 1) {
    fault_at(line, column,
             "Sekunden mit h\x94"
             "chstens einer Nachkommastelle");
    return false;
  }
  tenths = d.whole * 10 + (d.decimals == 1 ? d.fraction : 0);
  if (tenths < 10 || tenths > 36000) {
    fault_at(line, column,
             "Wert au\xE1"
             "erhalb 1-3600");
    return false;
  }
  return true;
}

// A block of a minutes table: whole seconds, 1 to 3600.
bool read_block(Line& line, std::string_view text, std::int32_t column,
                std::int16_t& seconds) {
  Decimal d;
  if (!read_decimal(line, text, column, d)) return false;
  if (d.decimals > 0) {
    fault_at(line, column, "Takt in ganzen Sekunden");
    return false;
  }
  if (d.whole < 1 || d.whole > 3600) {
    fault_at(line, column,
             "Takt au\xE1"
             "erhalb 1-3600");
    return false;
  }
  seconds = static_cast<std::int16_t>(d.whole);
  return true;
}

// Two digits at `text[at]`; the caller has checked that they are digits.
std::int16_t two_digits(std::string_view text, std::size_t at) {
  return static_cast<std::int16_t>(digit_value(text[at]) * 10 +
                                   digit_value(text[at + 1]));
}

// Whether `text` has digits where `shape` has '9' and its other bytes
// where `shape` has them.
bool has_shape(std::string_view text, std::string_view shape) {
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (shape[i] == '9' ? !is_digit(text[i]) : text[i] != shape[i]) {
      return false;
    }
  }
  return true;
}

constexpr std::int16_t kFirstYear = 1950;
constexpr std::int16_t kLastYear = 2099;

// TT.MM.JJJJ, a day of the calendar from 1950 to 2099.
bool check_date(Line& line, std::string_view text, std::int32_t column,
                CallDate& date) {
  date.day = two_digits(text, 0);
  date.month = two_digits(text, 3);
  date.year = static_cast<std::int16_t>(two_digits(text, 6) * 100 +
                                        two_digits(text, 8));
  if (date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > days_in_month(date.month, date.year)) {
    fault_at(line, column, "kein g\x81ltiges Datum '%.*s'", as_int(text.size()),
             text.data());
    return false;
  }
  if (date.year < kFirstYear || date.year > kLastYear) {
    fault_at(line, column,
             "Jahr au\xE1"
             "erhalb 1950-2099");
    return false;
  }
  return true;
}

bool read_date(Line& line, const Token& token, CallDate& date) {
  if (token.quoted || !has_shape(token.text, "99.99.9999")) {
    fault_at(line, token.column, "Datum erwartet (TT.MM.JJJJ), '%.*s' gefunden",
             as_int(token.text.size()), token.text.data());
    return false;
  }
  return check_date(line, token.text, token.column, date);
}

// HH:MM, 00:00 to 24:00; 24:00 only as an end. In minutes.
bool read_time(Line& line, std::string_view text, std::int32_t column,
               bool is_end, std::int16_t& minutes) {
  if (!has_shape(text, "99:99")) {
    fault_at(line, column, "Uhrzeit erwartet (HH:MM)");
    return false;
  }
  const std::int16_t hour = two_digits(text, 0);
  const std::int16_t minute = two_digits(text, 3);
  if (hour > 24) {
    fault_at(line, column,
             "Stunde \x81"
             "ber 24");
    return false;
  }
  if (minute > 59) {
    fault_at(line, column,
             "Minute \x81"
             "ber 59");
    return false;
  }
  if (hour == 24 && minute > 0) {
    fault_at(line, column, "Uhrzeit nach 24:00");
    return false;
  }
  if (hour == 24 && !is_end) {
    fault_at(line, column, "24:00 nur als Ende");
    return false;
  }
  minutes = static_cast<std::int16_t>(hour * 60 + minute);
  return true;
}

constexpr std::array<std::string_view, kTariffZones> kZoneNames = {
    "city", "region50", "region200", "fern"};

char day_kind_name(int kind) {
  return kind == kHolidayKind ? 'H' : static_cast<char>('1' + kind);
}

// A part of a token up to the next `separator` or its end.
struct Item {
  std::string_view text;
  std::int32_t column;
};
template <typename Visit>
void for_each_item(const Token& token, char separator, Visit&& visit) {
  std::size_t begin = 0;
  for (;;) {
    std::size_t end = token.text.find(separator, begin);
    if (end == std::string_view::npos) end = token.text.size();
    if (!visit(Item{token.text.substr(begin, end - begin),
                    token.column + static_cast<std::int32_t>(begin)})) {
      return;
    }
    if (end == token.text.size()) return;
    begin = end + 1;
  }
}

// ----- The blocks' ends.

void close_table(Reader& reader) {
  OpenTable& table = reader.table;
  if (!table.open) return;
  table.open = false;
  TariffTables& tables = reader.tables;
  if (table.line_ok && table.rows_seen == 0) {
    report(reader, table.line, table.column, "Tabelle ohne Zeilen");
  } else if (table.line_ok && table.rows_ok) {
    // Rows of a table do not overlap, so what lies between them is a gap.
    for (int kind = 0; kind < kDayKinds; ++kind) {
      std::array<std::int16_t, kMaxRowsPerTable> starts{};
      std::array<std::int16_t, kMaxRowsPerTable> ends{};
      std::size_t n = 0;
      for (std::int32_t i = 0; i < table.stored; ++i) {
        const RateRow& row =
            tables.rows[static_cast<std::size_t>(tables.row_count + i)];
        if ((row.days >> kind & 1) == 0) continue;
        std::size_t at = n++;
        for (; at > 0 && starts[at - 1] > row.start; --at) {
          starts[at] = starts[at - 1];
          ends[at] = ends[at - 1];
        }
        starts[at] = row.start;
        ends[at] = row.end;
      }
      std::int16_t covered = 0;
      for (std::size_t i = 0; i <= n; ++i) {
        const std::int16_t next = i < n ? starts[i] : kMinutesPerDay;
        if (next > covered) {
          report(reader, table.line, table.column,
                 "Tag %c: %02d:%02d-%02d:%02d fehlt", day_kind_name(kind),
                 covered / 60, covered % 60, next / 60, next % 60);
        }
        if (i < n) covered = std::max(covered, ends[i]);
      }
    }
  }
  if (!table.used || tables.table_count >= as_int(kMaxTables)) return;
  RatePeriod& period = reader.period.record;
  const std::int32_t index = tables.table_count++;
  RateTable& record = tables.tables[static_cast<std::size_t>(index)];
  record = table.record;
  record.first_row = tables.row_count;
  record.row_count = table.stored;
  tables.row_count += table.stored;
  for (std::size_t zone = 0; zone < kTariffZones; ++zone) {
    if ((record.zones >> zone & 1) != 0) period.table_of_zone[zone] = index + 1;
  }
  ++period.table_count;
}

void close_period(Reader& reader) {
  close_table(reader);
  OpenPeriod& period = reader.period;
  if (!period.open) return;
  period.open = false;
  if (!period.used) return;
  const CallDate& day = period.record.first_day;
  if (period.tables_seen == 0) {
    report(reader, period.line, period.column, "Periode ohne Tabelle");
  } else if (period.needs_all_zones && period.all_tables_used) {
    for (std::size_t zone = 0; zone < kTariffZones; ++zone) {
      if (period.record.table_of_zone[zone] != 0) continue;
      report(reader, period.line, period.column,
             "Zone %.*s fehlt in Periode %02d.%02d.%04d",
             as_int(kZoneNames[zone].size()), kZoneNames[zone].data(), day.day,
             day.month, day.year);
    }
  }
  TariffTables& tables = reader.tables;
  tables.periods[static_cast<std::size_t>(tables.period_count++)] =
      period.record;
}

// ----- The statements. Each gets its line split, reports at most the
// line's fault, and opens or closes its blocks whether it has one or not.

void read_header(Reader& reader, Line& line) {
  if (!reader.first_statement) {
    fault_at(line, line.tokens[0].column,
             "'kalvor-tarif 1' nur als erste Anweisung");
    return;
  }
  if (line.too_long) return;
  const Token* version = token_at(line, 1);
  if (version == nullptr) {
    fault_at(line, line.end_column, "Format erwartet (1)");
    return;
  }
  if (version->text != "1") {
    fault_at(line, version->column, "nur Format 1 bekannt");
    return;
  }
  extra_word(line, 2);
}

void read_carrier(Reader& reader, Line& line) {
  close_period(reader);
  if (line.too_long) return;
  TariffTables& tables = reader.tables;
  if (tables.carrier_count >= as_int(kMaxCarriers)) {
    fault_at(line, line.tokens[0].column, "mehr als %d Anbieter",
             as_int(kMaxCarriers));
  }
  const Token* id = token_at(line, 1);
  if (id == nullptr) {
    fault_at(line, line.end_column, "Anbieter erwartet");
    return;
  }
  bool id_ok = !id->quoted && is_letter(id->text[0]);
  for (const char c : id->text) {
    id_ok = id_ok && (is_letter(c) || is_digit(c) || c == '_');
  }
  if (!id_ok) {
    fault_at(line, id->column,
             "Anbieter erwartet (Buchstabe, dann Buchstaben, Ziffern oder "
             "'_'), '%.*s' gefunden",
             as_int(id->text.size()), id->text.data());
  } else if (id->text.size() > kMaxCarrierId) {
    fault_at(line, id->column,
             "Anbieter mit h\x94"
             "chstens %d Zeichen",
             as_int(kMaxCarrierId));
  } else if (const std::int16_t known = find_carrier(tables, id->text);
             known >= 0) {
    already_at(reader, line, id->column,
               tables.carriers[static_cast<std::size_t>(known)].place,
               "Anbieter");
  }
  const Token* prefix = token_at(line, 2);
  if (prefix == nullptr) {
    fault_at(line, line.end_column, "Vorwahl oder '-' erwartet");
    return;
  }
  const bool no_prefix = prefix->text == "-";
  if (no_prefix) {
    if (find_default_carrier(tables) >= 0) {
      fault_at(line, prefix->column, "nur ein Anbieter ohne Vorwahl");
    }
  } else {
    bool digits = !prefix->quoted && prefix->text.size() >= 3 &&
                  prefix->text.size() <= kMaxPrefix;
    for (const char c : prefix->text) digits = digits && is_digit(c);
    if (!digits) {
      fault_at(line, prefix->column, "Vorwahl nur aus 3-8 Ziffern");
    }
    for (std::int16_t i = 0; digits && i < tables.carrier_count; ++i) {
      const TariffCarrier& other = tables.carriers[static_cast<std::size_t>(i)];
      if (prefix->text == other.prefix.data()) {
        fault_at(line, prefix->column, "Vorwahl %.*s schon bei '%s'",
                 as_int(prefix->text.size()), prefix->text.data(),
                 other.id.data());
      }
    }
  }
  const Token* name = token_at(line, 3);
  if (name != nullptr) {
    if (!name->quoted) {
      fault_at(line, name->column, "Name in '\"' erwartet, '%.*s' gefunden",
               as_int(name->text.size()), name->text.data());
    } else if (name->text.size() == 2) {
      fault_at(line, name->column, "leerer Name");
    } else if (name->text.size() - 2 > kMaxCarrierName) {
      fault_at(line, name->column,
               "Name mit h\x94"
               "chstens %d Zeichen",
               as_int(kMaxCarrierName));
    }
    extra_word(line, 4);
  }
  if (line.has_fault()) return;
  TariffCarrier& carrier =
      tables.carriers[static_cast<std::size_t>(tables.carrier_count++)];
  carrier = {};
  id->text.copy(carrier.id.data(), id->text.size());
  if (!no_prefix) prefix->text.copy(carrier.prefix.data(), prefix->text.size());
  if (name != nullptr) {
    name->text.substr(1, name->text.size() - 2)
        .copy(carrier.name.data(), kMaxCarrierName);
  }
  carrier.place = {reader.file, reader.file_index, line.number};
}

void read_period(Reader& reader, Line& line) {
  close_period(reader);
  OpenPeriod& period = reader.period;
  period = {};
  period.open = true;
  period.line = line.number;
  period.column = line.tokens[0].column;
  TariffTables& tables = reader.tables;
  period.record.first_table = tables.table_count;
  period.record.place = {reader.file, reader.file_index, line.number};
  if (line.too_long) return;
  if (tables.period_count >= as_int(kMaxPeriods)) {
    fault_at(line, period.column, "mehr als %d Perioden", as_int(kMaxPeriods));
  }
  const Token* date = token_at(line, 1);
  if (date == nullptr) {
    fault_at(line, line.end_column, "Datum erwartet (TT.MM.JJJJ)");
    return;
  }
  CallDate first_day;
  const bool date_ok = read_date(line, *date, first_day);
  const Token* id = token_at(line, 2);
  if (id == nullptr) {
    fault_at(line, line.end_column, "Anbieter erwartet");
    return;
  }
  const std::int16_t carrier = find_carrier(tables, id->text);
  if (carrier < 0) {
    fault_at(line, id->column, "unbekannter Anbieter '%.*s'",
             as_int(id->text.size()), id->text.data());
  }
  const Token* currency = token_at(line, 3);
  if (currency == nullptr) {
    fault_at(line, line.end_column, "W\x84hrung erwartet (DM oder EUR)");
    return;
  }
  const bool euro = same_word(currency->text, "EUR");
  if (!euro && !same_word(currency->text, "DM")) {
    fault_at(line, currency->column,
             "W\x84hrung erwartet (DM oder EUR), '%.*s' gefunden",
             as_int(currency->text.size()), currency->text.data());
  }
  extra_word(line, 4);
  if (date_ok && carrier >= 0) {
    const TariffCarrier& named =
        tables.carriers[static_cast<std::size_t>(carrier)];
    // Twice is twice, not out of order.
    const RatePeriod* previous = nullptr;
    for (std::int16_t i = 0; i < tables.period_count; ++i) {
      const RatePeriod& other = tables.periods[static_cast<std::size_t>(i)];
      if (other.carrier != carrier) continue;
      if (other.first_day == first_day) {
        std::array<char, kMaxMessageText> what{};
        std::snprintf(what.data(), what.size(), "Periode %s %02d.%02d.%04d",
                      named.id.data(), first_day.day, first_day.month,
                      first_day.year);
        already_at(reader, line, date->column, other.place, what.data());
        previous = nullptr;
        break;
      }
      if (other.place.file_index == reader.file_index) previous = &other;
    }
    if (previous != nullptr &&
        date_key(first_day) < date_key(previous->first_day)) {
      const CallDate& day = previous->first_day;
      fault_at(line, date->column,
               "Periode vor der vorigen (%02d.%02d.%04d, Zeile %d)", day.day,
               day.month, day.year, previous->place.line);
    }
    period.needs_all_zones = named.prefix[0] == '\0';
  }
  period.used = !line.has_fault();
  if (!period.used) return;
  period.record.carrier = carrier;
  period.record.first_day = first_day;
  period.record.currency = euro ? Currency::kEur : Currency::kDm;
}

void read_holidays(Reader& reader, Line& line) {
  OpenPeriod& period = reader.period;
  const std::int32_t keyword = line.tokens[0].column;
  if (!period.open) {
    fault_at(line, keyword, "'holidays' ohne 'period'");
    return;
  }
  if (period.tables_seen > 0) {
    fault_at(line, keyword, "'holidays' vor der ersten Tabelle");
    return;
  }
  if (period.holidays_line > 0) {
    fault_at(line, keyword, "'holidays' schon in Zeile %d",
             period.holidays_line);
    return;
  }
  period.holidays_line = line.number;
  if (line.too_long) return;
  const Token* rule = token_at(line, 1);
  if (rule == nullptr) {
    fault_at(line, line.end_column, "'standard' oder 'none' erwartet");
    return;
  }
  const bool standard = same_word(rule->text, "standard");
  if (!standard && !same_word(rule->text, "none")) {
    fault_at(line, rule->column,
             "'standard' oder 'none' erwartet, '%.*s' gefunden",
             as_int(rule->text.size()), rule->text.data());
    return;
  }
  std::array<HolidayItem, kMaxHolidayItems> items{};
  std::size_t count = 0;
  for (std::size_t i = 2; i < line.count; ++i) {
    const Token& token = line.tokens[i];
    const std::string_view text = token.text;
    const std::string_view date = text.substr(1);
    const bool sign = !text.empty() && (text[0] == '+' || text[0] == '-');
    const bool yearly = sign && has_shape(date, "99.99");
    if (!yearly && !(sign && has_shape(date, "99.99.9999"))) {
      fault_at(line, token.column,
               "'+TT.MM[.JJJJ]' oder '-TT.MM[.JJJJ]' erwartet");
      return;
    }
    CallDate day;
    if (yearly) {
      day = {two_digits(date, 0), two_digits(date, 3), 0};
      // Every year that has it: 29.02 in leap years.
      if (day.month < 1 || day.month > 12 || day.day < 1 ||
          day.day > days_in_month(day.month, 2000)) {
        fault_at(line, token.column, "kein g\x81ltiges Datum '%.*s'",
                 as_int(date.size()), date.data());
        return;
      }
    } else if (!check_date(line, date, token.column, day)) {
      return;
    }
    if (count == kMaxHolidayItems) {  // not reached: see kMaxHolidayItems
      fault_at(line, token.column, "mehr als %d Feiertage",
               as_int(kMaxHolidayItems));
      return;
    }
    items[count++] = {text[0] == '+', static_cast<std::int8_t>(day.day),
                      static_cast<std::int8_t>(day.month), day.year};
  }
  if (!period.used) return;
  period.record.holidays_none = !standard;
  period.record.holiday_item_count = static_cast<std::int16_t>(count);
  period.record.holiday_items = items;
}

void read_zones(Reader& reader, Line& line, const Token& token) {
  OpenTable& table = reader.table;
  OpenPeriod& period = reader.period;
  std::uint8_t zones = 0;
  std::array<std::uint8_t, kTariffZones> order{};
  std::int32_t count = 0;
  bool ok = !token.quoted;
  for_each_item(token, ',', [&](const Item& item) {
    std::size_t zone = 0;
    while (zone < kTariffZones && !same_word(item.text, kZoneNames[zone])) {
      ++zone;
    }
    const std::string_view name =
        zone < kTariffZones ? kZoneNames[zone] : std::string_view{};
    if (item.text.empty()) {
      fault_at(line, item.column,
               "Zone erwartet (city, region50, region200, fern)");
    } else if (zone == kTariffZones) {
      fault_at(line, item.column, "unbekannte Zone '%.*s'",
               as_int(item.text.size()), item.text.data());
    } else if ((zones >> zone & 1) != 0) {
      fault_at(line, item.column, "Zone %.*s zweimal genannt",
               as_int(name.size()), name.data());
    } else {
      if (period.open && period.zone_lines[zone] > 0) {
        fault_at(line, item.column, "Zone %.*s schon in Zeile %d",
                 as_int(name.size()), name.data(), period.zone_lines[zone]);
      }
      zones = static_cast<std::uint8_t>(zones | 1 << zone);
      order[static_cast<std::size_t>(count++)] =
          static_cast<std::uint8_t>(zone);
      return true;
    }
    ok = false;
    return false;
  });
  if (!ok) return;
  for (std::size_t zone = 0; zone < kTariffZones; ++zone) {
    if ((zones >> zone & 1) != 0 && period.open &&
        period.zone_lines[zone] == 0) {
      period.zone_lines[zone] = line.number;
    }
  }
  table.record.zones = zones;
  table.zone_order = order;
  table.zone_count = count;
}

// The words after the billing: fee, count and band, each at most once.
void read_options(Line& line, std::size_t next, RateTable& record) {
  bool fee = false;
  bool count = false;
  bool band = false;
  while (next < line.count) {
    const Token& word = line.tokens[next];
    bool* seen = same_word(word.text, "fee")     ? &fee
                 : same_word(word.text, "count") ? &count
                 : same_word(word.text, "band")  ? &band
                                                 : nullptr;
    if (seen == nullptr) return extra_word(line, next);
    if (*seen) {
      fault_at(line, word.column, "'%.*s' zweimal", as_int(word.text.size()),
               word.text.data());
      return;
    }
    *seen = true;
    const Token* value = token_at(line, next + 1);
    if (seen == &fee) {
      if (value == nullptr) {
        fault_at(line, line.end_column, "Betrag erwartet");
        return;
      }
      if (!read_amount(line, value->text, value->column, record.fee)) return;
    } else {
      const char* first = seen == &count ? "upto" : "each";
      const char* second = seen == &count ? "begun" : "first";
      if (value == nullptr) {
        fault_at(line, line.end_column, "'%s' oder '%s' erwartet", first,
                 second);
        return;
      }
      const bool is_first = same_word(value->text, first);
      if (!is_first && !same_word(value->text, second)) {
        fault_at(line, value->column,
                 "'%s' oder '%s' erwartet, '%.*s' gefunden", first, second,
                 as_int(value->text.size()), value->text.data());
        return;
      }
      if (seen == &count) {
        record.counting = is_first ? Counting::kUpto : Counting::kBegun;
      } else {
        record.banding = is_first ? Banding::kEach : Banding::kFirst;
      }
    }
    next += 2;
  }
}

void read_table(Reader& reader, Line& line) {
  close_table(reader);
  OpenTable& table = reader.table;
  OpenPeriod& period = reader.period;
  table = {};
  table.open = true;
  table.line = line.number;
  table.column = line.tokens[0].column;
  if (!period.open) {
    fault_at(line, table.column, "'table' ohne 'period'");
  } else {
    ++period.tables_seen;
  }
  if (!line.too_long) {
    const Token* zones = token_at(line, 1);
    const Token* billing = token_at(line, 2);
    if (zones == nullptr) {
      fault_at(line, line.end_column,
               "Zone erwartet (city, region50, region200, fern)");
    } else {
      read_zones(reader, line, *zones);
    }
    RateTable& record = table.record;
    if (zones != nullptr && billing == nullptr) {
      fault_at(line, line.end_column, "'units' oder 'minutes' erwartet");
    } else if (billing != nullptr) {
      const Token* amount = token_at(line, 3);
      if (same_word(billing->text, "units")) {
        table.billing_known = true;
        record.billing = Billing::kUnits;
        record.counting = Counting::kUpto;
        if (amount == nullptr) {
          fault_at(line, line.end_column, "Preis erwartet");
        } else if (read_amount(line, amount->text, amount->column,
                               record.unit_price)) {
          read_options(line, 4, record);
        }
      } else if (same_word(billing->text, "minutes")) {
        table.billing_known = true;
        record.billing = Billing::kMinutes;
        record.counting = Counting::kBegun;
        const std::size_t slash =
            amount != nullptr ? amount->text.find('/') : std::string_view::npos;
        if (amount == nullptr) {
          fault_at(line, line.end_column, "Takt erwartet (Sekunden/Sekunden)");
        } else if (slash == std::string_view::npos) {
          fault_at(line, amount->column,
                   "Takt erwartet (Sekunden/Sekunden), '%.*s' gefunden",
                   as_int(amount->text.size()), amount->text.data());
        } else if (read_block(line, amount->text.substr(0, slash),
                              amount->column, record.first_block) &&
                   read_block(
                       line, amount->text.substr(slash + 1),
                       amount->column + static_cast<std::int32_t>(slash + 1),
                       record.next_block)) {
          read_options(line, 4, record);
        }
      } else {
        fault_at(line, billing->column,
                 "'units' oder 'minutes' erwartet, '%.*s' gefunden",
                 as_int(billing->text.size()), billing->text.data());
      }
    }
  }
  table.line_ok = !line.has_fault();
  table.used = table.line_ok && period.used;
  if (!table.line_ok) period.all_tables_used = false;
}

bool read_days(Line& line, const Token& token, DaySet& days) {
  days = 0;
  bool ok = true;
  for_each_item(token, ',', [&](const Item& item) {
    const std::string_view text = item.text;
    const char letter = text.size() == 1 ? ascii_lower(text[0]) : '\0';
    const auto weekday = [](char c) { return c >= '1' && c <= '7'; };
    if (letter == 'w') {
      days |= 0x1F;
    } else if (letter == 'e') {
      days |= 0x60;
    } else if (letter == 'h') {
      days |= 1 << kHolidayKind;
    } else if (text.size() == 1 && weekday(text[0])) {
      days = static_cast<DaySet>(days | 1 << (text[0] - '1'));
    } else if (text.size() == 3 && weekday(text[0]) && text[1] == '-' &&
               weekday(text[2])) {
      if (text[0] > text[2]) {
        fault_at(line, item.column,
                 "Bereich r\x81"
                 "ckw\x84rts");
        ok = false;
        return false;
      }
      for (char c = text[0]; c <= text[2]; ++c) {
        days = static_cast<DaySet>(days | 1 << (c - '1'));
      }
    } else {
      fault_at(line, item.column, "Tag erwartet (1-7, W, E, H)");
      ok = false;
      return false;
    }
    return true;
  });
  return ok && !token.quoted;
}

void read_row(Reader& reader, Line& line) {
  OpenTable& table = reader.table;
  const Token& first = line.tokens[0];
  if (!table.open) {
    fault_at(line, first.column, "Zeile ohne 'table'");
    return;
  }
  ++table.rows_seen;
  if (line.too_long) return;
  TariffTables& tables = reader.tables;
  if (table.rows_seen > as_int(kMaxRowsPerTable)) {
    fault_at(line, first.column, "mehr als %d Zeilen in der Tabelle",
             as_int(kMaxRowsPerTable));
  } else if (tables.row_count + table.stored >= as_int(kMaxRows)) {
    fault_at(line, first.column, "mehr als %d Zeilen in allen Tabellen",
             as_int(kMaxRows));
  }
  RateRow row;
  const bool days_ok = read_days(line, first, row.days);
  const Token* times = token_at(line, 1);
  if (times == nullptr) {
    fault_at(line, line.end_column, "Zeitraum erwartet (HH:MM-HH:MM)");
    return;
  }
  const std::size_t dash = times->text.find('-');
  bool times_ok = false;
  if (times->quoted || dash == std::string_view::npos) {
    fault_at(line, times->column,
             "Zeitraum erwartet (HH:MM-HH:MM), '%.*s' gefunden",
             as_int(times->text.size()), times->text.data());
  } else if (read_time(line, times->text.substr(0, dash), times->column, false,
                       row.start) &&
             read_time(line, times->text.substr(dash + 1),
                       times->column + static_cast<std::int32_t>(dash + 1),
                       true, row.end)) {
    times_ok = row.end > row.start;
    if (!times_ok) {
      fault_at(line, times->column, "Ende muss nach dem Anfang liegen");
    }
  }
  // The cells, in the order the table line names the zones.
  const std::size_t cells = line.count - 2;
  std::array<std::int64_t, kTariffZones> values{};
  for (std::size_t i = 0; i < cells; ++i) {
    const Token& cell = line.tokens[2 + i];
    std::int64_t value = 0;
    const bool ok = !table.billing_known
                        ? read_amount(line, cell.text, cell.column, value)
                    : table.record.billing == Billing::kUnits
                        ? read_unit_length(line, cell.text, cell.column, value)
                        : read_amount(line, cell.text, cell.column, value);
    if (ok && i < kTariffZones) values[i] = value;
  }
  const auto expected = static_cast<std::size_t>(table.zone_count);
  if (expected == 1 && cells != 1) {
    fault_at(line, line.end_column, "1 Wert erwartet, %d gefunden",
             as_int(cells));
  } else if (expected > 1 && cells != expected && cells != 1) {
    fault_at(line, line.end_column, "%d Werte erwartet (oder 1), %d gefunden",
             as_int(expected), as_int(cells));
  } else if (cells == 0) {
    fault_at(line, line.end_column, "Wert erwartet");
  }
  if (days_ok && times_ok) {
    // The first day kind that overlaps, and on it the earliest stretch.
    for (int kind = 0; kind < kDayKinds; ++kind) {
      if ((row.days >> kind & 1) == 0) continue;
      std::int32_t found = -1;
      std::int16_t from = 0;
      std::int16_t to = 0;
      for (std::int32_t i = 0; i < table.stored; ++i) {
        const RateRow& other =
            tables.rows[static_cast<std::size_t>(tables.row_count + i)];
        if ((other.days >> kind & 1) == 0) continue;
        const std::int16_t start = std::max(row.start, other.start);
        const std::int16_t end = std::min(row.end, other.end);
        if (start < end && (found < 0 || start < from)) {
          found = i;
          from = start;
          to = end;
        }
      }
      if (found < 0) continue;
      fault_at(line, times->column,
               "Tag %c %02d:%02d-%02d:%02d schon in Zeile %d",
               day_kind_name(kind), from / 60, from % 60, to / 60, to % 60,
               table.row_lines[static_cast<std::size_t>(found)]);
      break;
    }
  }
  if (line.has_fault()) return;
  for (std::size_t i = 0; i < expected; ++i) {
    row.cells[table.zone_order[i]] = values[cells == 1 ? 0 : i];
  }
  const auto at = static_cast<std::size_t>(table.stored);
  tables.rows[static_cast<std::size_t>(tables.row_count) + at] = row;
  table.row_lines[at] = line.number;
  ++table.stored;
}

// A line that names no statement is a row when it looks like one: its
// first word is a day list, or its second holds a time.
bool looks_like_row(const Line& line) {
  const std::string_view first = line.tokens[0].text;
  const char c = ascii_lower(first[0]);
  const bool day_letter =
      (c == 'w' || c == 'e' || c == 'h') &&
      (first.size() == 1 || first[1] == ',' || first[1] == '-');
  return is_digit(first[0]) || day_letter ||
         (line.count > 1 &&
          line.tokens[1].text.find(':') != std::string_view::npos);
}

using Handler = void (*)(Reader&, Line&);
struct Statement {
  std::string_view keyword;
  Handler read;
};
constexpr std::array<Statement, 5> kStatements = {{
    {"kalvor-tarif", read_header},
    {"carrier", read_carrier},
    {"period", read_period},
    {"holidays", read_holidays},
    {"table", read_table},
}};

void read_line(Reader& reader, Line& line, std::string_view text) {
  split_line(text, line);
  const std::int32_t number = line.number;
  bool row = false;
  if (line.has_statement) {
    const Statement* statement = nullptr;
    if (line.count > 0 && !line.tokens[0].quoted) {
      for (const Statement& s : kStatements) {
        if (same_word(line.tokens[0].text, s.keyword)) statement = &s;
      }
    }
    reader.first_statement = !reader.statement_seen;
    reader.statement_seen = true;
    if (reader.first_statement &&
        (statement == nullptr || statement->read != read_header)) {
      report(reader, number, line.first_column,
             "erste Anweisung muss 'kalvor-tarif 1' sein");
    }
    if (statement != nullptr) {
      statement->read(reader, line);
    } else if (line.count > 0 && looks_like_row(line)) {
      read_row(reader, line);
      row = true;
    } else {
      if (line.count > 0) {
        const Token& word = line.tokens[0];
        fault_at(line, word.column, "unbekanntes Wort '%.*s'",
                 as_int(word.text.size()), word.text.data());
      }
      // Perhaps a row: the table has one, and one with a fault.
      if (reader.table.open) ++reader.table.rows_seen;
      row = true;
    }
  }
  // A row left out leaves a gap that is none.
  if (row && line.has_fault() && reader.table.open) {
    reader.table.rows_ok = false;
  }
  report_line(reader, line);
}

}  // namespace

bool read_tariff_file(std::string_view text, std::string_view file,
                      TariffTables& tables, TariffMessages& messages) {
  const std::int64_t count_before = messages.count;
  Reader reader{file, tables.files_read++, tables, messages, false, false, {},
                {}};
  if (text.size() > kMaxTariffFileSize) {
    report(reader, 1, 1,
           "Datei gr\x94\xE1"
           "er als 1 MiB");
    return false;
  }
  text = text.substr(0, text.find('\x1A'));
  Line line;
  std::int32_t number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    const std::size_t next =
        end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    if (end > 0 && text[end - 1] == '\r') --end;
    line.start(++number);
    read_line(reader, line, text.substr(0, end));
    text.remove_prefix(next);
  }
  close_period(reader);
  if (!reader.statement_seen) {
    report(reader, 1, 1, "erste Anweisung muss 'kalvor-tarif 1' sein");
  }
  return messages.count == count_before;
}

void write_tariff_messages(const TariffMessages& messages, const Output& out) {
  for (std::int32_t i = 0; i < messages.shown_count; ++i) {
    const TariffMessage& m = messages.shown[static_cast<std::size_t>(i)];
    char place[32];
    if (!m.file.empty()) write_bytes(out, m.file.data(), m.file.size());
    int n = std::snprintf(place, sizeof place, ":%d:%d: ", m.line, m.column);
    write_bytes(out, place, static_cast<std::size_t>(n));
    write_text(out, m.text.data());
    if (!m.other_file.empty()) {
      write_bytes(out, m.other_file.data(), m.other_file.size());
      n = std::snprintf(place, sizeof place, ":%d", m.other_line);
      write_bytes(out, place, static_cast<std::size_t>(n));
    }
    write_bytes(out, "\n", 1);
  }
  const std::int64_t rest = messages.count - messages.shown_count;
  if (rest == 1) {
    write_text(out, "... und 1 weiterer Fehler\n");
  } else if (rest > 1) {
    print(out, "... und %lld weitere Fehler\n", static_cast<long long>(rest));
  }
}

std::int16_t find_carrier(const TariffTables& tables, std::string_view id) {
  for (std::int16_t i = 0; i < tables.carrier_count; ++i) {
    if (same_word(id, tables.carriers[static_cast<std::size_t>(i)].id.data())) {
      return i;
    }
  }
  return -1;
}

std::int16_t find_default_carrier(const TariffTables& tables) {
  for (std::int16_t i = 0; i < tables.carrier_count; ++i) {
    if (tables.carriers[static_cast<std::size_t>(i)].prefix[0] == '\0')
      return i;
  }
  return -1;
}

const RatePeriod* find_period(const TariffTables& tables, std::int16_t carrier,
                              const CallDate& date) {
  const std::int32_t key = date_key(date);
  const RatePeriod* found = nullptr;
  for (std::int16_t i = 0; i < tables.period_count; ++i) {
    const RatePeriod& period = tables.periods[static_cast<std::size_t>(i)];
    if (period.carrier != carrier) continue;
    const std::int32_t first = date_key(period.first_day);
    if (first <= key &&
        (found == nullptr || first > date_key(found->first_day))) {
      found = &period;
    }
  }
  return found;
}

bool is_period_holiday(const RatePeriod& period, const CallDate& date) {
  bool holiday = !period.holidays_none && is_public_holiday(date, true);
  for (std::int16_t i = 0; i < period.holiday_item_count; ++i) {
    const HolidayItem& item = period.holiday_items[static_cast<std::size_t>(i)];
    if (item.day == date.day && item.month == date.month &&
        (item.year == 0 || item.year == date.year)) {
      holiday = item.add;
    }
  }
  return holiday;
}

int day_kind_in(const RatePeriod& period, const CallDate& date) {
  if (is_period_holiday(period, date)) return kHolidayKind;
  return (weekday(date) + 6) % 7;
}

const RateTable* find_table(const TariffTables& tables,
                            const RatePeriod& period, TariffZone zone) {
  const std::int32_t place =
      period.table_of_zone[static_cast<std::size_t>(zone)];
  return place == 0 ? nullptr
                    : &tables.tables[static_cast<std::size_t>(place - 1)];
}

const RateRow* find_row(const TariffTables& tables, const RateTable& table,
                        int day_kind, std::int16_t minute) {
  for (std::int32_t i = 0; i < table.row_count; ++i) {
    const RateRow& row =
        tables.rows[static_cast<std::size_t>(table.first_row + i)];
    if ((row.days >> day_kind & 1) != 0 && row.start <= minute &&
        minute < row.end) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace kalvor
