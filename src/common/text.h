// Small text helpers of our own: ASCII letter case, how many edits apart two
// words are, and reading blank-separated signed numbers the way a formatted
// scan of "%d %d %d" reads them.
#ifndef KALVOR_COMMON_TEXT_H_
#define KALVOR_COMMON_TEXT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/types.h"

namespace kalvor {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
// A space or a tab.
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// 10 to the power `exponent`, 0 to 18, from a table: amounts are written
// for every call.
inline constexpr std::array<std::int64_t, 19> kPowersOfTen = [] {
  std::array<std::int64_t, 19> powers{1};
  for (std::size_t i = 1; i < powers.size(); ++i) {
    powers[i] = powers[i - 1] * 10;
  }
  return powers;
}();
constexpr std::int64_t power_of_ten(int exponent) {
  return kPowersOfTen[static_cast<std::size_t>(exponent)];
}

// The two decimal digits of 0 to 99, "00" to "99", at 2 * value.
inline constexpr std::array<char, 200> kTwoDigits = [] {
  std::array<char, 200> digits{};
  for (int i = 0; i < 100; ++i) {
    digits[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    digits[static_cast<std::size_t>(2 * i + 1)] =
        static_cast<char>('0' + i % 10);
  }
  return digits;
}();

constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when both strings are equal with ASCII letters compared without regard
// to case. No locale is consulted.
bool equal_ignoring_case(const char* a, const char* b);

// The number of edits that make `a` into `b`, letter case ignored: a byte
// inserted, deleted or changed, or two neighbours swapped, no part edited
// twice (the optimal string alignment). Words longer than kMaxEditedWord
// bytes are only known to be more than 2 apart when their lengths are.
inline constexpr std::size_t kMaxEditedWord = 16;
int edit_distance(std::string_view a, std::string_view b);

// Reads up to `count` numbers from `text` (NUL-terminated) into `*fields[i]`,
// each an optional sign and digits after any white space. Stops at the first
// number that cannot be read; that field and the ones after it keep their
// values. Returns how many fields were assigned. A number too large for 16
// bits is clamped.
int scan_numbers(const char* text, std::int16_t* const* fields, int count);

// Any value, as put_decimal writes it.
char* put_any_decimal(char* out, std::int64_t value, int width);

// Writes `value` as "%0<width>lld" writes it (a minus sign first, then the
// digits, zero-padded so that sign and digits fill `width`) and returns the
// end. At most 20 bytes, or `width`.
inline char* put_decimal(char* out, std::int64_t value, int width = 1) {
  // The usual values, up to four digits, two at a time from the table.
  if (value < 0 || value >= 10000 || width > 4) {
    return put_any_decimal(out, value, width);
  }
  const char* high = kTwoDigits.data() + 2 * (value / 100);
  const char* low = kTwoDigits.data() + 2 * (value % 100);
  if (value >= 1000 || width == 4) {
    std::memcpy(out, high, 2);
    std::memcpy(out + 2, low, 2);
    return out + 4;
  }
  if (value >= 100 || width == 3) {
    out[0] = high[1];
    std::memcpy(out + 1, low, 2);
    return out + 3;
  }
  if (value >= 10 || width == 2) {
    std::memcpy(out, low, 2);
    return out + 2;
  }
  *out = low[1];
  return out + 1;
}

// Writes a count of 0 or more with a '.' between groups of three digits,
// as German text writes numbers from 1.000 on, and returns the end; at most
// 26 bytes.
char* put_grouped(char* out, std::int64_t count);

// Writes 0 to 99 as two digits and returns the end.
inline char* put_two_digits(char* out, int value) {
  std::memcpy(out, kTwoDigits.data() + 2 * value, 2);
  return out + 2;
}

// Writes a time whose fields are 0 to 99 as "hh:mm:ss" and returns the end.
inline char* put_usual_time(char* out, const CallTime& time) {
  out = put_two_digits(out, time.hour);
  *out = ':';
  out = put_two_digits(out + 1, time.minute);
  *out = ':';
  return put_two_digits(out + 1, time.second);
}

// Writes any time as "hh:mm:ss", each field as put_decimal writes it with
// width 2, and returns the end.
inline char* put_time(char* out, const CallTime& time) {
  out = put_decimal(out, time.hour, 2);
  *out++ = ':';
  out = put_decimal(out, time.minute, 2);
  *out++ = ':';
  return put_decimal(out, time.second, 2);
}

// Removes the blanks (0x20 only) at the end of `text` in place.
void trim_trailing_blanks(char* text);

}  // namespace kalvor

#endif  // KALVOR_COMMON_TEXT_H_
