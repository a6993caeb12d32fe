// The platform on 64-bit Windows: the sharing modes are the system's own
// share modes, file names are UTF-16 to the system, the local date comes
// from Windows' time zone, and the standard streams take bytes as they
// stand, with no carriage return added.
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "common/output.h"
#include "common/platform.h"
#include "common/platform_windows.h"

namespace kalvor {
namespace {

// 100-nanosecond intervals from 1601 to 1970.
constexpr std::int64_t kUnixEpoch = 116444736000000000;

// `name` (UTF-8) as UTF-16 in `wide`; false when it does not fit or is not
// UTF-8.
bool wide_name(const char* name, std::array<wchar_t, 32768>& wide) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1,
                             wide.data(), static_cast<int>(wide.size())) > 0;
}

// 128 + 13: what a shell reports for a program that a closed pipe ended.
constexpr int kClosedPipe = 141;

// The console's text in UTF-8 rather than code page 437.
bool console_utf8 = false;

// A console that a standard stream writes to: its handle, and the UTF-8 of
// a character that the last write cut off.
struct Console {
  bool checked = false;
  HANDLE handle = nullptr;  // none when the stream is no console
  Utf8ToUtf16 text;
};
std::array<Console, 3> consoles;

Console* console_of(std::FILE* stream) {
  const int fd = _fileno(stream);
  if (fd < 1 || fd > 2) return nullptr;
  Console& console = consoles[static_cast<std::size_t>(fd)];
  if (!console.checked) {
    console.checked = true;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
      console.handle = handle;
    }
  }
  return console.handle != nullptr ? &console : nullptr;
}

// Shows `size` bytes on `console` as UTF-16, a piece at a time.
void write_console(Console& console, const char* bytes, std::size_t size) {
  std::array<wchar_t, 4096> wide;
  std::size_t used = 0;
  const auto flush = [&] {
    DWORD written = 0;
    if (used > 0) {
      WriteConsoleW(console.handle, wide.data(), static_cast<DWORD>(used),
                    &written, nullptr);
    }
    used = 0;
  };
  Utf8ToUtf16::Units units;
  for (std::size_t i = 0; i < size; ++i) {
    if (used + units.size() > wide.size()) flush();
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!console_utf8) {
      wide[used++] = static_cast<wchar_t>(character_of_cp437(byte));
      continue;
    }
    const std::size_t count = console.text.put(byte, units);
    for (std::size_t k = 0; k < count; ++k) wide[used++] = units[k];
  }
  flush();
}

}  // namespace

std::size_t Utf8ToUtf16::put(unsigned char byte, Units& units) {
  std::size_t count = 0;
  if (length_ > 0) {
    const bool continues =
        (byte & 0xC0) == 0x80 && (have_ > 1 || (byte >= low_ && byte <= high_));
    if (continues) {
      code_ = (code_ << 6) | (byte & 0x3Fu);
      if (++have_ < length_) return 0;
      length_ = 0;
      if (code_ < 0x10000) {
        units[0] = static_cast<wchar_t>(code_);
        return 1;
      }
      units[0] = static_cast<wchar_t>(0xD800 + ((code_ - 0x10000) >> 10));
      units[1] = static_cast<wchar_t>(0xDC00 + ((code_ - 0x10000) & 0x3FF));
      return 2;
    }
    units[count++] = 0xFFFD;  // a character cut short
    length_ = 0;
  }
  if (byte < 0x80) {
    units[count++] = static_cast<wchar_t>(byte);
    return count;
  }
  if (byte < 0xC2 || byte > 0xF4) {
    units[count++] = 0xFFFD;
    return count;
  }
  length_ = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
  have_ = 1;
  code_ = byte & (length_ == 4 ? 0x07u : length_ == 3 ? 0x0Fu : 0x1Fu);
  low_ = byte == 0xE0 ? 0xA0 : byte == 0xF0 ? 0x90 : 0x80;
  high_ = byte == 0xED ? 0x9F : byte == 0xF4 ? 0x8F : 0xBF;
  return count;
}

namespace {
// Whether the write that just failed found its pipe's reader gone.
bool reader_gone() {
  const DWORD error = GetLastError();
  return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ||
         error == ERROR_PIPE_NOT_CONNECTED || errno == EPIPE;
}
}  // namespace

void write_stream(std::FILE* stream, const char* bytes, std::size_t size) {
  if (Console* console = console_of(stream)) {
    std::fflush(stream);
    write_console(*console, bytes, size);
    return;
  }
  if (std::fwrite(bytes, 1, size, stream) != size && reader_gone()) {
    _exit(kClosedPipe);
  }
}

bool flush_stream(std::FILE* stream) {
  if (std::fflush(stream) == 0) return true;
  if (reader_gone()) _exit(kClosedPipe);
  return false;
}

void console_text_is_utf8() { console_utf8 = true; }

// A console is written its characters, whatever it is told; a file or a
// pipe takes the bytes of today.
bool terminal_shows_utf8(std::FILE*) { return false; }

OpenResult open_file(const char* name, const FileMode& mode, int& fd) {
  static std::array<wchar_t, 32768> wide;
  if (!wide_name(name, wide)) return OpenResult::kFailed;
  // A folder is never a file to read; the system would refuse it as denied.
  const DWORD attributes = GetFileAttributesW(wide.data());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return OpenResult::kFailed;
  }
  int flags = _O_BINARY | _O_NOINHERIT;
  flags |= mode.read && mode.write ? _O_RDWR
           : mode.write            ? _O_WRONLY
                                   : _O_RDONLY;
  if (mode.create) flags |= _O_CREAT;
  if (mode.append) flags |= _O_APPEND;
  const int share = mode.sharing == Sharing::kDenyWrite ? _SH_DENYWR
                    : mode.sharing == Sharing::kDenyAll ? _SH_DENYRW
                                                        : _SH_DENYNO;
  int opened = -1;
  const errno_t error =
      _wsopen_s(&opened, wide.data(), flags, share, _S_IREAD | _S_IWRITE);
  if (error != 0) {
    // A file held by another program is denied, as one the user may not
    // open: both are worth the retries.
    return error == EACCES ? OpenResult::kRefused : OpenResult::kFailed;
  }
  if (mode.truncate && _chsize_s(opened, 0) != 0) {
    _close(opened);
    return OpenResult::kFailed;
  }
  fd = opened;
  return OpenResult::kOpened;
}

SlashArgument slash_argument(const char*) { return SlashArgument::kSwitch; }

const char* configuration_guide() {
  return "siehe LIESMICH und beispiele\\telix";
}

std::ptrdiff_t read_file(int fd, char* data, std::size_t size) {
  const unsigned count =
      size > 0x40000000 ? 0x40000000u : static_cast<unsigned>(size);
  return _read(fd, data, count);
}

bool write_file(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const unsigned count =
        size > 0x40000000 ? 0x40000000u : static_cast<unsigned>(size);
    const int n = _write(fd, data, count);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void close_file(int fd) { _close(fd); }

void pause_before_retry() { Sleep(20); }

std::int64_t clock_seconds() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const std::int64_t ticks =
      static_cast<std::int64_t>(
          (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) |
          now.dwLowDateTime) -
      kUnixEpoch;
  return ticks / 10000000;
}

CallDate local_date(std::int64_t seconds) {
  const auto ticks =
      static_cast<std::uint64_t>(seconds * 10000000 + kUnixEpoch);
  FILETIME utc_time = {static_cast<DWORD>(ticks),
                       static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc;
  SYSTEMTIME local;
  // The zone's present rules of summer time, as the system applies them.
  if (!FileTimeToSystemTime(&utc_time, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return {};
  }
  return {static_cast<std::int16_t>(local.wDay),
          static_cast<std::int16_t>(local.wMonth),
          static_cast<std::int16_t>(local.wYear)};
}

char** program_arguments(int argc, char** argv) {
  // At most 32767 characters a command line, each at most three bytes of
  // UTF-8 and a NUL between them.
  static std::array<char, 3 * 32768 + 16384> text;
  static std::array<char*, 16384> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr || count != argc ||
      static_cast<std::size_t>(count) >= arguments.size()) {
    if (wide != nullptr) LocalFree(wide);
    return argv;
  }
  std::size_t used = 0;
  for (int i = 0; i < count; ++i) {
    const int length = WideCharToMultiByte(
        CP_UTF8, 0, wide[i], -1, text.data() + used,
        static_cast<int>(text.size() - used), nullptr, nullptr);
    if (length <= 0) {
      LocalFree(wide);
      return argv;
    }
    arguments[static_cast<std::size_t>(i)] = text.data() + used;
    used += static_cast<std::size_t>(length);
  }
  arguments[static_cast<std::size_t>(count)] = nullptr;
  LocalFree(wide);
  return arguments.data();
}

std::string_view shown_name(const char* name, bool utf8) {
  if (utf8) return name;
  static std::array<char, 3 * 32768> shown;
  std::size_t used = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(name);
  while (*p != 0 && used < shown.size()) {
    // One character of UTF-8; a byte that begins none stands for itself.
    char32_t c = *p;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    c &= more == 3 ? 0x07u : more == 2 ? 0x0Fu : more == 1 ? 0x1Fu : 0xFFu;
    const unsigned char* next = p + 1;
    for (; more > 0 && (*next & 0xC0) == 0x80; --more, ++next) {
      c = (c << 6) | (*next & 0x3Fu);
    }
    shown[used++] = more == 0 ? cp437_of(c) : '?';
    p = next;
  }
  return {shown.data(), used};
}

void prepare_standard_streams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace kalvor
