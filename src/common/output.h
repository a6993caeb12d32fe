// Where the program's text goes and in which encoding: the text is written in
// code page 437, and an output in UTF-8 translates it on the way out.
#ifndef KALVOR_COMMON_OUTPUT_H_
#define KALVOR_COMMON_OUTPUT_H_

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace kalvor {

enum class Encoding : unsigned char {
  kCodePage437,  // the bytes as they stand
  kUtf8,         // each byte from 0x80 up as the UTF-8 of its character
};

struct Output {
  // A stream taken as it is: code page 437.
  Output(std::FILE* file_) : file(file_) {}  // NOLINT: a stream is an output
  Output(std::FILE* file_, Encoding encoding_)
      : file(file_), encoding(encoding_) {}

  std::FILE* file;
  Encoding encoding = Encoding::kCodePage437;
};

// Writes `size` bytes to `file` as they stand. The program has one thread,
// so the stream's lock is not taken where the C library lets it be left.
inline void write_bytes(std::FILE* file, const char* bytes, std::size_t size) {
#if defined(__GLIBC__)
  fwrite_unlocked(bytes, 1, size, file);
#else
  std::fwrite(bytes, 1, size, file);
#endif
}

// The most bytes that one code-page-437 byte becomes in UTF-8.
inline constexpr std::size_t kMaxUtf8PerByte = 3;

// Writes the UTF-8 of `size` code-page-437 bytes to `out` (room for
// kMaxUtf8PerByte * size bytes) and returns its length. Bytes below 0x80 stay
// as they are.
std::size_t utf8_from_cp437(const char* text, std::size_t size, char* out);

// Writes code-page-437 text to `out` in its encoding.
void write_text(const Output& out, const char* text, std::size_t size);
inline void write_text(const Output& out, std::string_view text) {
  write_text(out, text.data(), text.size());
}

// Formats as printf does and writes the result in `out`'s encoding. In UTF-8
// a result is cut after 1023 bytes; the program's lines are far shorter.
[[gnu::format(printf, 2, 3)]] void print(const Output& out, const char* format,
                                         ...);

}  // namespace kalvor

#endif  // KALVOR_COMMON_OUTPUT_H_
