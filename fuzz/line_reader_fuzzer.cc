// The stream and the line reader on any file: the lines, in either mode and
// with any maximum, read one at a time or all at once, are those that reading
// byte by byte gives.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "reference_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace kalvor;
  if (size < 2) return 0;
  const char* mode = (data[0] & 1) != 0 ? "rb" : "rt";
  const auto max = static_cast<std::int16_t>(data[1] % 100);
  Stream fast;
  Stream slow;
  kalvor_fuzz::open_input(fast, data + 2, size - 2, mode);
  kalvor_fuzz::open_input(slow, data + 2, size - 2, mode);
  std::vector<char> buffer(static_cast<std::size_t>(max) + 1);
  if ((data[0] & 4) != 0) {
    // All the lines at once.
    std::vector<std::string> expected;
    while (!slow.eof())
      expected.push_back(kalvor_test::reference_line(slow, max));
    std::vector<std::string> lines;
    for_each_line(fast, buffer.data(), max, [&](LineText line) {
      FUZZ_CHECK(line.text[line.length] == '\0');
      lines.emplace_back(line.text, line.length);
    });
    FUZZ_CHECK(fast.eof());
    FUZZ_CHECK(lines == expected);
    return 0;
  }
  while (!slow.eof()) {
    const std::string expected = kalvor_test::reference_line(slow, max);
    FUZZ_CHECK(!fast.eof());
    const std::size_t length =
        (data[0] & 2) != 0 ? read_line(fast, buffer.data(), max) : [&] {
          const LineText line = read_line_in_place(fast, buffer.data(), max);
          std::memcpy(buffer.data(), line.text, line.length + 1);
          return line.length;
        }();
    FUZZ_CHECK(std::string(buffer.data(), length) == expected);
    FUZZ_CHECK(buffer[length] == '\0');
  }
  FUZZ_CHECK(fast.eof());
  return 0;
}
