// Code page 437 to UTF-8: a table of the 128 upper characters, applied to
// whatever is written to an output in UTF-8.
#include "common/output.h"

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace kalvor {
namespace {

// The characters of the bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Each upper character's UTF-8 and its length: two bytes below U+0800,
// three above.
struct Utf8Sequence {
  std::array<char, 3> bytes;
  unsigned char length;
};
constexpr std::array<Utf8Sequence, 128> kUtf8 = [] {
  std::array<Utf8Sequence, 128> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const unsigned c = kUpperHalf[i];
    auto byte = [](unsigned value) { return static_cast<char>(value); };
    if (c < 0x800) {
      table[i] = {{byte(0xC0 | (c >> 6)), byte(0x80 | (c & 0x3F)), 0}, 2};
    } else {
      table[i] = {{byte(0xE0 | (c >> 12)), byte(0x80 | ((c >> 6) & 0x3F)),
                   byte(0x80 | (c & 0x3F))},
                  3};
    }
  }
  return table;
}();

constexpr std::size_t kChunk = 256;  // bytes translated at a time

// The length of the run of bytes below 0x80 that `text` begins with, found
// eight bytes at a time.
std::size_t ascii_length(const char* text, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, sizeof word);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  while (i < size && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

}  // namespace

std::size_t utf8_from_cp437(const char* text, std::size_t size, char* out) {
  char* p = out;
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      *p++ = static_cast<char>(c);
      continue;
    }
    const Utf8Sequence& sequence = kUtf8[c - 0x80u];
    for (unsigned k = 0; k < sequence.length; ++k) *p++ = sequence.bytes[k];
  }
  return static_cast<std::size_t>(p - out);
}

char32_t character_of_cp437(unsigned char byte) {
  return byte < 0x80 ? byte : kUpperHalf[byte - 0x80u];
}

char cp437_of(char32_t c) {
  if (c < 0x80) return static_cast<char>(c);
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

void write_utf8(const Output& out, const char* text, std::size_t size) {
  while (size > 0) {
    // A run of ASCII goes out as it stands.
    const std::size_t ascii = ascii_length(text, size);
    if (ascii > 0) {
      write_bytes(out, text, ascii);
      text += ascii;
      size -= ascii;
      continue;
    }
    std::array<char, kChunk * kMaxUtf8PerByte> encoded;
    const std::size_t take = size < kChunk ? size : kChunk;
    write_bytes(out, encoded.data(),
                utf8_from_cp437(text, take, encoded.data()));
    text += take;
    size -= take;
  }
}

void print(const Output& out, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  if (out.encoding == Encoding::kCodePage437 && out.buffer == nullptr) {
    // Formatted as it is written, through the platform's stream, whatever
    // its length.
    std::array<char, 1024> line;
    std::va_list again;
    va_copy(again, arguments);
    const int length =
        std::vsnprintf(line.data(), line.size(), format, arguments);
    if (length >= 0 && static_cast<std::size_t>(length) < line.size()) {
      write_stream(out.file, line.data(), static_cast<std::size_t>(length));
    } else {
      std::vfprintf(out.file, format, again);
    }
    va_end(again);
  } else {
    std::array<char, 1024> line;
    const int length =
        std::vsnprintf(line.data(), line.size(), format, arguments);
    if (length > 0) {
      const auto size = static_cast<std::size_t>(length);
      write_text(out, line.data(), size < line.size() ? size : line.size() - 1);
    }
  }
  va_end(arguments);
}

}  // namespace kalvor
