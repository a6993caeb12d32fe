// ASCII helpers and the number scan used by the command line and the log.
#include "common/text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kalvor {

bool equal_ignoring_case(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (ascii_lower(*a) != ascii_lower(*b)) return false;
  }
  return *a == *b;
}

namespace {

bool is_scan_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr int as_distance(std::size_t n) { return static_cast<int>(n); }

}  // namespace

int scan_numbers(const char* text, std::int16_t* const* fields, int count) {
  const char* p = text;
  for (int i = 0; i < count; ++i) {
    while (is_scan_space(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!is_digit(*p)) return i;
    std::int32_t value = 0;
    for (; is_digit(*p); ++p) {
      value = value * 10 + (*p - '0');
      if (value > 32767) value = 32767;  // keeps the sum in range
    }
    *fields[i] = static_cast<std::int16_t>(negative ? -value : value);
  }
  return count;
}

char* put_any_decimal(char* out, std::int64_t value, int width) {
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                      : static_cast<std::uint64_t>(value);
  std::array<char, 20> digits;
  int count = 0;
  do {
    digits[static_cast<std::size_t>(count++)] =
        static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) {
    *out++ = '-';
    --width;
  }
  for (int i = count; i < width; ++i) *out++ = '0';
  while (count > 0) *out++ = digits[static_cast<std::size_t>(--count)];
  return out;
}

char* put_grouped(char* out, std::int64_t count) {
  std::array<char, 20> digits;
  char* const end = put_any_decimal(digits.data(), count, 1);
  const auto length = static_cast<std::size_t>(end - digits.data());
  for (std::size_t i = 0; i < length; ++i) {
    if (i > 0 && (length - i) % 3 == 0) *out++ = '.';
    *out++ = digits[i];
  }
  return out;
}

void trim_trailing_blanks(char* text) {
  std::size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
}

int edit_distance(std::string_view a, std::string_view b) {
  const int gap = as_distance(a.size()) - as_distance(b.size());
  if (a.size() > kMaxEditedWord || b.size() > kMaxEditedWord) {
    return std::max(gap < 0 ? -gap : gap, 3);
  }
  // d[i][j]: the edits that make the first i bytes of a into the first j of b.
  std::array<std::array<int, kMaxEditedWord + 1>, kMaxEditedWord + 1> d{};
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = as_distance(i);
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = as_distance(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const char x = ascii_lower(a[i - 1]);
      const char y = ascii_lower(b[j - 1]);
      int best = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                           d[i - 1][j - 1] + (x == y ? 0 : 1)});
      if (i > 1 && j > 1 && x == ascii_lower(b[j - 2]) &&
          ascii_lower(a[i - 2]) == y) {
        best = std::min(best, d[i - 2][j - 2] + 1);
      }
      d[i][j] = best;
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace kalvor
