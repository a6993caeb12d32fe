/*
 * Checks how a text's encoding is told from its bytes and how its characters are taken into code
 * page 437. Two tests run tables of texts with their expected results: one through the three
 * detecting functions, which are independent of each other, the other through the conversion with
 * the encoding given. The last goes the opposite way first, from a code page 437 byte to UTF-8 by
 * utf8_from_cp437, and expects the conversion to return the same byte.
 */
#include "common/text_encoding.h"

#include <string>

#include "common/output.h"
#include "gtest/gtest.h"

namespace kalvor {
namespace {

using std::string_literals::operator""s;

TEST(TextEncoding, MarksUtf16AndUtf8) {
  const struct {
    // A std::string rather than a pointer, so that the rows with the s suffix keep their NUL
    // bytes; a plain literal would end at the first one.
    std::string text;
    std::size_t mark;
    bool utf16;
    TextEncoding encoding;
  } cases[] = {
      {"", 0, false, TextEncoding::kCodePage437},
      {"ASCII alone", 0, false, TextEncoding::kCodePage437},
      {"\xEF\xBB\xBFM\xC3\xBCnchen", 3, false, TextEncoding::kUtf8},
      {"M\xC3\xBCnchen \xE2\x82\xAC \xF0\x9F\x93\x9E", 0, false,
       TextEncoding::kUtf8},
      {"M\x81nchen", 0, false, TextEncoding::kCodePage437},
      // One sequence that is not UTF-8 makes the whole text code page 437:
      // cut short, too long a form, a surrogate, beyond U+10FFFF.
      {"\xC3\xBC \xC3", 0, false, TextEncoding::kCodePage437},
      {"\xC3\xBC \xC0\xAF", 0, false, TextEncoding::kCodePage437},
      {"\xC3\xBC \xE0\x80\xAF", 0, false, TextEncoding::kCodePage437},
      {"\xC3\xBC \xED\xA0\x80", 0, false, TextEncoding::kCodePage437},
      {"\xC3\xBC \xF4\x90\x80\x80", 0, false, TextEncoding::kCodePage437},
      {"\xC3\xBC \xC3\x28", 0, false, TextEncoding::kCodePage437},
      {"\xEF\xBB\xBF", 3, false, TextEncoding::kUtf8},
      {"\xEF\xBB", 0, false, TextEncoding::kCodePage437},
      {"\xFF\xFEM\0"s, 0, true, TextEncoding::kCodePage437},
      {"\xFE\xFF\0M"s, 0, true, TextEncoding::kCodePage437},
      {"M\0a\0"s, 0, true, TextEncoding::kCodePage437},
      {"\0M\0a"s, 0, true, TextEncoding::kCodePage437},
      {"Ma\0\0"s, 0, false, TextEncoding::kCodePage437},
      {"\0"s, 0, false, TextEncoding::kCodePage437},
  };
  // All three functions see every row, so a mark is also checked as text: EF BB BF alone is a
  // valid sequence and gives kUtf8, while EF BB is cut short and gives kCodePage437.
  for (const auto& c : cases) {
    EXPECT_EQ(byte_order_mark(c.text), c.mark) << c.text;
    EXPECT_EQ(is_utf16(c.text), c.utf16) << c.text;
    EXPECT_EQ(text_encoding(c.text), c.encoding) << c.text;
  }
}

// Code page 437 as it stands; UTF-8 character by character, and the first
// character that code page 437 lacks with its place.
TEST(TextEncoding, TextInCodePage437) {
  const struct {
    std::string text;
    TextEncoding encoding;
    std::string cp437;
    char32_t lacking;
    // Counted in bytes of the UTF-8 text: in the row with two lacking characters the first stands
    // after "Tel ", at byte 4, and the second, at byte 8, is not reported.
    std::size_t lacking_at;
  } cases[] = {
      {"M\xC3\xBCnchen", TextEncoding::kUtf8, "M\x81nchen", 0, 0},
      {"\xC3\x84rger \xC3\x9F \xE2\x96\x88 \xC2\xA0", TextEncoding::kUtf8,
       "\x8Erger \xE1 \xDB \xFF", 0, 0},
      {"Tel \xE2\x82\xAC \xC5\x93", TextEncoding::kUtf8, "Tel ? ?", 0x20AC, 4},
      {"\xF0\x9F\x93\x9E", TextEncoding::kUtf8, "?", 0x1F4DE, 0},
      {"M\x81nchen \xE2\x82\xAC", TextEncoding::kCodePage437,
       "M\x81nchen \xE2\x82\xAC", 0, 0},
      {"", TextEncoding::kUtf8, "", 0, 0},
  };
  for (const auto& c : cases) {
    // As many bytes as the text has, the most that the conversion may write; the resize below cuts
    // it to what was written.
    std::string out(c.text.size(), '\0');
    // Neither start value is an expected result, so a row that lacks nothing passes only if the
    // function sets both to 0 itself.
    char32_t lacking = 1;
    std::size_t lacking_at = 99;
    out.resize(
        text_in_cp437(c.text, c.encoding, out.data(), lacking, lacking_at));
    EXPECT_EQ(out, c.cp437) << c.text;
    EXPECT_EQ(lacking, c.lacking) << c.text;
    EXPECT_EQ(lacking_at, c.lacking_at) << c.text;
  }
}

// Every character of code page 437 in UTF-8 comes back as its byte.
TEST(TextEncoding, EveryCharacterOfCodePage437ComesBack) {
  for (int byte = 1; byte < 0x100; ++byte) {
    const char cp437 = static_cast<char>(byte);
    std::string utf8(kMaxUtf8PerByte, '\0');
    utf8.resize(utf8_from_cp437(&cp437, 1, utf8.data()));
    // Below 0x80 the UTF-8 is ASCII alone, which is reported as code page 437. The conversion
    // below is therefore told kUtf8 outright instead of using this result.
    ASSERT_EQ(text_encoding(utf8),
              byte < 0x80 ? TextEncoding::kCodePage437 : TextEncoding::kUtf8);
    // One byte is room enough, because one character becomes one byte however long its UTF-8 is.
    char out = 0;
    char32_t lacking = 0;
    std::size_t lacking_at = 0;
    ASSERT_EQ(
        text_in_cp437(utf8, TextEncoding::kUtf8, &out, lacking, lacking_at),
        1u);
    EXPECT_EQ(out, cp437) << byte;
    EXPECT_EQ(lacking, 0u) << byte;
  }
}

}  // namespace
}  // namespace kalvor
