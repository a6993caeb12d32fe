#include "page/markup.h"

#include <array>
#include <string>

#include "capture.h"
#include "gtest/gtest.h"

namespace kalvor {
namespace {

std::string from_cp437(const std::string& text) {
  std::string out(text.size() * kMaxMarkupPerByte, '\0');
  out.resize(markup_from_cp437(text.data(), text.size(), out.data()));
  return out;
}

std::string from_utf8(const std::string& text) {
  std::string out(text.size() * kMaxMarkupPerByte, '\0');
  out.resize(markup_from_utf8(text.data(), text.size(), out.data()));
  return out;
}

TEST(Markup, EscapesForHtmlAndXmlAlike) {
  const struct {
    const char* text;
    const char* markup;
  } cases[] = {
      {"Uni Stuttgart", "Uni Stuttgart"},
      {"", ""},
      {"<B&x> \"q\" 'a'", "&lt;B&amp;x&gt; &quot;q&quot; &#39;a&#39;"},
      {"&amp;", "&amp;amp;"},
      {"M\x81nchen \xE1 \xDB", "München ß █"},
      // Control characters as code page 437 shows them.
      {"\x01\t\n\r\x1a\x7f", "☺○◙♪→⌂"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(from_cp437(c.text), c.markup) << c.text;
  }
  // Every byte fits the room given for it.
  std::string every;
  for (int c = 1; c < 256; ++c) every += static_cast<char>(c);
  every += std::string(10, '"');
  EXPECT_LE(from_cp437(every).size(), every.size() * kMaxMarkupPerByte);
}

// Every byte of a station's name or number, 16 a row, as code page 437 shows
// it: the pictures of the control characters, the entities, the letters and
// the lines and blocks.
TEST(Markup, EveryByteOfCodePage437) {
  const char* const rows[] = {
      "\uFFFD☺☻♥♦♣♠•◘○◙♂♀♪♫☼",  // 0x00
      "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",       // 0x10
      " !&quot;#$%&amp;&#39;()*+,-./",
      "0123456789:;&lt;=&gt;?",
      "@ABCDEFGHIJKLMNO",
      "PQRSTUVWXYZ[\\]^_",
      "`abcdefghijklmno",
      "pqrstuvwxyz{|}~⌂",
      "ÇüéâäàåçêëèïîìÄÅ",       // 0x80
      "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",       // 0x90
      "áíóúñÑªº¿⌐¬½¼¡«»",       // 0xA0
      "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",       // 0xB0
      "└┴┬├─┼╞╟╚╔╩╦╠═╬╧",       // 0xC0
      "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",       // 0xD0
      "αßΓπΣσµτΦΘΩδ∞φε∩",       // 0xE0
      "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",  // 0xF0
  };
  for (int row = 0; row < 16; ++row) {
    std::string bytes;
    for (int c = 0; c < 16; ++c) bytes += static_cast<char>(row * 16 + c);
    EXPECT_EQ(from_cp437(bytes), rows[row]) << "row 0x" << std::hex << row;
  }
}

TEST(Markup, TextThatOughtToBeUtf8) {
  const std::string replacement = "\xEF\xBF\xBD";
  const struct {
    std::string text;
    std::string markup;
  } cases[] = {
      {"Müll.use", "Müll.use"},
      {"a<&>b", "a&lt;&amp;&gt;b"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // beyond the first plane
      {"\xFF", replacement},
      {"M\x81ll", "M" + replacement + "ll"},    // code page 437, not UTF-8
      {"\xC3", replacement},                    // cut short
      {"\xC0\xAF", replacement + replacement},  // overlong
      {"\xE0\x82\xA0", replacement + replacement + replacement},  // overlong
      {"\xF0\x8F\xBF\xBF",
       replacement + replacement + replacement + replacement},    // overlong
      {"\xED\xA0\x80", replacement + replacement + replacement},  // surrogate
      {"\xED\xBF\xBF", replacement + replacement + replacement},  // surrogate
      {"\xEF\xBF\xBF", replacement + replacement + replacement},  // U+FFFF
      {"\xEF\xBF\xBE", replacement + replacement + replacement},  // U+FFFE
      {"\xEF\xB7\x90", replacement + replacement + replacement},  // U+FDD0
      {"\xF0\x9F\xBF\xBE",
       replacement + replacement + replacement + replacement},  // U+1FFFE
      {"\xF4\x90\x80\x80", replacement + replacement + replacement +
                               replacement},  // beyond Unicode
      // The first and last of each length, and those beside the gaps.
      {"\xC2\xA0 \xDF\xBF", "\xC2\xA0 \xDF\xBF"},
      {"\xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80",
       "\xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80"},
      {"\xEF\xB7\x8F \xEF\xB7\xB0 \xEF\xBF\xBD",
       "\xEF\xB7\x8F \xEF\xB7\xB0 \xEF\xBF\xBD"},
      {"\xF0\x90\x80\x80 \xF4\x8F\xBF\xBD",
       "\xF0\x90\x80\x80 \xF4\x8F\xBF\xBD"},
      {"\xC2\x85", replacement + replacement},  // a control character
      {"a\tb\x7f", "a" + replacement + "b" + replacement},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(from_utf8(c.text), c.markup) << c.text;
  }
  // Written a piece at a time, no character is cut.
  std::string long_name;
  for (int i = 0; i < 300; ++i) long_name += "ü€";
  kalvor_test::Capture out;
  write_markup_utf8(Output(out.file()), long_name);
  EXPECT_EQ(out.text(), long_name);
}

TEST(ChartGeometry, BarsAndScales) {
  const struct {
    std::int64_t amount, largest;
    int full, length;
  } bars[] = {
      {6923, 6923, 200, 200},  // the largest fills the chart
      {230, 6923, 200, 7},     // 6.64 pixels
      {0, 6923, 200, 0},       // a month of no money
      {-690, 6923, 200, 0},    // a negative amount draws nothing
      {5, 6923, 200, 0},
      {1, 1, 360, 360},
      {1, 2, 3, 2},  // half way rounds up
      {INT64_MAX, INT64_MAX, 200, 200},
      {INT64_MAX / 2, INT64_MAX, 200, 100},
      {100, 0, 200, 0},
  };
  for (const auto& b : bars) {
    EXPECT_EQ(bar_length(b.amount, b.largest, b.full), b.length)
        << b.amount << " of " << b.largest;
  }
  const struct {
    std::int64_t largest, step;
  } scales[] = {{1, 1},    {5, 1},   {6, 2},
                {10, 2},   {11, 2},  {12, 5},
                {25, 5},   {30, 10}, {6923, 2000},
                {230, 50}, {0, 1},   {INT64_MAX, 2000000000000000000}};
  for (const auto& s : scales) {
    EXPECT_EQ(scale_step(s.largest), s.step) << s.largest;
    if (s.largest > 0) {
      EXPECT_LE(s.largest / s.step, 5) << s.largest;
    }
  }
}

TEST(ChartGeometry, ColumnsAndRows) {
  // One month, ten, and the most a log can hold: the pitch narrows to 14
  // pixels and the chart grows.
  const ColumnChart one = column_chart(1);
  EXPECT_EQ(one.pitch, 60);
  EXPECT_EQ(one.width, one.plot_left + 60 + 10);
  EXPECT_EQ(column_chart(10).pitch, 60);
  EXPECT_EQ(column_chart(20).pitch, 32);
  const ColumnChart many = column_chart(110 * 12);
  EXPECT_EQ(many.pitch, 14);
  EXPECT_EQ(many.width, many.plot_left + 110 * 12 * 14 + 10);
  EXPECT_GT(many.bar_width, 0);
  EXPECT_LT(many.bar_width, many.pitch);
  EXPECT_EQ(one.height, many.height);
  EXPECT_GE(one.plot_top + one.plot_height, 200);
  const RowChart rows = row_chart(300);
  EXPECT_EQ(rows.height, rows.top + 300 * rows.row_height + rows.top);
  EXPECT_LT(rows.bar_height, rows.row_height);
  EXPECT_LT(rows.label_right, rows.plot_left);
  EXPECT_EQ(row_chart(0).height, 2 * rows.top);
}

TEST(ChartGeometry, StackedRowsFitAPhone) {
  // Rows and the characters of their longest text: the chart is 272 px wide,
  // which fits a page at 320 px, until a text needs more at 7 px each; each
  // row's text stands above its bar, and the bars do not touch.
  struct Case {
    std::size_t bars;
    std::size_t longest_text;
    int width;
    int height;
  };
  constexpr std::array kCases{
      Case{0, 0, 272, 4},
      Case{4, 31, 272, 4 + 4 * 36},
      Case{6, 38, 272, 4 + 6 * 36},
      Case{3, 39, 277, 4 + 3 * 36},
      Case{42, 55, 389, 4 + 42 * 36},
      Case{1, 1u << 30, 7004, 40},
      Case{~std::size_t{0}, 0, 272, 4 + 100000 * 36},
  };
  for (const Case& c : kCases) {
    const StackedChart chart = stacked_chart(c.bars, c.longest_text);
    EXPECT_EQ(chart.width, c.width) << c.bars << " " << c.longest_text;
    EXPECT_EQ(chart.height, c.height) << c.bars << " " << c.longest_text;
    EXPECT_EQ(chart.plot_width, 268);
    EXPECT_GE(chart.bar_top, chart.text_base + 3);
    EXPECT_LT(chart.bar_top + chart.bar_height, chart.row_height);
  }
}

}  // namespace
}  // namespace kalvor
