// Writing a page that is HTML and XML alike: text escaped in one place, and
// the plain arithmetic of its two bar charts.
#ifndef KALVOR_PAGE_MARKUP_H_
#define KALVOR_PAGE_MARKUP_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/output.h"

namespace kalvor {

// The most bytes that one byte of text becomes on a page ("&quot;").
inline constexpr std::size_t kMaxMarkupPerByte = 6;

// Writes `size` bytes of code page 437 text into `out` (room for
// kMaxMarkupPerByte * size bytes) as UTF-8 with & < > " ' as entities, and
// the control characters, which no page may hold, as the pictures code page
// 437 shows for them. Returns the length written.
std::size_t markup_from_cp437(const char* text, std::size_t size, char* out);

// The same for text that ought to be UTF-8 already, such as a file name as it
// was typed: valid UTF-8 stays, and each byte that is not, and each control
// character, becomes U+FFFD.
std::size_t markup_from_utf8(const char* text, std::size_t size, char* out);

// Write text to `page`, which takes bytes as they stand, in the ways above.
void write_markup_cp437(const Output& page, std::string_view text);
void write_markup_utf8(const Output& page, std::string_view text);

// The length of the bar of `amount` in a chart whose largest amount,
// `largest`, takes `full` pixels, rounded to the pixel: `full` for the
// largest, 0 for an amount of 0 or less.
int bar_length(std::int64_t amount, std::int64_t largest, int full);

// The step of a labelled scale up to `largest` (above 0): 1, 2 or 5 times a
// power of ten, the smallest that needs at most five steps.
std::int64_t scale_step(std::int64_t largest);

// Columns side by side, one for each of `bars`, over a scale on the left and
// the labels below them. A column begins at plot_left + i * pitch.
struct ColumnChart {
  int width;
  int height;
  int plot_left;
  int plot_top;
  int plot_height;  // the largest column's
  int pitch;
  int bar_width;
};
ColumnChart column_chart(std::size_t bars);

// Rows one below the other, each with its label on the left and its amount
// after the bar. Row i begins at top + i * row_height.
struct RowChart {
  int width;
  int height;
  int top;
  int label_right;  // where the labels end
  int plot_left;
  int plot_width;  // the largest row's
  int row_height;
  int bar_height;
};
RowChart row_chart(std::size_t bars);

// Rows one below the other, narrow enough for a phone: each a line of text,
// its label and amount, with its bar on a line of its own below, both from
// the left edge. Row i's text stands on top + i * row_height + text_base,
// its bar at top + i * row_height + bar_top. A text of `longest_text`
// characters, at about 7 pixels each, widens the chart beyond the bars.
struct StackedChart {
  int width;
  int height;
  int top;
  int plot_width;  // the largest row's
  int row_height;
  int text_base;
  int bar_top;
  int bar_height;
};
StackedChart stacked_chart(std::size_t bars, std::size_t longest_text);

}  // namespace kalvor

#endif  // KALVOR_PAGE_MARKUP_H_
