// The lines of a tariff file: tokens, numbers, dates and times.
#include "charging/tariff_lexer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "common/calendar.h"

namespace kalvor {
namespace {

// Bytes a line may hold outside comments and quoted names are 0x21 to 0x7E
// and the blanks; a comment or a name also holds 0x80 to 0xFF.
constexpr bool is_control(unsigned char c) {
  return (c < 0x20 && c != '\t') || c == 0x7F;
}
constexpr int digit_value(char c) { return c - '0'; }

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

// Whether `text` is digits, then perhaps a point and digits.
bool is_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_digit(text[i])) ++i;
  if (i == 0) return false;
  if (i == text.size()) return true;
  if (text[i] != '.' || i + 1 == text.size()) return false;
  for (++i; i < text.size(); ++i) {
    if (!is_digit(text[i])) return false;
  }
  return true;
}

// The length of the euro sign at `text[at]`: U+20AC in UTF-8, or in code
// page 437 the byte 0x80, which is the euro sign of Windows' "ANSI"; 0 when
// there is none.
std::size_t euro_sign(std::string_view text, std::size_t at,
                      TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf8) {
    return text.substr(at, 3) == "\xE2\x82\xAC" ? 3 : 0;
  }
  return text[at] == '\x80' ? 1 : 0;
}

// A euro sign of `length` bytes at `text[at]`, in the token that begins at
// `begin`, ends the tokens before that token, and is a byte outside ASCII
// until a statement names it.
void euro_in_token(Line& line, std::string_view text, std::size_t begin,
                   std::size_t at, std::size_t length) {
  std::size_t end = at + length;
  while (end < text.size() && !is_blank(text[end]) && text[end] != ';') ++end;
  const std::string_view before = text.substr(begin, at - begin);
  const std::string_view after = text.substr(at + length, end - at - length);
  EuroSign& euro = line.euro;
  euro.column = static_cast<std::int32_t>(at + 1);
  euro.alone = before.empty() && after.empty();
  const Token* last = line.count > 0 ? &line.tokens[line.count - 1] : nullptr;
  if (euro.alone && last != nullptr && is_number(last->text)) {
    euro.number = last->text;
  } else if (after.empty() && is_number(before)) {
    euro.number = before;
  } else if (before.empty() && is_number(after)) {
    euro.number = after;
  }
  bad_byte(line, at, static_cast<unsigned char>(text[at]));
}

// Whether the line's fault is the lexer's at its euro sign; then it is
// taken away, for the statement to name it.
bool take_euro_fault(Line& line) {
  if (line.euro.column == 0 || line.fault_column != line.euro.column) {
    return false;
  }
  line.fault_column = kNoFault;
  return true;
}

}  // namespace

bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

void fault_at(Line& line, std::int32_t column, const char* format, ...) {
  if (column >= line.fault_column) return;
  line.fault_column = column;
  line.shown_column = column;
  line.other_file = {};
  line.other_is_builtin = false;
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(line.fault.data(), line.fault.size(), format, args);
  va_end(args);
}

void euro_as_currency(Line& line) {
  if (!line.euro.alone || !line.euro.number.empty()) return;
  if (!take_euro_fault(line)) return;
  fault_at(line, line.euro.column, "Euro als EUR schreiben");
}

void euro_with_price(Line& line) {
  const std::string_view number = line.euro.number;
  if (number.empty() || !take_euro_fault(line)) return;
  fault_at(line, line.euro.column,
           "Preis ohne W\x84hrungszeichen schreiben: %.*s",
           as_int(number.size()), number.data());
}

void split_line(std::string_view text, TextEncoding encoding, Line& line) {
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
          const std::size_t euro = euro_sign(text, i, encoding);
          if (euro > 0) return euro_in_token(line, text, begin, i, euro);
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
    const std::string_view found = text.substr(0, text.find('-'));
    if (found.empty()) {
      fault_at(line, column, "Uhrzeit erwartet (HH:MM)");
    } else {
      fault_at(line, column, "Uhrzeit erwartet (HH:MM), '%.*s' gefunden",
               as_int(found.size()), found.data());
    }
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

char day_kind_name(int kind) {
  return kind == kHolidayKind ? 'H' : static_cast<char>('1' + kind);
}

DaySetName day_set_name(DaySet days) {
  DaySetName name{};
  std::size_t size = 0;
  for (int kind = 0; kind < kDayKinds; ++kind) {
    if ((days >> kind & 1) == 0) continue;
    int last = kind;
    while (kind != kHolidayKind && last + 1 < kHolidayKind &&
           (days >> (last + 1) & 1) != 0) {
      ++last;
    }
    if (size > 0) name[size++] = ',';
    name[size++] = day_kind_name(kind);
    if (last > kind) {
      name[size++] = '-';
      name[size++] = day_kind_name(last);
    }
    kind = last;
  }
  return name;
}

}  // namespace kalvor
