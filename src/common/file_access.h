// File access as the inputs need it: a buffered stream with DOS text mode,
// opening with a sharing mode and bounded retries, line reading, the message
// of a file that cannot be opened, and the one way the program stops on a
// fault.
#ifndef KALVOR_COMMON_FILE_ACCESS_H_
#define KALVOR_COMMON_FILE_ACCESS_H_

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/output.h"
#include "common/platform.h"
#include "common/types.h"

namespace kalvor {

// A line of text as the readers deliver it: NUL-terminated, `length` bytes.
struct LineText {
  const char* text;
  std::size_t length;
};

// One open file: reading is buffered; in text mode every carriage return is
// dropped and the first Ctrl-Z ends the file; binary mode delivers every byte.
// The end state is set only by a read that finds no more data. A read error
// ends the file as its end does.
class Stream {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  static constexpr int kEnd = -1;

  Stream() = default;
  ~Stream() { close(); }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // One attempt, without retry or message. `mode` is looked up in the table
  // of open modes ("rt", "rb", "w", ...). A name that is missing when opened
  // for reading is looked for in its folder regardless of ASCII letter case.
  OpenResult open(const char* name, const char* mode);
  void close();
  bool is_open() const { return fd_ >= 0; }

  // The next byte (0 to 255), or kEnd, which also sets the end state.
  int get();
  // Up to `size` bytes; fewer only at the end, where the end state is set.
  std::size_t read(void* data, std::size_t size);
  // Writes all of `data` (text mode writes each line feed as CR LF). False
  // when the stream is not open for writing or the write failed.
  bool write(const void* data, std::size_t size);
  bool eof() const { return eof_; }

  // The first bytes that the file gave, up to kHeadSize, as it holds them:
  // before text mode ends it at a Ctrl-Z or a reader drops a carriage
  // return. Valid after close() too, until the next open().
  static constexpr std::size_t kHeadSize = 4096;
  std::string_view head() const { return {head_.data(), head_size_}; }
  // Whether the file gave more bytes than its head.
  bool beyond_head() const { return beyond_head_; }

 private:
  friend LineText read_line_in_place(Stream& stream, char* buffer,
                                     std::int16_t max);
  friend LineText read_line_slowly(Stream& stream, char* buffer,
                                   std::size_t limit);
  template <typename Visit>
  friend void for_each_line(Stream& stream, char* buffer, std::int16_t max,
                            Visit&& visit);

  static constexpr std::size_t kMarkSpan = 64;
  static constexpr std::size_t kNoMarks = static_cast<std::size_t>(-1);

  // Bit i of `bits` is set when byte at + i of the buffer lies outside 0x20
  // to 0x7F, found 64 bytes at a time and kept while the line reader walks
  // through them.
  struct Marks {
    std::size_t at = kNoMarks;
    std::uint64_t bits = 0;
  };

  // The usual line at `begin` of the `end` bytes at `data`: its line feed
  // among them, at most `limit` characters before it (and a carriage return
  // in text mode), every one of them kept. Sets `consumed` to the bytes it
  // takes with its end, or to 0 for any other line.
  struct UsualLine {
    std::size_t length;
    std::size_t consumed;
  };
  static UsualLine usual_line(const char* data, std::size_t begin,
                              std::size_t end, std::size_t limit, bool text,
                              Marks& marks);

  // Makes buffered bytes available; false when the file has no more.
  bool fill();

  int fd_ = -1;
  bool text_ = false;
  bool writable_ = false;
  bool drained_ = false;  // the descriptor gave its last byte or a Ctrl-Z
  bool eof_ = false;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  Marks marks_;
  std::size_t head_size_ = 0;
  bool beyond_head_ = false;
  std::array<char, kHeadSize> head_{};
  // The span past the end is looked at with the bytes before it, never filled.
  std::array<char, kBufferSize + kMarkSpan> buffer_{};
};

// Opens `name` with `mode`; a refused open is retried for about a second.
// False when it cannot be opened: the caller says so with
// write_open_failure and ends the program with exit code 255.
[[nodiscard]] bool open_shared(Stream& stream, const char* name,
                               const char* mode);

// Writes "Error opening '<name>'" and "EXIT!" on `messages`, to its stream at
// once. The name is shown as given (shown_name).
void write_open_failure(const Output& messages, const char* name);

// Prints `message` and "EXIT!" on `messages` and ends with exit code 255.
[[noreturn]] void fatal_exit(const char* message, std::FILE* messages = stdout);

// Ends the program with `code` after writing out standard output. When it
// cannot be written, says so on standard error and ends with 255.
[[noreturn]] void exit_program(int code);

// Reads one line into `buffer` (room for max + 1 bytes): consumes at most
// `max` characters and the line feed, keeps the bytes 0x20 to 0x7F, drops the
// rest, ends the text with NUL and removes trailing blanks. Of a longer line
// the character after the first `max` is lost; the rest comes as the next
// line. At the end of the file the text is empty and eof() is set. Returns
// the length of the stored text.
std::size_t read_line(Stream& stream, char* buffer, std::int16_t max);

// The same line, without a copy where none is needed: a line that is kept as
// it stands is left in the stream's buffer, valid until the next read of the
// stream; any other is read into `buffer`.
LineText read_line_in_place(Stream& stream, char* buffer, std::int16_t max);

// Calls visit(LineText) for each line of `stream` to its end: the lines that
// read_line_in_place delivers until eof() is set, the last one too. A line
// is valid during its call; `visit` must not read from `stream`.
template <typename Visit>
void for_each_line(Stream& stream, char* buffer, std::int16_t max,
                   Visit&& visit);

// Any line, a character at a time, as read_line_in_place reads a line that is
// not usual; `limit` is its maximum.
LineText read_line_slowly(Stream& stream, char* buffer, std::size_t limit);

// Bit i is set when byte i of the 64 at `data` lies outside 0x20 to 0x7F.
// Taken as signed, the bytes from 0x80 up are negative, so one comparison
// with 0x20 finds every byte to drop, sixteen at a time where the machine
// has the instructions for it.
inline std::uint64_t dropped_marks(const char* data) {
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(0x20);
  std::uint64_t marks = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i));
    marks |= static_cast<std::uint64_t>(static_cast<unsigned>(
                 _mm_movemask_epi8(_mm_cmplt_epi8(bytes, blank))))
             << (16 * i);
  }
  return marks;
#else
  std::uint64_t marks = 0;
  for (std::size_t i = 0; i < 64; ++i) {
    if (static_cast<unsigned char>(data[i]) - 0x20u >= 0x60u) {
      marks |= std::uint64_t{1} << i;
    }
  }
  return marks;
#endif
}

inline Stream::UsualLine Stream::usual_line(const char* data, std::size_t begin,
                                            std::size_t end, std::size_t limit,
                                            bool text, Marks& marks) {
  // The first byte to drop, looked for up to where the line must have ended.
  const std::size_t stop = std::min(end, begin + limit + 2);
  std::size_t found = stop;
  for (std::size_t at = begin; at < stop;) {
    if (at < marks.at || at >= marks.at + kMarkSpan) {
      // At a multiple of 64, so that the lines after this one find their
      // bytes marked already.
      marks.at = at - at % kMarkSpan;
      marks.bits = dropped_marks(data + marks.at);
    }
    if (const std::uint64_t ahead = marks.bits >> (at - marks.at); ahead != 0) {
      found = std::min(stop,
                       at + static_cast<std::size_t>(std::countr_zero(ahead)));
      break;
    }
    at = marks.at + kMarkSpan;
  }
  const std::size_t length = found - begin;
  std::size_t consumed = 0;
  if (found < stop && data[found] == '\n') {
    consumed = length + 1;
  } else if (text && found + 1 < stop && data[found] == '\r' &&
             data[found + 1] == '\n') {
    consumed = length + 2;
  }
  return {length, length <= limit ? consumed : 0};
}

template <typename Visit>
void for_each_line(Stream& stream, char* buffer, std::int16_t max,
                   Visit&& visit) {
  const std::size_t limit = max > 0 ? static_cast<std::size_t>(max) : 0;
  while (!stream.eof_) {
    // The usual lines of the buffer, with the reader's place in locals: the
    // line's NUL is a char store, after which the stream's own fields would
    // be read again.
    if (!kPlainPaths && (stream.begin_ < stream.end_ || stream.fill())) {
      char* const data = stream.buffer_.data();
      const std::size_t end = stream.end_;
      const bool text = stream.text_;
      std::size_t begin = stream.begin_;
      Stream::Marks marks = stream.marks_;
      for (;;) {
        const Stream::UsualLine line =
            Stream::usual_line(data, begin, end, limit, text, marks);
        if (line.consumed == 0) break;
        char* const in = data + begin;
        begin += line.consumed;
        std::size_t length = line.length;
        while (length > 0 && in[length - 1] == ' ') --length;
        in[length] = '\0';
        visit(LineText{in, length});
        if (begin == end) break;
      }
      stream.begin_ = begin;
      stream.marks_ = marks;
      if (begin == end) continue;  // the buffer is refilled, or the end found
    }
    visit(read_line_slowly(stream, buffer, limit));
  }
}

}  // namespace kalvor

#endif  // KALVOR_COMMON_FILE_ACCESS_H_
