// The least that a reader of a log line by line does: reads the file 64 KiB
// at a time, finds the end of each line with the same 64-byte marks as the
// program's line reader and looks at one byte of it, at a fixed column.
// Nothing is priced, kept or printed but two counts at the end. The
// benchmark times it beside `wc -l` to show what a scan of the lines alone
// costs on this machine.
//
//   bench_line_walk LOG COLUMN
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/file_access.h"

constexpr std::size_t kBufferSize = kalvor::Stream::kBufferSize;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: bench_line_walk LOG COLUMN\n", stderr);
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  const auto column = static_cast<std::size_t>(std::atoi(argv[2]));
  static std::array<char, kBufferSize + 128> buffer{};
  std::size_t kept = 0;  // bytes of an unfinished line at the buffer's start
  long lines = 0;
  long hits = 0;
  for (;;) {
    const ssize_t n = read(fd, buffer.data() + kept, kBufferSize - kept);
    if (n <= 0) break;
    const std::size_t end = kept + static_cast<std::size_t>(n);
    std::size_t begin = 0;
    std::size_t marks_at = static_cast<std::size_t>(-1);
    std::uint64_t marks = 0;
    for (std::size_t at = begin; at < end;) {
      if (at < marks_at || at >= marks_at + 64) {
        marks_at = at - at % 64;
        marks = kalvor::dropped_marks(buffer.data() + marks_at);
      }
      const std::uint64_t ahead = marks >> (at - marks_at);
      if (ahead == 0) {
        at = marks_at + 64;
        continue;
      }
      std::size_t stop = at + static_cast<std::size_t>(std::countr_zero(ahead));
      if (buffer[stop] == '\r' && buffer[stop + 1] == '\n') ++stop;
      if (stop >= end) break;
      at = stop + 1;
      if (buffer[stop] != '\n') continue;
      ++lines;
      if (stop - begin > column && buffer[begin + column] == 'C') ++hits;
      begin = at;
    }
    kept = end - begin;
    if (kept == kBufferSize) kept = 0;  // a line longer than the buffer
    std::memmove(buffer.data(), buffer.data() + begin, kept);
  }
  close(fd);
  std::printf("%ld lines, %ld with 'C' at column %zu\n", lines, hits, column);
  return 0;
}
