// The line reader written the plain way, a byte at a time through get(),
// against which the fast reader is checked.
#ifndef KALVOR_TESTS_REFERENCE_LINE_H_
#define KALVOR_TESTS_REFERENCE_LINE_H_

#include <string>

#include "common/file_access.h"

namespace kalvor_test {

inline std::string reference_line(kalvor::Stream& stream, int max) {
  std::string text;
  for (int count = 0; !stream.eof();) {
    const int c = stream.get();
    if (c == '\n' || count >= max) break;
    ++count;
    if (c >= 0x20 && c <= 0x7F) text += static_cast<char>(c);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace kalvor_test

#endif  // KALVOR_TESTS_REFERENCE_LINE_H_
