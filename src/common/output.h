// Where the program's text goes and in which encoding: the text is written in
// code page 437, and an output in UTF-8 translates it on the way out.
#ifndef KALVOR_COMMON_OUTPUT_H_
#define KALVOR_COMMON_OUTPUT_H_

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/platform.h"

namespace kalvor {

enum class Encoding : unsigned char {
  kCodePage437,  // the bytes as they stand
  kUtf8,         // each byte from 0x80 up as the UTF-8 of its character
};

// Text gathered on its way to a stream, so that a line costs a copy and the
// stream is written 32 KiB at a time. It must be written out with
// flush_output before anything else writes to the stream and before the
// program ends.
struct OutputBuffer {
  static constexpr std::size_t kSize = 32 * 1024;
  explicit OutputBuffer(std::FILE* file_) : file(file_) {}

  std::FILE* file;
  std::size_t used = 0;
  std::array<char, kSize> bytes;
};

struct Output {
  // A stream taken as it is: code page 437.
  Output(std::FILE* file_) : file(file_) {}  // NOLINT: a stream is an output
  Output(std::FILE* file_, Encoding encoding_)
      : file(file_), encoding(encoding_) {}
  Output(OutputBuffer& buffer_, Encoding encoding_)
      : file(buffer_.file), encoding(encoding_), buffer(&buffer_) {}

  std::FILE* file;
  Encoding encoding = Encoding::kCodePage437;
  OutputBuffer* buffer = nullptr;  // nullptr: written to `file` at once
};

// Writes what `buffer` holds to its stream and empties it.
inline void flush_output(OutputBuffer& buffer) {
  write_stream(buffer.file, buffer.bytes.data(), buffer.used);
  buffer.used = 0;
}

// Writes `size` bytes to `out` as they stand, in no encoding.
inline void write_bytes(const Output& out, const char* bytes,
                        std::size_t size) {
  OutputBuffer* buffer = out.buffer;
  if (buffer == nullptr) {
    write_stream(out.file, bytes, size);
    return;
  }
  if (size > buffer->bytes.size() - buffer->used) {
    flush_output(*buffer);
    if (size >= buffer->bytes.size()) {
      write_stream(out.file, bytes, size);
      return;
    }
  }
  std::memcpy(buffer->bytes.data() + buffer->used, bytes, size);
  buffer->used += size;
}

// Room for `size` (at most OutputBuffer::kSize) bytes at the end of `out`'s
// buffer, written out first when it has less; nullptr when `out` has no
// buffer. What is written there is taken, in no encoding, by commit_bytes.
inline char* reserve_bytes(const Output& out, std::size_t size) {
  OutputBuffer* buffer = out.buffer;
  if (buffer == nullptr) return nullptr;
  if (size > buffer->bytes.size() - buffer->used) flush_output(*buffer);
  return buffer->bytes.data() + buffer->used;
}
inline void commit_bytes(const Output& out, std::size_t size) {
  out.buffer->used += size;
}

// The most bytes that one code-page-437 byte becomes in UTF-8.
inline constexpr std::size_t kMaxUtf8PerByte = 3;

// Writes the UTF-8 of `size` code-page-437 bytes to `out` (room for
// kMaxUtf8PerByte * size bytes) and returns its length. Bytes below 0x80 stay
// as they are.
std::size_t utf8_from_cp437(const char* text, std::size_t size, char* out);

// The code page 437 byte of the character `c`, or '?' for one that code
// page 437 has not; and the character of a byte.
char cp437_of(char32_t c);
char32_t character_of_cp437(unsigned char byte);

// Writes code-page-437 text to `out` in UTF-8.
void write_utf8(const Output& out, const char* text, std::size_t size);

// Writes code-page-437 text to `out` in its encoding.
inline void write_text(const Output& out, const char* text, std::size_t size) {
  if (out.encoding == Encoding::kCodePage437) {
    write_bytes(out, text, size);
  } else {
    write_utf8(out, text, size);
  }
}
inline void write_text(const Output& out, std::string_view text) {
  write_text(out, text.data(), text.size());
}

// Formats as printf does and writes the result in `out`'s encoding. In UTF-8
// or through a buffer a result is cut after 1023 bytes; the program's lines
// are far shorter.
[[gnu::format(printf, 2, 3)]] void print(const Output& out, const char* format,
                                         ...);

}  // namespace kalvor

#endif  // KALVOR_COMMON_OUTPUT_H_
