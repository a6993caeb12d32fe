// How a text that people save is encoded: UTF-8 or code page 437, a byte
// order mark, UTF-16; and its characters taken into code page 437.
#ifndef KALVOR_COMMON_TEXT_ENCODING_H_
#define KALVOR_COMMON_TEXT_ENCODING_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kalvor {

// How a text's bytes of 0x80 and above are read: each a character of code
// page 437, or UTF-8.
enum class TextEncoding : std::uint8_t { kCodePage437, kUtf8 };

// The length of the UTF-8 byte order mark at the start of `text`: 3 or 0.
std::size_t byte_order_mark(std::string_view text);
// Whether `text` is in UTF-16: it begins with FF FE or FE FF, or its first
// or second byte is NUL (ASCII without a mark, either end first).
bool is_utf16(std::string_view text);
// kUtf8 when the bytes of 0x80 and above in `text` form valid UTF-8 and
// there is at least one; otherwise kCodePage437.
TextEncoding text_encoding(std::string_view text);

// The length of the valid UTF-8 sequence at `text[at]`, with its character
// in `c`; 0 when there is none there.
std::size_t utf8_sequence(std::string_view text, std::size_t at, char32_t& c);

// The bytes `text`, of a text whose encoding is `encoding`, in code page
// 437: at most `text.size()` bytes at `out`; returns how many. Code page
// 437 is taken as it stands. In UTF-8 the characters are taken into code
// page 437, and the first that it lacks is `lacking`, at byte `lacking_at`
// of `text` (0 when none, and then `lacking_at` is 0).
std::size_t text_in_cp437(std::string_view text, TextEncoding encoding,
                          char* out, char32_t& lacking,
                          std::size_t& lacking_at);

}  // namespace kalvor

#endif  // KALVOR_COMMON_TEXT_ENCODING_H_
