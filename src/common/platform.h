// What differs between the systems the program runs on, behind one small
// interface: files opened with the DOS sharing modes and found regardless of
// letter case, what an argument that begins with "/" is, the clock and the
// local date, and the two output streams. Each system has a source of its
// own, which the build picks; no other code asks where it runs.
#ifndef KALVOR_COMMON_PLATFORM_H_
#define KALVOR_COMMON_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "common/types.h"

namespace kalvor {

enum class OpenResult {
  kOpened,
  kRefused,  // a conflicting share or a permission refusal: worth a retry
  kFailed,   // anything else: missing, a folder, bad name
};

// Who else may use a file while it is open, as the DOS sharing modes have it.
enum class Sharing : std::uint8_t {
  kCompatible,  // nothing asked for
  kDenyWrite,   // others may read it too
  kDenyAll,     // nobody else
};

struct FileMode {
  bool read = false;
  bool write = false;
  bool create = false;    // made when it is missing
  bool truncate = false;  // emptied once it is held, so a reader is never cut
  bool append = false;
  Sharing sharing = Sharing::kCompatible;
};

// Opens `name` as `mode` asks, its bytes as they stand, and sets `fd`. A name
// that is missing, opened without `create`, is looked for in its folder
// regardless of ASCII letter case: the first match in byte order. A folder
// is not opened.
OpenResult open_file(const char* name, const FileMode& mode, int& fd);

// What an argument that begins with "/" and has another "/" after its first
// character is. Where "/" begins a path (POSIX, node) it is a path: of a file
// or folder that exists as stat sees it (a link followed, letter case
// counting), or of nothing. On Windows, where "/" begins a switch, a switch.
enum class SlashArgument { kSwitch, kExistingPath, kMissingPath };
SlashArgument slash_argument(const char* argument);

// Where a user reads what kalvor.cfg holds, as a hint says it in code page
// 437: the manual page, or on Windows the LIESMICH and an example. A static
// string.
const char* configuration_guide();

// Up to `size` bytes into `data`: how many, 0 at the end, -1 on an error.
std::ptrdiff_t read_file(int fd, char* data, std::size_t size);

// All `size` bytes; false when a write fails.
bool write_file(int fd, const char* data, std::size_t size);

void close_file(int fd);

// The pause between two attempts to open a refused file: 20 ms.
void pause_before_retry();

// Seconds since 1 January 1970 UTC on the system's clock.
std::int64_t clock_seconds();

// The date in the system's time zone at `seconds` since 1970.
CallDate local_date(std::int64_t seconds);

// Sets up standard output and standard error to take the program's bytes as
// they stand, and a closed pipe to end the program quietly.
void prepare_standard_streams();

// Writes `size` bytes to `stream`. Where the stream is a console (Windows),
// they are shown as the characters they stand for, in code page 437 or,
// after console_text_is_utf8(), UTF-8, whatever the console's own code page;
// elsewhere they go out as they stand. Where a closed pipe raises no signal
// (Windows, node), a write to standard output or standard error that finds
// its reader gone ends the program at once and quietly with exit code 141,
// as the signal does.
void write_stream(std::FILE* stream, const char* bytes, std::size_t size);

// Writes out what the C library holds of `stream`; false when that fails. A
// closed pipe ends the program as it ends write_stream.
bool flush_stream(std::FILE* stream);
void console_text_is_utf8();

// Whether the program's text goes to `stream` best in UTF-8: where it is a
// terminal whose locale's character set is UTF-8. On POSIX that is the
// character set of LC_CTYPE as the environment sets it; where that locale is
// not built, the first of LC_ALL, LC_CTYPE and LANG that is set names UTF-8
// ("UTF-8" or "utf8" in any letter case). Under node the environment alone
// decides, for a stream that node finds a terminal; the page and a Windows
// console, which shows the characters either way, never.
bool terminal_shows_utf8(std::FILE* stream);

// The program's arguments, as the system gives them: the bytes of `argv`, or
// on Windows the UTF-8 of the command line's UTF-16, so that any name the
// user can type opens. Valid while the program runs.
char** program_arguments(int argc, char** argv);

// A file name as the user gave it, as a message shows it: in UTF-8 when
// `utf8`, else in code page 437 where names reach the program as UTF-8
// (Windows), and everywhere else as it stands. Valid until the next call.
std::string_view shown_name(const char* name, bool utf8);

}  // namespace kalvor

#endif  // KALVOR_COMMON_PLATFORM_H_
