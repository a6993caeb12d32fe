// The platform on Linux and other POSIX systems, and in WebAssembly through
// emscripten's POSIX layer: the sharing modes are advisory flock locks (which
// emscripten grants without holding), and the clock of WebAssembly is the
// script's, since its time_t has 32 bits.
#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/platform.h"
#include "common/text.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace kalvor {
namespace {

using PathBuffer = std::array<char, PATH_MAX>;

// 128 + 13: what a shell reports for a program that a closed pipe ended.
constexpr int kClosedPipe = 141;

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

#if defined(__EMSCRIPTEN__)
// Under node: whether the stream `fd` is a terminal (asked of the
// descriptor, so that node makes no stream of its own of it) and the first
// of LC_ALL, LC_CTYPE and LANG that is set names UTF-8. The page has no
// terminal.
// clang-format off
EM_JS(int, script_terminal_shows_utf8, (int fd), {
  if (typeof process !== "object" || !process.versions ||
      !process.versions.node || !require("tty").isatty(fd)) {
    return 0;
  }
  const env = process.env;
  const name = (env.LC_ALL || env.LC_CTYPE || env.LANG || "").toLowerCase();
  return name.includes("utf-8") || name.includes("utf8") ? 1 : 0;
});
// clang-format on

EM_JS(double, script_clock_seconds, (),
      { return Math.floor(Date.now() / 1000); });
EM_JS(void, script_local_date, (double seconds, int* out), {
  const date = new Date(seconds * 1000);
  HEAP32[out >> 2] = date.getDate();
  HEAP32[(out >> 2) + 1] = date.getMonth() + 1;
  HEAP32[(out >> 2) + 2] = date.getFullYear();
});
#else
// Whether `name`, a character set or a locale, names UTF-8: "UTF-8" or
// "utf8" in any letter case.
bool names_utf8(const char* name) {
  for (const char* p = name; *p != '\0'; ++p) {
    if (ascii_lower(p[0]) == 'u' && ascii_lower(p[1]) == 't' &&
        ascii_lower(p[2]) == 'f' && p[p[3] == '-' ? 4 : 3] == '8') {
      return true;
    }
  }
  return false;
}
#endif

}  // namespace

OpenResult open_file(const char* name, const FileMode& mode, int& fd) {
  int flags = mode.read && mode.write ? O_RDWR
              : mode.write            ? O_WRONLY
                                      : O_RDONLY;
  if (mode.create) flags |= O_CREAT;
  if (mode.append) flags |= O_APPEND;
  int opened = ::open(name, flags, 0666);
  if (opened < 0 && errno == ENOENT && !mode.create) {
    PathBuffer found;
    if (find_ignoring_case(name, found)) opened = ::open(found.data(), flags);
  }
  if (opened < 0) {
    return errno == EACCES || errno == EPERM ? OpenResult::kRefused
                                             : OpenResult::kFailed;
  }
  struct stat status;
  if (fstat(opened, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(opened);
    return OpenResult::kFailed;
  }
  const int lock = mode.sharing == Sharing::kDenyWrite ? LOCK_SH
                   : mode.sharing == Sharing::kDenyAll ? LOCK_EX
                                                       : 0;
  // A file system without flock support gets no lock rather than no file.
  if (lock != 0 && flock(opened, lock | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(opened);
    return OpenResult::kRefused;
  }
  if (mode.truncate && ftruncate(opened, 0) != 0) {
    ::close(opened);
    return OpenResult::kFailed;
  }
  fd = opened;
  return OpenResult::kOpened;
}

SlashArgument slash_argument(const char* argument) {
  struct stat status;
  return stat(argument, &status) == 0 ? SlashArgument::kExistingPath
                                      : SlashArgument::kMissingPath;
}

const char* configuration_guide() { return "siehe man kalvor, FILES"; }

std::ptrdiff_t read_file(int fd, char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

bool write_file(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void close_file(int fd) { ::close(fd); }

void pause_before_retry() {
  const timespec pause = {0, 20L * 1000 * 1000};
  nanosleep(&pause, nullptr);
}

#if defined(__EMSCRIPTEN__)
std::int64_t clock_seconds() {
  return static_cast<std::int64_t>(script_clock_seconds());
}

CallDate local_date(std::int64_t seconds) {
  std::array<int, 3> date{};
  script_local_date(static_cast<double>(seconds), date.data());
  return {static_cast<std::int16_t>(date[0]),
          static_cast<std::int16_t>(date[1]),
          static_cast<std::int16_t>(date[2])};
}
#else
std::int64_t clock_seconds() { return std::time(nullptr); }

CallDate local_date(std::int64_t seconds) {
  const auto now = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&now, &local);
  return {static_cast<std::int16_t>(local.tm_mday),
          static_cast<std::int16_t>(local.tm_mon + 1),
          static_cast<std::int16_t>(local.tm_year + 1900)};
}
#endif

void prepare_standard_streams() { std::signal(SIGPIPE, SIG_DFL); }

// The program has one thread, so the stream's lock is not taken where the C
// library lets it be left. On Linux a closed pipe's signal ends the program
// before a write returns; where none comes (node), the program ends as the
// signal would end it.
void write_stream(std::FILE* stream, const char* bytes, std::size_t size) {
#if defined(__GLIBC__)
  const std::size_t written = fwrite_unlocked(bytes, 1, size, stream);
#else
  const std::size_t written = std::fwrite(bytes, 1, size, stream);
#endif
  if (written != size && errno == EPIPE) _exit(kClosedPipe);
}

bool flush_stream(std::FILE* stream) {
  if (std::fflush(stream) == 0) return true;
  if (errno == EPIPE) _exit(kClosedPipe);
  return false;
}

void console_text_is_utf8() {}

#if defined(__EMSCRIPTEN__)
bool terminal_shows_utf8(std::FILE* stream) {
  return script_terminal_shows_utf8(fileno(stream)) != 0;
}
#else
bool terminal_shows_utf8(std::FILE* stream) {
  if (isatty(fileno(stream)) == 0) return false;
  // LC_CTYPE alone is set from the environment, and put back at once: the
  // program runs in the C locale, so that nothing else it does, such as
  // printf's numbers, depends on the user's.
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const bool utf8 = names_utf8(nl_langinfo(CODESET));
    std::setlocale(LC_CTYPE, "C");
    return utf8;
  }
  // A locale that is not built: the variable that names it, in the order in
  // which the C library looks.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return names_utf8(value);
  }
  return false;
}
#endif

char** program_arguments(int, char** argv) { return argv; }

std::string_view shown_name(const char* name, bool) { return name; }

}  // namespace kalvor
