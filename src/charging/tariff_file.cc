// Reading a tariff file: a table of statements over the lines that the lexer
// splits, and the checks at the end of a table and of a period.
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

#include "charging/tariff_lexer.h"
#include "common/calendar.h"

namespace kalvor {
namespace {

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
  bool euro = false;  // its currency as its line names it
  RatePeriod record;
};

// A `carrier` line of the file, found ahead of the line being read.
struct CarrierLine {
  std::string_view id;
  std::int32_t line = 0;
};

struct Reader {
  std::string_view file;
  std::int32_t file_index = 0;
  TariffTables& tables;
  TariffMessages& messages;
  std::string_view text{};  // the whole file, after a byte order mark
  TextEncoding encoding = TextEncoding::kCodePage437;
  bool statement_seen = false;
  bool first_statement = false;
  // The line's first word is a keyword mistyped; it is read as that
  // keyword's statement, which then adds nothing.
  bool mistyped = false;
  bool builtin_noted = false;  // the note after "schon in eingebaut:N" given
  OpenPeriod period{};
  OpenTable table{};
  // The file's carrier lines, found when a period first names a carrier
  // that is not declared (yet).
  bool carriers_found = false;
  std::int32_t carrier_line_count = 0;
  std::array<CarrierLine, kMaxCarriers> carrier_lines{};
};

// The note after the first message of a file that finds a carrier or a
// period of the built-in text declared again.
constexpr std::string_view kBuiltinNote =
    " (der eingebaute Text gilt immer; eine eigene Datei nennt nur neue "
    "Anbieter und Perioden, Vorlage: kalvor --tariff-template)";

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

// The line's fault, or without one its warning.
void report_line(Reader& reader, const Line& line) {
  TariffMessage message;
  message.file = reader.file;
  message.file_index = reader.file_index;
  message.line = line.number;
  if (!line.has_fault()) {
    if (line.warning_column == kNoFault) return;
    message.column = line.warning_column;
    message.text = line.warning;
    keep_warning(reader.messages, message);
    return;
  }
  message.column = line.shown_column;
  message.text = line.fault;
  message.other_file = line.other_file;
  message.other_line = line.other_line;
  if (line.other_is_builtin && !reader.builtin_noted) {
    reader.builtin_noted = true;
    message.note = kBuiltinNote;
  }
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
  line.other_is_builtin =
      place.file_index == 0 && place.file == kBuiltinTariffName;
}

// The kinds of price that are surely a slip above a limit.
enum class PriceKind { kMinute, kUnit, kFee };

// The warning for a price of `millionths` of the period's currency, written
// as `token`, when it is more than 5 DM (2.50 EUR) a minute, 1 DM (0.50
// EUR) a unit or 5 DM (2.50 EUR) a call: the price meant is a hundredth of
// it, in Mark (or euros) where Pfennig (or cents) were written.
void warn_of_price(const Reader& reader, Line& line, const Token& token,
                   std::int64_t millionths, PriceKind kind) {
  const bool euro = reader.period.euro;
  const std::int64_t dm_limit = kind == PriceKind::kUnit ? 1000000 : 5000000;
  if (millionths <= (euro ? dm_limit / 2 : dm_limit)) return;
  if (token.column >= line.warning_column) return;
  // A hundredth with at least two decimals: millionths / 100 is 8 decimals.
  const std::int64_t whole = millionths / 100000000;
  std::int64_t fraction = millionths % 100000000;
  int decimals = 8;
  while (decimals > 2 && fraction % 10 == 0) {
    fraction /= 10;
    --decimals;
  }
  const char* per = kind == PriceKind::kMinute ? "je Minute"
                    : kind == PriceKind::kUnit ? "je Einheit"
                                               : "je Verbindung";
  line.warning_column = token.column;
  std::snprintf(line.warning.data(), line.warning.size(),
                "Warnung: %.*s %s %s, gemeint %lld.%0*lld?",
                as_int(token.text.size()), token.text.data(),
                euro ? "EUR" : "DM", per, static_cast<long long>(whole),
                decimals, static_cast<long long>(fraction));
}

// The line of the file's first `carrier` line that declares `id`; 0 when
// there is none. The file's carrier lines are found once.
std::int32_t carrier_line(Reader& reader, std::string_view id) {
  if (!reader.carriers_found) {
    reader.carriers_found = true;
    std::string_view text = reader.text;
    for (std::int32_t number = 1; !text.empty(); ++number) {
      const std::size_t end = std::min(text.find('\n'), text.size());
      const std::string_view line = text.substr(0, end);
      text.remove_prefix(std::min(end + 1, text.size()));
      const auto word = [&](std::size_t& at) {
        at = std::min(line.find_first_not_of(" \t", at), line.size());
        const std::size_t stop =
            std::min(line.find_first_of(" \t;\r", at), line.size());
        const std::string_view found = line.substr(at, stop - at);
        at = stop;
        return found;
      };
      std::size_t at = 0;
      if (!same_word(word(at), "carrier")) continue;
      const std::string_view carrier = word(at);
      if (carrier.empty() || reader.carrier_line_count == as_int(kMaxCarriers))
        continue;
      reader.carrier_lines[static_cast<std::size_t>(
          reader.carrier_line_count++)] = {carrier, number};
    }
  }
  for (std::int32_t i = 0; i < reader.carrier_line_count; ++i) {
    const CarrierLine& found =
        reader.carrier_lines[static_cast<std::size_t>(i)];
    if (same_word(found.id, id)) return found.line;
  }
  return 0;
}

constexpr std::array<std::string_view, kTariffZones> kZoneNames = {
    "city", "region50", "region200", "fern"};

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
    // One gap on several day kinds is one message, at the first of them.
    struct Gap {
      DaySet days;
      std::int16_t from;
      std::int16_t to;
    };
    std::array<Gap, kDayKinds*(kMaxRowsPerTable + 1)> gaps{};
    std::size_t gap_count = 0;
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
          std::size_t at = 0;
          while (at < gap_count &&
                 (gaps[at].from != covered || gaps[at].to != next)) {
            ++at;
          }
          if (at == gap_count) gaps[gap_count++] = {0, covered, next};
          gaps[at].days = static_cast<DaySet>(gaps[at].days | 1 << kind);
        }
        if (i < n) covered = std::max(covered, ends[i]);
      }
    }
    // Made by the first day kind, and on it by time.
    for (std::size_t i = 0; i < gap_count; ++i) {
      const Gap& gap = gaps[i];
      report(reader, table.line, table.column,
             "Tag %s: %02d:%02d-%02d:%02d fehlt", day_set_name(gap.days).data(),
             gap.from / 60, gap.from % 60, gap.to / 60, gap.to % 60);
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
  // A prefix written in parts, "010 19": its digits joined.
  const auto all_digits = [](const Token& token) {
    return !token.quoted &&
           std::all_of(token.text.begin(), token.text.end(), is_digit);
  };
  std::array<char, kMaxTariffLineLength> joined{};
  std::string_view digits_given = prefix->text;
  std::size_t next = 3;
  if (all_digits(*prefix)) {
    std::size_t size = prefix->text.copy(joined.data(), joined.size());
    for (; next < line.count && all_digits(line.tokens[next]); ++next) {
      size += line.tokens[next].text.copy(joined.data() + size,
                                          joined.size() - size);
    }
    digits_given = std::string_view(joined.data(), size);
  }
  const bool split_prefix = next > 3;
  const bool no_prefix = prefix->text == "-";
  if (no_prefix) {
    if (find_default_carrier(tables) >= 0) {
      fault_at(line, prefix->column, "nur ein Anbieter ohne Vorwahl");
    }
  } else {
    bool digits = !prefix->quoted && digits_given.size() >= 3 &&
                  digits_given.size() <= kMaxPrefix;
    for (const char c : digits_given) digits = digits && is_digit(c);
    if (!digits) {
      fault_at(line, prefix->column, "Vorwahl nur aus 3-8 Ziffern");
    }
    for (std::int16_t i = 0; digits && i < tables.carrier_count; ++i) {
      const TariffCarrier& other = tables.carriers[static_cast<std::size_t>(i)];
      if (digits_given == other.prefix.data()) {
        fault_at(line, prefix->column, "Vorwahl %.*s schon bei '%s'",
                 as_int(digits_given.size()), digits_given.data(),
                 other.id.data());
      }
    }
  }
  const Token* name = token_at(line, next);
  std::array<char, kMaxTariffLineLength> name_bytes{};
  std::size_t name_size = 0;
  char32_t lacking = 0;
  std::int32_t lacking_column = 0;
  if (name != nullptr) {
    if (name->quoted) {
      name_size = name_in_cp437(name->text.substr(1, name->text.size() - 2),
                                name->column + 1, reader.encoding,
                                name_bytes.data(), lacking, lacking_column);
    }
    if (!name->quoted) {
      fault_at(line, name->column, "Name in '\"' erwartet, '%.*s' gefunden",
               as_int(name->text.size()), name->text.data());
    } else if (name_size == 0) {
      fault_at(line, name->column, "leerer Name");
    } else if (name_size > kMaxCarrierName) {
      fault_at(line, name->column,
               "Name mit h\x94"
               "chstens %d Zeichen",
               as_int(kMaxCarrierName));
    }
    extra_word(line, next + 1);
  }
  // The two faults that still declare the carrier, as the line means it:
  // with the prefix joined, and with the name left empty.
  const bool declares = !line.has_fault();
  if (split_prefix) {
    fault_at(line, prefix->column, "Vorwahl ohne Leerzeichen schreiben: %.*s",
             as_int(digits_given.size()), digits_given.data());
  }
  if (lacking_column > 0) {
    fault_at(line, lacking_column, "Zeichen nicht in Codepage 437 (U+%04X)",
             static_cast<unsigned>(lacking));
  }
  if (!declares) return;
  TariffCarrier& carrier =
      tables.carriers[static_cast<std::size_t>(tables.carrier_count++)];
  carrier = {};
  id->text.copy(carrier.id.data(), id->text.size());
  if (!no_prefix) digits_given.copy(carrier.prefix.data(), kMaxPrefix);
  if (lacking_column == 0) {
    std::copy_n(name_bytes.data(), name_size, carrier.name.data());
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
    // A carrier line above that names it has a fault of its own, which
    // says all there is to say.
    const std::int32_t declared = carrier_line(reader, id->text);
    if (declared > line.number) {
      fault_at(line, id->column,
               "unbekannter Anbieter '%.*s' (erst in Zeile %d erkl\x84rt, "
               "'carrier' muss davor stehen)",
               as_int(id->text.size()), id->text.data(), declared);
    } else if (declared == 0) {
      fault_at(line, id->column, "unbekannter Anbieter '%.*s'",
               as_int(id->text.size()), id->text.data());
    }
  }
  const Token* currency = token_at(line, 3);
  if (currency == nullptr) {
    fault_at(line, line.end_column, "W\x84hrung erwartet (DM oder EUR)");
    return;
  }
  const bool euro = same_word(currency->text, "EUR");
  period.euro = euro;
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
  period.used = carrier >= 0 && !line.has_fault() && !reader.mistyped;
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
void read_options(const Reader& reader, Line& line, std::size_t next,
                  RateTable& record) {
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
      warn_of_price(reader, line, *value, record.fee, PriceKind::kFee);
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
          warn_of_price(reader, line, *amount, record.unit_price,
                        PriceKind::kUnit);
          read_options(reader, line, 4, record);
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
          read_options(reader, line, 4, record);
        }
      } else {
        fault_at(line, billing->column,
                 "'units' oder 'minutes' erwartet, '%.*s' gefunden",
                 as_int(billing->text.size()), billing->text.data());
      }
    }
  }
  table.line_ok = !line.has_fault() && !reader.mistyped;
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
  // A day list written with blanks, "1 - 5" or "W, E": its parts joined.
  const auto joins = [](std::string_view text, bool at_end) {
    const char c = at_end ? text.back() : text.front();
    return c == ',' || c == '-';
  };
  std::size_t next = 1;
  std::array<char, kMaxTariffLineLength> joined{};
  std::size_t joined_size = first.text.copy(joined.data(), joined.size());
  while (next < line.count && !line.tokens[next].quoted &&
         (joins({joined.data(), joined_size}, true) ||
          joins(line.tokens[next].text, false))) {
    joined_size += line.tokens[next++].text.copy(joined.data() + joined_size,
                                                 joined.size() - joined_size);
  }
  RateRow row;
  bool days_ok = false;
  if (next > 1) {
    fault_at(line, first.column, "Tage ohne Leerzeichen schreiben: %.*s",
             as_int(joined_size), joined.data());
  } else {
    days_ok = read_days(line, first, row.days);
  }
  const Token* times = token_at(line, next);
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
    if (row.end == row.start) {
      fault_at(line, times->column, "Ende muss nach dem Anfang liegen");
    } else if (row.end == 0) {
      fault_at(line, times->column,
               "Ende muss nach dem Anfang liegen (bis Mitternacht: "
               "%02d:%02d-24:00)",
               row.start / 60, row.start % 60);
    } else if (!times_ok) {
      fault_at(line, times->column,
               "Ende muss nach dem Anfang liegen (\x81"
               "ber Mitternacht zwei Zeilen: %02d:%02d-24:00 und "
               "00:00-%02d:%02d)",
               row.start / 60, row.start % 60, row.end / 60, row.end % 60);
    }
  }
  // The cells, in the order the table line names the zones.
  const std::size_t cells = line.count - next - 1;
  std::array<std::int64_t, kTariffZones> values{};
  for (std::size_t i = 0; i < cells; ++i) {
    const Token& cell = line.tokens[next + 1 + i];
    std::int64_t value = 0;
    const bool ok = !table.billing_known
                        ? read_amount(line, cell.text, cell.column, value)
                    : table.record.billing == Billing::kUnits
                        ? read_unit_length(line, cell.text, cell.column, value)
                        : read_amount(line, cell.text, cell.column, value);
    if (ok && table.billing_known &&
        table.record.billing == Billing::kMinutes) {
      warn_of_price(reader, line, cell, value, PriceKind::kMinute);
    }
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
    const Token* word =
        line.count > 0 && !line.tokens[0].quoted ? &line.tokens[0] : nullptr;
    const Statement* statement = nullptr;
    if (word != nullptr) {
      for (const Statement& s : kStatements) {
        if (same_word(word->text, s.keyword)) statement = &s;
      }
    }
    // A keyword mistyped: a word of four bytes or more within two edits of
    // exactly one.
    reader.mistyped = false;
    if (statement == nullptr && word != nullptr && word->text.size() >= 4 &&
        !looks_like_row(line)) {
      int near = 0;
      for (const Statement& s : kStatements) {
        const std::size_t shorter =
            std::min(word->text.size(), s.keyword.size());
        if (std::max(word->text.size(), s.keyword.size()) - shorter > 2 ||
            edit_distance(word->text, s.keyword) > 2) {
          continue;
        }
        statement = &s;
        ++near;
      }
      if (near != 1) statement = nullptr;
      reader.mistyped = statement != nullptr;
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
      // The statement's own faults give way to the word it was meant to be.
      if (reader.mistyped && !line.too_long) {
        line.fault_column = kNoFault;
        fault_at(line, word->column, "unbekanntes Wort '%.*s', gemeint '%.*s'?",
                 as_int(word->text.size()), word->text.data(),
                 as_int(statement->keyword.size()), statement->keyword.data());
      }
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
  Reader reader{.file = file,
                .file_index = tables.files_read++,
                .tables = tables,
                .messages = messages};
  if (is_utf16(text)) {
    report(reader, 1, 1, "Datei in UTF-16: als UTF-8 speichern");
    return false;
  }
  if (text.size() > kMaxTariffFileSize) {
    report(reader, 1, 1,
           "Datei gr\x94\xE1"
           "er als 1 MiB");
    return false;
  }
  text = text.substr(0, text.find('\x1A'));
  text.remove_prefix(byte_order_mark(text));
  reader.text = text;
  reader.encoding = text_encoding(text);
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

}  // namespace kalvor
