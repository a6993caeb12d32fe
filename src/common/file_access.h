// File access as the inputs need it: a buffered stream with DOS text mode,
// opening with a sharing mode and bounded retries, line reading, and the one
// way the program stops on a file it cannot open.
#ifndef KALVOR_COMMON_FILE_ACCESS_H_
#define KALVOR_COMMON_FILE_ACCESS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace kalvor {

// A line of text as the readers deliver it: NUL-terminated, `length` bytes.
struct LineText {
  const char* text;
  std::size_t length;
};

enum class OpenResult {
  kOpened,
  kRefused,  // a conflicting lock or a permission refusal: worth a retry
  kFailed,   // anything else: missing, a folder, bad name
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

 private:
  friend LineText read_line_in_place(Stream& stream, char* buffer,
                                     std::int16_t max);
  friend LineText read_line_slowly(Stream& stream, char* buffer,
                                   std::size_t limit);

  // Makes buffered bytes available; false when the file has no more.
  bool fill();
  // How many of the `window` bytes from begin_ come before the first byte
  // outside 0x20 to 0x7F; `window` when none does.
  std::size_t kept_run(std::size_t window);

  // Bit i of marks_ is set when byte marks_at_ + i of the buffer lies outside
  // 0x20 to 0x7F, found 64 bytes at a time and kept while the line reader
  // walks through them.
  static constexpr std::size_t kMarkSpan = 64;
  static constexpr std::size_t kNoMarks = static_cast<std::size_t>(-1);

  int fd_ = -1;
  bool text_ = false;
  bool writable_ = false;
  bool drained_ = false;  // the descriptor gave its last byte or a Ctrl-Z
  bool eof_ = false;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::size_t marks_at_ = kNoMarks;
  std::uint64_t marks_ = 0;
  // The span past the end is looked at with the bytes before it, never filled.
  std::array<char, kBufferSize + kMarkSpan> buffer_{};
};

// Opens `name` with `mode` and returns only when it is open. A refused open is
// retried for about a second; a failure ends the program with
// "Error opening '<name>'" and "EXIT!" on `messages` (exit code 255). The
// name is printed as given.
void open_shared(Stream& stream, const char* name, const char* mode,
                 std::FILE* messages = stdout);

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

}  // namespace kalvor

#endif  // KALVOR_COMMON_FILE_ACCESS_H_
