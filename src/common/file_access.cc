// DOS-style file access over the platform's descriptors: the sharing modes
// of each open mode; in text mode a block read ends at a Ctrl-Z, and the
// readers pass over carriage returns.
#include "common/file_access.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/platform.h"
#include "common/types.h"

namespace kalvor {
namespace {

constexpr char kCtrlZ = 0x1A;
// A refused open is tried kRetries more times, a pause apart: about a second
// in all, so a lock that is never released cannot hang the program.
constexpr int kRetries = 50;

// The platform layer opens the descriptor by `file` alone; `text` stays with the Stream, which
// does the Ctrl-Z and line end handling itself.
struct OpenMode {
  const char* mode;
  FileMode file;
  bool text;
};

constexpr FileMode kWrite = {false, true, true, true, false, Sharing::kDenyAll};
constexpr FileMode kRead = {true,  false, false,
                            false, false, Sharing::kDenyWrite};
constexpr FileMode kUpdate = {true,  true,  false,
                              false, false, Sharing::kDenyAll};
constexpr FileMode kAppend = {false, true, true,
                              false, true, Sharing::kDenyAll};
constexpr OpenMode kOpenModes[] = {
    {"w", kWrite, false},   {"wb", kWrite, false},   {"wt", kWrite, true},
    {"r", kRead, false},    {"rb", kRead, false},    {"rt", kRead, true},
    {"r+", kUpdate, false}, {"rb+", kUpdate, false}, {"a", kAppend, false},
};
// DOS compatibility mode: no share asked for.
constexpr OpenMode kOtherMode = {"", {true}, true};

// The match is exact, so a spelling that is not in the table, such as "r+b", gets kOtherMode and
// is read as text.
const OpenMode& find_mode(const char* mode) {
  for (const OpenMode& m : kOpenModes) {
    if (std::strcmp(m.mode, mode) == 0) return m;
  }
  return kOtherMode;
}

// The subtraction is unsigned: 0x1F wraps to a huge value and 0x80 gives 0x60, so one comparison
// refuses both sides, while 0x20 gives 0 and 0x7F gives 0x5F.
constexpr bool is_kept(unsigned char c) { return c - 0x20u < 0x60u; }

// The line of `format` with `length` bytes of `text`, then "EXIT!".
void write_with_exit_line(std::FILE* messages, const char* format, int length,
                          const char* text) {
  std::array<char, 8 * 1024> line;
  const int written =
      std::snprintf(line.data(), line.size(), format, length, text);
  // snprintf returns the length the whole text would need, which can exceed the array; at most
  // 8191 bytes are written, leaving out the NUL.
  if (written > 0) {
    write_stream(messages, line.data(),
                 std::min(static_cast<std::size_t>(written), line.size() - 1));
  }
  write_stream(messages, "EXIT!\n", 6);
}

}  // namespace

OpenResult Stream::open(const char* name, const char* mode) {
  close();
  const OpenMode& m = find_mode(mode);
  // Cleared here and not in close(), because head() must outlive close(). A failed open clears it
  // too.
  head_size_ = 0;
  beyond_head_ = false;
  const OpenResult result = open_file(name, m.file, fd_);
  if (result != OpenResult::kOpened) return result;
  text_ = m.text;
  writable_ = m.file.write;
  return OpenResult::kOpened;
}

void Stream::close() {
  if (fd_ >= 0) close_file(fd_);
  // With the descriptor at -1 a second close(), or the destructor after one, has nothing left to
  // release.
  fd_ = -1;
  drained_ = eof_ = writable_ = false;
  begin_ = end_ = 0;
  marks_ = {};
}

// Replaces the buffer only when every byte of it has been taken. It leaves eof_ alone: the reader
// that wanted another byte sets it.
bool Stream::fill() {
  if (begin_ < end_) return true;
  begin_ = end_ = 0;
  // The marks describe the old bytes at these positions; kept, they would make usual_line judge
  // the new block by them.
  marks_ = {};
  while (!drained_ && fd_ >= 0) {
    const std::ptrdiff_t n = read_file(fd_, buffer_.data(), kBufferSize);
    if (n <= 0) {
      drained_ = true;
      break;
    }
    end_ = static_cast<std::size_t>(n);
    // Once the head is full this is 0. A first block of 5000 bytes keeps 4096 and sets
    // beyond_head_; a file of exactly 4096 bytes does not.
    const std::size_t kept = std::min(end_, kHeadSize - head_size_);
    std::memcpy(head_.data() + head_size_, buffer_.data(), kept);
    head_size_ += kept;
    beyond_head_ = beyond_head_ || kept < end_;
    // Text ends at the first Ctrl-Z; carriage returns are dropped by the
    // readers, which see them first.
    if (const void* z =
            text_ ? std::memchr(buffer_.data(), kCtrlZ, end_) : nullptr) {
      end_ = static_cast<std::size_t>(static_cast<const char*>(z) -
                                      buffer_.data());
      // A Ctrl-Z at the start of a block leaves end_ at 0, and this flag then ends the loop
      // instead of another read.
      drained_ = true;
    }
    if (end_ > 0) return true;
  }
  return false;
}

int Stream::get() {
  for (;;) {
    if (!fill()) {
      eof_ = true;
      return kEnd;
    }
    const char c = buffer_[begin_++];
    // The cast keeps a byte 0xFF at 255, apart from kEnd, which is -1.
    if (!text_ || c != '\r') return static_cast<unsigned char>(c);
  }
}

std::size_t Stream::read(void* data, std::size_t size) {
  char* out = static_cast<char*>(data);
  std::size_t done = 0;
  if (text_) {
    // The size is tested first, so that a full request takes no further byte and does not set the
    // end state.
    for (int c; done < size && (c = get()) != kEnd;) {
      out[done++] = static_cast<char>(c);
    }
    return done;
  }
  while (done < size) {
    if (!fill()) {
      eof_ = true;
      break;
    }
    const std::size_t n = std::min(end_ - begin_, size - done);
    std::memcpy(out + done, buffer_.data() + begin_, n);
    begin_ += n;
    done += n;
  }
  return done;
}

bool Stream::write(const void* data, std::size_t size) {
  if (!writable_) return false;
  const char* in = static_cast<const char*>(data);
  if (!text_) return write_file(fd_, in, size);
  const char* const stop = in + size;
  // Each pass writes the run up to a line feed, then CR LF in its place: "a\nb" goes out as "a",
  // "\r\n", "b". When a write fails, the runs before it are already out.
  while (in < stop) {
    const char* lf = static_cast<const char*>(
        std::memchr(in, '\n', static_cast<std::size_t>(stop - in)));
    const char* run_end = lf != nullptr ? lf : stop;
    if (!write_file(fd_, in, static_cast<std::size_t>(run_end - in))) {
      return false;
    }
    if (lf != nullptr && !write_file(fd_, "\r\n", 2)) return false;
    in = run_end + (lf != nullptr ? 1 : 0);
  }
  return true;
}

bool open_shared(Stream& stream, const char* name, const char* mode) {
  for (int attempt = 0;; ++attempt) {
    const OpenResult result = stream.open(name, mode);
    if (result == OpenResult::kOpened) return true;
    // Only a refusal is worth waiting for; kFailed returns at once. Attempts 0 to 50 make 51 tries
    // with 50 pauses between them.
    if (result == OpenResult::kFailed || attempt == kRetries) return false;
    pause_before_retry();
  }
}

void write_open_failure(const Output& messages, const char* name) {
  const std::string_view shown =
      shown_name(name, messages.encoding == Encoding::kUtf8);
  write_with_exit_line(messages.file, "Error opening '%.*s'\n",
                       static_cast<int>(shown.size()), shown.data());
}

void fatal_exit(const char* message, std::FILE* messages) {
  write_with_exit_line(messages, "%.*s\n",
                       static_cast<int>(std::strlen(message)), message);
  exit_program(255);
}

void exit_program(int code) {
  flush_stream(stderr);
  // ferror also catches a write that failed earlier, which a flush that succeeds now would not
  // report.
  if (!flush_stream(stdout) || std::ferror(stdout) != 0) {
    constexpr std::string_view kMessage =
        "kalvor: Die Standardausgabe konnte nicht geschrieben werden.\n";
    write_stream(stderr, kMessage.data(), kMessage.size());
    code = 255;
  }
  std::exit(code);
}

std::size_t read_line(Stream& stream, char* buffer, std::int16_t max) {
  const LineText line = read_line_in_place(stream, buffer, max);
  // The line may lie in the stream's buffer; the extra byte copied is its NUL.
  if (line.text != buffer) std::memcpy(buffer, line.text, line.length + 1);
  return line.length;
}

[[gnu::noinline]] LineText read_line_slowly(Stream& stream, char* buffer,
                                            std::size_t limit) {
  char* out = buffer;
  std::size_t counted = 0;  // characters counted toward the limit
  for (;;) {
    // Once the end state is set, each call gives an empty text. A last line without a line feed is
    // delivered by the same call that sets it.
    if (stream.eof_) break;
    if (!stream.fill()) {
      stream.eof_ = true;  // the end indication is consumed, not counted
      break;
    }
    const auto c = static_cast<unsigned char>(stream.buffer_[stream.begin_++]);
    if (stream.text_ && c == '\r') continue;  // text mode never shows it
    // With a limit of 3, "abcdef" comes as "abc", the "d" is taken and lost, and "ef" is the next
    // line. A line feed right after the third character is taken here too, so no empty line
    // follows.
    if (c == '\n' || counted == limit) break;
    // Counted before the filter, so a dropped byte uses up the limit as well, and the stored text
    // never outgrows it.
    ++counted;
    if (is_kept(c)) *out++ = static_cast<char>(c);
  }
  while (out > buffer && out[-1] == ' ') --out;
  *out = '\0';
  return {buffer, static_cast<std::size_t>(out - buffer)};
}

LineText read_line_in_place(Stream& stream, char* buffer, std::int16_t max) {
  const std::size_t limit = max > 0 ? static_cast<std::size_t>(max) : 0;
  // The usual line stays where it is; its end is consumed and takes the NUL.
  if (!kPlainPaths && !stream.eof_ &&
      (stream.begin_ < stream.end_ || stream.fill())) {
    const Stream::UsualLine line =
        Stream::usual_line(stream.buffer_.data(), stream.begin_, stream.end_,
                           limit, stream.text_, stream.marks_);
    // When `consumed` is 0, begin_ has not moved, and read_line_slowly starts at the same byte.
    if (line.consumed != 0) {
      char* const in = stream.buffer_.data() + stream.begin_;
      stream.begin_ += line.consumed;
      std::size_t length = line.length;
      while (length > 0 && in[length - 1] == ' ') --length;
      // The NUL falls on a byte already consumed. In text mode "AB  \r\n" has length 4 and
      // consumes 6; trimmed to 2, its NUL replaces the first blank and the next line is untouched.
      in[length] = '\0';
      return {in, length};
    }
  }
  return read_line_slowly(stream, buffer, limit);
}

}  // namespace kalvor
