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

}  // namespace kalvor
