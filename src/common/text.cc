// ASCII helpers and the number scan used by the command line and the log.
#include "common/text.h"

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

char* put_decimal(char* out, std::int64_t value, int width) {
  // The usual values, up to four digits, two at a time from the table.
  if (value >= 0 && value < 10000 && width <= 4) {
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

void trim_trailing_blanks(char* text) {
  std::size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
}

}  // namespace kalvor
