// Telling UTF-8 from code page 437 and UTF-16, and UTF-8 into code page 437.
#include "common/text_encoding.h"

#include "common/output.h"

namespace kalvor {

std::size_t byte_order_mark(std::string_view text) {
  return text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

bool is_utf16(std::string_view text) {
  const std::string_view start = text.substr(0, 2);
  // The size is checked before the two bytes are read, so a text of a single NUL is not taken for
  // UTF-16.
  return start == "\xFF\xFE" || start == "\xFE\xFF" ||
         (text.size() >= 2 && (text[0] == '\0' || text[1] == '\0'));
}

// `at` must lie inside `text`, since the lead byte is read before any check of length. `c` is
// built up as the bytes are read, so after a return of 0 it may hold a partial value.
std::size_t utf8_sequence(std::string_view text, std::size_t at, char32_t& c) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(text[at + i]);
  };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t min = 0;
  // C0 and C1 are left out because they could only begin overlong forms of characters below 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1Fu;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0Fu;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07u;
    min = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 BC starts with 0x03, and 0x03 << 6 | 0x3C is 0xFC.
    c = c << 6 | (byte(i) & 0x3Fu);
  }
  // Neither too long a form, nor a surrogate, nor beyond U+10FFFF.
  if (c < min || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  return length;
}

TextEncoding text_encoding(std::string_view text) {
  bool found = false;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t c = 0;
    const std::size_t length = utf8_sequence(text, i, c);
    if (length == 0) return TextEncoding::kCodePage437;
    found = true;
    i += length;
  }
  return found ? TextEncoding::kUtf8 : TextEncoding::kCodePage437;
}

std::size_t text_in_cp437(std::string_view text, TextEncoding encoding,
                          char* out, char32_t& lacking,
                          std::size_t& lacking_at) {
  lacking = 0;
  lacking_at = 0;
  if (encoding == TextEncoding::kCodePage437) {
    return text.copy(out, text.size());
  }
  std::size_t size = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = static_cast<unsigned char>(text[i]);
    // The text is valid UTF-8, so every sequence is one.
    const std::size_t length = c < 0x80 ? 1 : utf8_sequence(text, i, c);
    const char byte = cp437_of(c);
    // The '?' from cp437_of means a lacking character only from 0x80 on, so a question mark in the
    // text itself is not reported. Later lacking characters become '?' too, but the first keeps
    // its place.
    if (c >= 0x80 && byte == '?' && lacking == 0) {
      lacking = c;
      lacking_at = i;
    }
    out[size++] = byte;
    // A length of 0 still moves on by one byte, so the loop ends even if a sequence is not valid.
    i += length == 0 ? 1 : length;
  }
  return size;
}

}  // namespace kalvor
