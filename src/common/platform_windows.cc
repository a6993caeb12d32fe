// The platform on 64-bit Windows: the sharing modes are the system's own
// share modes, file names are UTF-16 to the system, the local date comes
// from Windows' time zone, and the standard streams take bytes as they
// stand, with no carriage return added.
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "common/platform.h"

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

}  // namespace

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

std::ptrdiff_t read_file(int fd, char* data, std::size_t size) {
  const unsigned count = size > 0x40000000 ? 0x40000000u
                                           : static_cast<unsigned>(size);
  return _read(fd, data, count);
}

bool write_file(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const unsigned count = size > 0x40000000 ? 0x40000000u
                                             : static_cast<unsigned>(size);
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

void prepare_standard_streams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace kalvor
