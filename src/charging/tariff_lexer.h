// The lines of a tariff file as the statements see them: tokens with their
// columns, and the numbers, dates and times they hold; and the one fault a
// line reports.
#ifndef KALVOR_CHARGING_TARIFF_LEXER_H_
#define KALVOR_CHARGING_TARIFF_LEXER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "charging/tariff_messages.h"
#include "charging/tariff_tables.h"
#include "common/text.h"
#include "common/text_encoding.h"
#include "common/types.h"

namespace kalvor {

inline constexpr std::int32_t kNoFault =
    std::numeric_limits<std::int32_t>::max();

constexpr bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr int as_int(std::size_t n) { return static_cast<int>(n); }

// Whether `a` and `b` are equal with ASCII letters compared without regard
// to case.
bool same_word(std::string_view a, std::string_view b);

struct Token {
  std::string_view text;
  std::int32_t column = 0;  // of its first byte, from 1
  bool quoted = false;      // '"' to '"', both in `text`
};

// A euro sign where the tokens of a line end: its column (0 when they end
// at none), whether it is a word of its own, and the number that it stands
// right before or after, or as a word after (empty when none). Its fault is
// the lexer's, a byte outside ASCII, until a statement names it.
struct EuroSign {
  std::int32_t column = 0;
  bool alone = false;
  std::string_view number;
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
  bool other_is_builtin = false;  // the place is in the built-in text
  EuroSign euro;
  // The warnings, given only when the line has no fault, one a value in
  // the order of their columns: at most a row's cells (a table line has
  // its unit price and its fee); a row of more cells has a fault.
  struct Warning {
    std::int32_t column = 0;
    std::array<char, kMaxMessageText> text{};
  };
  std::array<Warning, kTariffZones> warnings{};
  std::size_t warning_count = 0;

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
    other_is_builtin = false;
    euro = {};
    warning_count = 0;
  }
};

// Sets the line's fault to the message at `column` when it is left of the
// one it has (of two at one column the first stays).
[[gnu::format(printf, 3, 4)]] void fault_at(Line& line, std::int32_t column,
                                            const char* format, ...);

// Splits `text` (the line without its end, its bytes of 0x80 and above read
// in `encoding`) into tokens; stops at the first byte that no token may
// hold, which is the line's fault; a euro sign there is kept in `euro`.
void split_line(std::string_view text, TextEncoding encoding, Line& line);

// The line's fault at its euro sign named, when it is the line's fault:
// a word of its own and after no number, "Euro als EUR schreiben" (a
// period's currency); next to a number or a word after one, "Preis ohne
// Währungszeichen schreiben: NUMBER" (a line of prices).
void euro_as_currency(Line& line);
void euro_with_price(Line& line);

// "überzähliges Wort" at token `index`, when the line has one there.
void extra_word(Line& line, std::size_t index);

// Token `index` of the line; nullptr when it has fewer.
const Token* token_at(const Line& line, std::size_t index);

// Each reads `text`, at `column` in its line, and on a fault sets the line's
// and returns false.

// Numbers: digits, then a point and digits.
struct Decimal {
  std::int64_t whole = 0;     // held at 10^12 when larger
  std::int64_t fraction = 0;  // its first 7 digits
  int decimals = 0;           // all its digits
};
bool read_decimal(Line& line, std::string_view text, std::int32_t column,
                  Decimal& out);
// A price or a fee: millionths, at most 9999.999999.
bool read_amount(Line& line, std::string_view text, std::int32_t column,
                 std::int64_t& millionths);
// The length of a unit: tenths of a second, 1 to 3600 seconds.
bool read_unit_length(Line& line, std::string_view text, std::int32_t column,
                      std::int64_t& tenths);
// A block of a minutes table: whole seconds, 1 to 3600.
bool read_block(Line& line, std::string_view text, std::int32_t column,
                std::int16_t& seconds);

// Two digits at `text[at]`; the caller has checked that they are digits.
std::int16_t two_digits(std::string_view text, std::size_t at);
// Whether `text` has digits where `shape` has '9' and its other bytes
// where `shape` has them.
bool has_shape(std::string_view text, std::string_view shape);

// TT.MM.JJJJ, a day of the calendar from 1950 to 2099: `text` of that shape,
// and a token that must have it.
bool check_date(Line& line, std::string_view text, std::int32_t column,
                CallDate& date);
bool read_date(Line& line, const Token& token, CallDate& date);

// HH:MM, 00:00 to 24:00; 24:00 only as an end. In minutes. A fault of the
// shape quotes `text` up to a '-'.
bool read_time(Line& line, std::string_view text, std::int32_t column,
               bool is_end, std::int16_t& minutes);

// A day kind as the file writes it: '1' to '7', 'H'.
char day_kind_name(int kind);

// A set of day kinds as the file writes it, NUL-terminated: runs of
// weekdays as "a-b", single ones and 'H' after commas ("1-5", "6-7,H",
// "1,3", "H").
using DaySetName = std::array<char, 16>;
DaySetName day_set_name(DaySet days);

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

}  // namespace kalvor

#endif  // KALVOR_CHARGING_TARIFF_LEXER_H_
