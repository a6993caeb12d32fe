// The stream and the line reader on any file: the lines, in either mode and
// with any maximum, read one at a time or all at once, are those that a
// model of the file's bytes gives. With bit 3 of the first byte the input
// is repeated past a buffer, so that reads reach a refill.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"

namespace {

// The lines of `bytes` as a text or binary stream read line by line gives
// them: in text mode the file ends at its first Ctrl-Z and carriage returns
// are not seen; of a line longer than `max` the character after the first
// `max` is lost; the bytes 0x20 to 0x7F are kept, trailing blanks removed;
// the read that finds the end gives the last line.
std::vector<std::string> model_lines(std::string bytes, bool text, int max) {
  if (text) {
    bytes = bytes.substr(0, bytes.find('\x1a'));
    std::erase(bytes, '\r');
  }
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (bool end = false; !end;) {
    std::string line;
    for (int count = 0;;) {
      if (at == bytes.size()) {
        end = true;
        break;
      }
      const char c = bytes[at++];
      if (c == '\n' || count >= max) break;
      ++count;
      if (c >= 0x20 && c <= 0x7F) line += c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace kalvor;
  if (size < 2) return 0;
  const bool text = (data[0] & 1) == 0;
  const auto max = static_cast<std::int16_t>(data[1] % 100);
  std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  if ((data[0] & 8) != 0 && !bytes.empty()) {
    const std::string once = bytes;
    while (bytes.size() <= Stream::kBufferSize) bytes += once;
  }
  Stream fast;
  kalvor_fuzz::open_input(fast,
                          reinterpret_cast<const std::uint8_t*>(bytes.data()),
                          bytes.size(), text ? "rt" : "rb");
  const std::vector<std::string> expected = model_lines(bytes, text, max);
  std::vector<char> buffer(static_cast<std::size_t>(max) + 1);
  std::vector<std::string> lines;
  if ((data[0] & 4) != 0) {
    // All the lines at once.
    for_each_line(fast, buffer.data(), max, [&](LineText line) {
      FUZZ_CHECK(line.text[line.length] == '\0');
      lines.emplace_back(line.text, line.length);
    });
  } else {
    while (!fast.eof()) {
      const std::size_t length =
          (data[0] & 2) != 0 ? read_line(fast, buffer.data(), max) : [&] {
            const LineText line = read_line_in_place(fast, buffer.data(), max);
            std::memcpy(buffer.data(), line.text, line.length + 1);
            return line.length;
          }();
      FUZZ_CHECK(buffer[length] == '\0');
      lines.emplace_back(buffer.data(), length);
    }
  }
  FUZZ_CHECK(fast.eof());
  FUZZ_CHECK(lines == expected);
  return 0;
}
