// Reading a tariff file: a table of statements over the lines that the lexer
// splits, and the checks at the end of a period; the lines of a table are
// read in tariff_table_reader.cc.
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
#include "charging/tariff_reader.h"
#include "common/calendar.h"
#include "common/text.h"

namespace kalvor {

void report(Reader& reader, std::int32_t line, std::int32_t column,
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

void warn_of_price(const Reader& reader, Line& line, const Token& token,
                   std::int64_t millionths, PriceKind kind) {
  const bool euro = reader.period.euro;
  // 2 DM a minute, 0.50 DM a unit, 1 DM a call; in euros half as much.
  const std::int64_t dm_limit = kind == PriceKind::kMinute ? 2000000
                                : kind == PriceKind::kUnit ? 500000
                                                           : 1000000;
  if (millionths <= (euro ? dm_limit / 2 : dm_limit)) return;
  if (line.warning_count == line.warnings.size()) return;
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
  Line::Warning& warning = line.warnings[line.warning_count++];
  warning.column = token.column;
  std::snprintf(warning.text.data(), warning.text.size(),
                "Warnung: %.*s %s %s, gemeint %lld.%0*lld?",
                as_int(token.text.size()), token.text.data(),
                euro ? "EUR" : "DM", per, static_cast<long long>(whole),
                decimals, static_cast<long long>(fraction));
}

namespace {

// The note after the first message of a file that finds a carrier or a
// period of the built-in text declared again.
constexpr std::string_view kBuiltinNote =
    " (der eingebaute Text gilt immer; eine eigene Datei nennt nur neue "
    "Anbieter und Perioden, Vorlage: kalvor --tariff-template)";

// The line's fault, or without one its warnings.
void report_line(Reader& reader, const Line& line) {
  TariffMessage message;
  message.file = reader.file;
  message.file_index = reader.file_index;
  message.line = line.number;
  if (!line.has_fault()) {
    for (std::size_t i = 0; i < line.warning_count; ++i) {
      message.column = line.warnings[i].column;
      message.text = line.warnings[i].text;
      keep_warning(reader.messages, message);
    }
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

// ----- The blocks' ends.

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
             as_int(kZoneKeywords[zone].size()), kZoneKeywords[zone].data(),
             day.day, day.month, day.year);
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
  std::size_t lacking_at = 0;
  if (name != nullptr) {
    if (name->quoted) {
      name_size = text_in_cp437(name->text.substr(1, name->text.size() - 2),
                                reader.encoding, name_bytes.data(), lacking,
                                lacking_at);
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
  if (lacking != 0) {
    fault_at(line, name->column + 1 + as_int(lacking_at),
             "Zeichen nicht in Codepage 437 (U+%04X)",
             static_cast<unsigned>(lacking));
  }
  if (!declares) return;
  TariffCarrier& carrier =
      tables.carriers[static_cast<std::size_t>(tables.carrier_count++)];
  carrier = {};
  id->text.copy(carrier.id.data(), id->text.size());
  if (!no_prefix) digits_given.copy(carrier.prefix.data(), kMaxPrefix);
  if (lacking == 0) {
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
    euro_as_currency(line);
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
  period.no_holidays =
      !standard &&
      std::none_of(line.tokens.begin() + 2, line.tokens.begin() + line.count,
                   [](const Token& t) { return t.text[0] == '+'; });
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
  split_line(text, reader.encoding, line);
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
