// Hands a fuzz input to the readers as a real file: a memory file opened by
// name through the file layer.
#ifndef KALVOR_FUZZ_FUZZ_INPUT_H_
#define KALVOR_FUZZ_FUZZ_INPUT_H_

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/file_access.h"

namespace kalvor_fuzz {

// Opens `size` bytes of `data` as a file in `mode`.
inline void open_input(kalvor::Stream& stream, const std::uint8_t* data,
                       std::size_t size, const char* mode) {
  const int fd = memfd_create("fuzz-input", 0);
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  const std::string name = "/proc/self/fd/" + std::to_string(fd);
  if (stream.open(name.c_str(), mode) != kalvor::OpenResult::kOpened) {
    std::abort();
  }
  close(fd);
}

#define FUZZ_CHECK(condition)                                                  \
  do {                                                                         \
    if (!(condition)) {                                                        \
      std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, \
                   __LINE__);                                                  \
      std::abort();                                                            \
    }                                                                          \
  } while (0)

}  // namespace kalvor_fuzz

#endif  // KALVOR_FUZZ_FUZZ_INPUT_H_
