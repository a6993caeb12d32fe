// Escaping for a page, in one place, and the charts' arithmetic.
#include "page/markup.h"

#include <algorithm>
#include <array>
#include <limits>

namespace kalvor {
namespace {

// What code page 437 shows for the bytes 0x00 to 0x1F, and for 0x7F.
constexpr std::array<char32_t, 32> kControlPictures = {
    0xFFFD, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char32_t kDeletePicture = 0x2302;
constexpr char32_t kReplacement = 0xFFFD;

char* put_code_point(char* out, char32_t c) {
  const auto byte = [](char32_t value) { return static_cast<char>(value); };
  if (c < 0x80) {
    *out++ = byte(c);
  } else if (c < 0x800) {
    *out++ = byte(0xC0 | (c >> 6));
    *out++ = byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = byte(0xE0 | (c >> 12));
    *out++ = byte(0x80 | ((c >> 6) & 0x3F));
    *out++ = byte(0x80 | (c & 0x3F));
  } else {
    *out++ = byte(0xF0 | (c >> 18));
    *out++ = byte(0x80 | ((c >> 12) & 0x3F));
    *out++ = byte(0x80 | ((c >> 6) & 0x3F));
    *out++ = byte(0x80 | (c & 0x3F));
  }
  return out;
}

// An ASCII character as a page holds it; nullptr for one that is written as
// it is.
const char* entity(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return nullptr;
  }
}

char* put_ascii(char* out, char c) {
  if (const char* e = entity(c)) {
    const std::size_t length = std::char_traits<char>::length(e);
    std::copy(e, e + length, out);
    return out + length;
  }
  *out = c;
  return out + 1;
}

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Whether a character may stand on a page: no surrogate, no noncharacter, no
// control character of the range 0x80 to 0x9F, nothing beyond Unicode.
bool may_stand(char32_t c) {
  if (c >= 0x80 && c <= 0x9F) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  if (c >= 0xFDD0 && c <= 0xFDEF) return false;
  if ((c & 0xFFFE) == 0xFFFE) return false;
  return c <= 0x10FFFF;
}

// The length of the valid UTF-8 sequence of a character that may stand at
// `text`, of which `left` bytes remain; 0 when there is none.
std::size_t valid_sequence(const unsigned char* text, std::size_t left) {
  const unsigned char lead = text[0];
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    least = 0x10000;
  } else {
    return 0;
  }
  if (left < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (text[i] & 0x3F);
  }
  return c >= least && may_stand(c) ? length : 0;
}

}  // namespace

std::size_t markup_from_cp437(const char* text, std::size_t size, char* out) {
  char* p = out;
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20) {
      p = put_code_point(p, kControlPictures[c]);
    } else if (c == 0x7F) {
      p = put_code_point(p, kDeletePicture);
    } else if (c < 0x80) {
      p = put_ascii(p, text[i]);
    } else {
      p += utf8_from_cp437(text + i, 1, p);
    }
  }
  return static_cast<std::size_t>(p - out);
}

std::size_t markup_from_utf8(const char* text, std::size_t size, char* out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  char* p = out;
  for (std::size_t i = 0; i < size;) {
    if (bytes[i] < 0x80) {
      p = is_control(bytes[i]) ? put_code_point(p, kReplacement)
                               : put_ascii(p, text[i]);
      ++i;
      continue;
    }
    const std::size_t length = valid_sequence(bytes + i, size - i);
    if (length == 0) {
      p = put_code_point(p, kReplacement);
      ++i;
      continue;
    }
    p = std::copy(text + i, text + i + length, p);
    i += length;
  }
  return static_cast<std::size_t>(p - out);
}

namespace {

// Writes `text` a piece at a time through `convert`.
template <typename Convert>
void write_converted(const Output& page, std::string_view text,
                     Convert convert) {
  constexpr std::size_t kPiece = 256;
  std::array<char, kPiece * kMaxMarkupPerByte> converted;
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    const std::size_t size = std::min(kPiece, text.size() - at);
    write_bytes(page, converted.data(),
                convert(text.data() + at, size, converted.data()));
  }
}

}  // namespace

void write_markup_cp437(const Output& page, std::string_view text) {
  write_converted(page, text, markup_from_cp437);
}

void write_markup_utf8(const Output& page, std::string_view text) {
  constexpr std::size_t kPiece = 256;
  std::array<char, kPiece * kMaxMarkupPerByte> converted;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = std::min(at + kPiece, text.size());
    // Cut where a character begins, so that none is split in two.
    for (int back = 0; back < 3 && end < text.size() && end > at + 1 &&
                       (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;
         ++back) {
      --end;
    }
    write_bytes(page, converted.data(),
                markup_from_utf8(text.data() + at, end - at, converted.data()));
    at = end;
  }
}

int bar_length(std::int64_t amount, std::int64_t largest, int full) {
  if (amount <= 0 || largest <= 0 || full <= 0) return 0;
  amount = std::min(amount, largest);
  // Both halved alike until the product fits in 64 bits.
  while (largest > std::numeric_limits<std::int64_t>::max() / (2 * full)) {
    amount /= 2;
    largest /= 2;
  }
  return static_cast<int>((2 * amount * full + largest) / (2 * largest));
}

std::int64_t scale_step(std::int64_t largest) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  constexpr std::array<std::int64_t, 3> kFactors = {1, 2, 5};
  for (std::int64_t power = 1;; power *= 10) {
    for (const std::int64_t factor : kFactors) {
      if (power > kMost / factor) return power;  // no larger step fits
      const std::int64_t step = factor * power;
      if (largest / step <= 5) return step;
    }
    if (power > kMost / 10) return power;
  }
}

ColumnChart column_chart(std::size_t bars) {
  constexpr int kPlotLeft = 80;  // room for the scale's labels
  constexpr int kPlotTop = 10;
  constexpr int kPlotHeight = 200;
  constexpr int kLabels = 64;  // the month labels below, turned upright
  constexpr int kRight = 10;
  constexpr int kPlotWidth = 640;  // as a rule; many columns take more
  const int count = static_cast<int>(std::min<std::size_t>(bars, 100000));
  const int pitch = count == 0 ? 60 : std::clamp(kPlotWidth / count, 14, 60);
  return {kPlotLeft + count * pitch + kRight,
          kPlotTop + kPlotHeight + kLabels,
          kPlotLeft,
          kPlotTop,
          kPlotHeight,
          pitch,
          pitch * 2 / 3};
}

RowChart row_chart(std::size_t bars) {
  constexpr int kTop = 4;
  constexpr int kRowHeight = 20;
  constexpr int kLabelRight = 210;  // a name of 29 characters fits
  constexpr int kPlotLeft = 218;
  constexpr int kPlotWidth = 360;
  constexpr int kAmount = 100;  // the amount after the longest bar
  const int count = static_cast<int>(std::min<std::size_t>(bars, 100000));
  return {kPlotLeft + kPlotWidth + kAmount,
          kTop + count * kRowHeight + kTop,
          kTop,
          kLabelRight,
          kPlotLeft,
          kPlotWidth,
          kRowHeight,
          14};
}

StackedChart stacked_chart(std::size_t bars, std::size_t longest_text) {
  constexpr int kTop = 4;
  constexpr int kRowHeight = 36;
  constexpr int kTextBase = 13;  // below the top of 12 pixels of text
  constexpr int kBarTop = 17;
  constexpr int kPlotWidth = 268;  // with the right edge, a page at 320 px
  constexpr int kRight = 4;
  constexpr int kCharWidth = 7;
  const int count = static_cast<int>(std::min<std::size_t>(bars, 100000));
  const int text = static_cast<int>(std::min<std::size_t>(longest_text, 1000));
  return {std::max(kPlotWidth, text * kCharWidth) + kRight,
          kTop + count * kRowHeight,
          kTop,
          kPlotWidth,
          kRowHeight,
          kTextBase,
          kBarTop,
          14};
}

}  // namespace kalvor
