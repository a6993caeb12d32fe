#include "common/output.h"

#include <string>

#include "capture.h"
#include "gtest/gtest.h"

namespace kalvor {
namespace {

std::string utf8(const std::string& text) {
  std::string out(text.size() * kMaxUtf8PerByte, '\0');
  out.resize(utf8_from_cp437(text.data(), text.size(), out.data()));
  return out;
}

TEST(Utf8FromCp437, EachBlockOfTheUpperHalf) {
  const struct {
    const char* cp437;
    const char* utf8;
  } cases[] = {
      {"\x80\x81\x84\x8E", "ÇüäÄ"},  // letters
      {"\x94\x99\x9A\x9B\x9E\x9F", "öÖÜ¢₧ƒ"},
      {"\xA0\xA5\xA8\xA9\xAE", "áÑ¿⌐«"},
      {"\xB0\xB2\xB3\xBA\xBF", "░▓│║┐"},  // lines and shades
      {"\xC0\xC4\xC5\xCD\xCE", "└─┼═╬"},
      {"\xD9\xDA\xDB\xDC\xDF", "┘┌█▄▀"},
      {"\xE0\xE1\xE3\xEA\xED\xEE", "αßπΩφε"},  // Greek and mathematics
      {"\xF0\xF1\xF8\xFB\xFD\xFE\xFF", "≡±°√²■\u00A0"},
      {"plain \x01\x1A\x7F ASCII", "plain \x01\x1A\x7F ASCII"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8(c.cp437), c.utf8) << c.cp437;
  }
}

// Collects what is written to an output.
std::string written(Encoding encoding, void (*write)(const Output&)) {
  kalvor_test::Capture out;
  write(Output(out.file(), encoding));
  return out.text();
}

TEST(Output, TranslatesWhatIsWrittenAndPrinted) {
  const auto lines = [](const Output& out) {
    print(out, "%-8s|%4d\n", "Gr\x81\xE1", 7);
    print(out, "%-8s|%4d\n", "Gruss", 8);
    write_text(out, "M\x84rz \xDB\xDB\n");
  };
  EXPECT_EQ(written(Encoding::kCodePage437, lines),
            "Gr\x81\xE1    |   7\nGruss   |   8\nM\x84rz \xDB\xDB\n");
  // Padding counts characters, so the columns line up in UTF-8 too.
  EXPECT_EQ(written(Encoding::kUtf8, lines),
            "Grüß    |   7\nGruss   |   8\nMärz ██\n");
  // Longer than one translated chunk, upper and lower bytes mixed.
  const auto many = [](const Output& out) {
    const std::string text = std::string(300, '\x81') + "x" +
                             std::string(300, 'y') + std::string(200, '\xDB');
    write_text(out, text);
  };
  EXPECT_EQ(written(Encoding::kUtf8, many), [] {
    std::string expected;
    for (int i = 0; i < 300; ++i) expected += "ü";
    expected += "x" + std::string(300, 'y');
    for (int i = 0; i < 200; ++i) expected += "█";
    return expected;
  }());
}

TEST(Output, GatheredInABufferInTheOrderWritten) {
  kalvor_test::Capture file;
  OutputBuffer buffer(file.file());
  const Output out(buffer, Encoding::kUtf8);
  std::string expected;
  for (const std::size_t size :
       {OutputBuffer::kSize - 10, std::size_t{20}, std::size_t{0},
        OutputBuffer::kSize + 5, std::size_t{1}, OutputBuffer::kSize - 1}) {
    const std::string text(size, static_cast<char>('a' + size % 26));
    write_bytes(out, text.data(), text.size());
    expected += text;
  }
  print(out, "%s\x81|%4d\n", "Gr", 7);
  expected += "Grü|   7\n";
  EXPECT_LE(buffer.used, OutputBuffer::kSize);
  flush_output(buffer);
  EXPECT_EQ(buffer.used, 0u);
  EXPECT_TRUE(file.text() == expected);
}

}  // namespace
}  // namespace kalvor
