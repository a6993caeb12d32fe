// DOS-style file access over POSIX descriptors: sharing modes are advisory
// flock locks; in text mode a block read ends at a Ctrl-Z, and the readers
// pass over carriage returns.
#include "common/file_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/text.h"
#include "common/types.h"

namespace kalvor {
namespace {

constexpr char kCtrlZ = 0x1A;
// A refused open is tried kRetries more times, kRetryPauseNs apart: about a
// second in all, so a lock that is never released cannot hang the program.
constexpr int kRetries = 50;
constexpr long kRetryPauseNs = 20L * 1000 * 1000;

struct OpenMode {
  const char* mode;
  int flags;
  bool text;
  int lock;  // 0: none requested (DOS compatibility mode)
};

constexpr OpenMode kOpenModes[] = {
    {"w", O_WRONLY | O_CREAT | O_TRUNC, false, LOCK_EX},
    {"wb", O_WRONLY | O_CREAT | O_TRUNC, false, LOCK_EX},
    {"wt", O_WRONLY | O_CREAT | O_TRUNC, true, LOCK_EX},
    {"r", O_RDONLY, false, LOCK_SH},
    {"rb", O_RDONLY, false, LOCK_SH},
    {"rt", O_RDONLY, true, LOCK_SH},
    {"r+", O_RDWR, false, LOCK_EX},
    {"rb+", O_RDWR, false, LOCK_EX},
    {"a", O_WRONLY | O_CREAT | O_APPEND, false, LOCK_EX},
};
constexpr OpenMode kOtherMode = {"", O_RDONLY, true, 0};

const OpenMode& find_mode(const char* mode) {
  for (const OpenMode& m : kOpenModes) {
    if (std::strcmp(m.mode, mode) == 0) return m;
  }
  return kOtherMode;
}

using PathBuffer = std::array<char, PATH_MAX>;

// Finds the entry of name's folder whose name equals name's last component
// without regard to ASCII case; the first in byte order when there are
// several. Writes the folder and that entry into `found`.
bool find_ignoring_case(const char* name, PathBuffer& found) {
  const char* slash = std::strrchr(name, '/');
  const char* base = slash != nullptr ? slash + 1 : name;
  const std::size_t folder_length = static_cast<std::size_t>(base - name);
  if (*base == '\0' || folder_length >= found.size()) return false;
  std::memcpy(found.data(), name, folder_length);
  found[folder_length] = '\0';
  DIR* folder = opendir(folder_length > 0 ? found.data() : ".");
  if (folder == nullptr) return false;
  bool any = false;
  while (const dirent* entry = readdir(folder)) {
    const std::size_t length = std::strlen(entry->d_name);
    if (!equal_ignoring_case(entry->d_name, base) ||
        folder_length + length >= found.size()) {
      continue;
    }
    char* slot = found.data() + folder_length;
    if (!any || std::strcmp(entry->d_name, slot) < 0) {
      std::memcpy(slot, entry->d_name, length + 1);
      any = true;
    }
  }
  closedir(folder);
  return any;
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

constexpr bool is_kept(unsigned char c) { return c - 0x20u < 0x60u; }

[[noreturn]] void stop_with(std::FILE* messages, const char* format,
                            const char* text) {
  std::fprintf(messages, format, text);
  std::fputs("EXIT!\n", messages);
  exit_program(255);
}

}  // namespace

OpenResult Stream::open(const char* name, const char* mode) {
  close();
  const OpenMode& m = find_mode(mode);
  int fd = ::open(name, m.flags & ~O_TRUNC, 0666);
  if (fd < 0 && errno == ENOENT && (m.flags & O_CREAT) == 0) {
    PathBuffer found;
    if (find_ignoring_case(name, found)) fd = ::open(found.data(), m.flags);
  }
  if (fd < 0) {
    return errno == EACCES || errno == EPERM ? OpenResult::kRefused
                                             : OpenResult::kFailed;
  }
  struct stat status;
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(fd);
    return OpenResult::kFailed;
  }
  // A file system without flock support gets no lock rather than no file.
  if (m.lock != 0 && flock(fd, m.lock | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    return OpenResult::kRefused;
  }
  // Emptied only once the lock is held, so a reader's file is never cut.
  if ((m.flags & O_TRUNC) != 0 && ftruncate(fd, 0) != 0) {
    ::close(fd);
    return OpenResult::kFailed;
  }
  fd_ = fd;
  text_ = m.text;
  writable_ = (m.flags & O_ACCMODE) != O_RDONLY;
  return OpenResult::kOpened;
}

void Stream::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  drained_ = eof_ = writable_ = false;
  begin_ = end_ = 0;
  marks_ = {};
}

bool Stream::fill() {
  if (begin_ < end_) return true;
  begin_ = end_ = 0;
  marks_ = {};
  while (!drained_ && fd_ >= 0) {
    const ssize_t n = ::read(fd_, buffer_.data(), kBufferSize);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      drained_ = true;
      break;
    }
    end_ = static_cast<std::size_t>(n);
    // Text ends at the first Ctrl-Z; carriage returns are dropped by the
    // readers, which see them first.
    if (const void* z =
            text_ ? std::memchr(buffer_.data(), kCtrlZ, end_) : nullptr) {
      end_ = static_cast<std::size_t>(static_cast<const char*>(z) -
                                      buffer_.data());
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
    if (!text_ || c != '\r') return static_cast<unsigned char>(c);
  }
}

std::size_t Stream::read(void* data, std::size_t size) {
  char* out = static_cast<char*>(data);
  std::size_t done = 0;
  if (text_) {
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
  if (!text_) return write_all(fd_, in, size);
  const char* const stop = in + size;
  while (in < stop) {
    const char* lf = static_cast<const char*>(
        std::memchr(in, '\n', static_cast<std::size_t>(stop - in)));
    const char* run_end = lf != nullptr ? lf : stop;
    if (!write_all(fd_, in, static_cast<std::size_t>(run_end - in))) {
      return false;
    }
    if (lf != nullptr && !write_all(fd_, "\r\n", 2)) return false;
    in = run_end + (lf != nullptr ? 1 : 0);
  }
  return true;
}

void open_shared(Stream& stream, const char* name, const char* mode,
                 std::FILE* messages) {
  for (int attempt = 0;; ++attempt) {
    const OpenResult result = stream.open(name, mode);
    if (result == OpenResult::kOpened) return;
    if (result == OpenResult::kFailed || attempt == kRetries) break;
    const timespec pause = {0, kRetryPauseNs};
    nanosleep(&pause, nullptr);
  }
  stop_with(messages, "Error opening '%s'\n", name);
}

void fatal_exit(const char* message, std::FILE* messages) {
  stop_with(messages, "%s\n", message);
}

void exit_program(int code) {
  std::fflush(stderr);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fputs("kalvor: Die Standardausgabe konnte nicht geschrieben werden.\n",
               stderr);
    code = 255;
  }
  std::exit(code);
}

std::size_t read_line(Stream& stream, char* buffer, std::int16_t max) {
  const LineText line = read_line_in_place(stream, buffer, max);
  if (line.text != buffer) std::memcpy(buffer, line.text, line.length + 1);
  return line.length;
}

[[gnu::noinline]] LineText read_line_slowly(Stream& stream, char* buffer,
                                            std::size_t limit) {
  char* out = buffer;
  std::size_t counted = 0;  // characters counted toward the limit
  for (;;) {
    if (stream.eof_) break;
    if (!stream.fill()) {
      stream.eof_ = true;  // the end indication is consumed, not counted
      break;
    }
    const auto c = static_cast<unsigned char>(stream.buffer_[stream.begin_++]);
    if (stream.text_ && c == '\r') continue;  // text mode never shows it
    if (c == '\n' || counted == limit) break;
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
    if (line.consumed != 0) {
      char* const in = stream.buffer_.data() + stream.begin_;
      stream.begin_ += line.consumed;
      std::size_t length = line.length;
      while (length > 0 && in[length - 1] == ' ') --length;
      in[length] = '\0';
      return {in, length};
    }
  }
  return read_line_slowly(stream, buffer, limit);
}

}  // namespace kalvor
