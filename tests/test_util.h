// Helpers of the tests: a temporary folder with files, running the built
// program in it, and a hex dump for failures.
#ifndef KALVOR_TESTS_TEST_UTIL_H_
#define KALVOR_TESTS_TEST_UTIL_H_

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fon_writer.h"

namespace kalvor_test {

// A fresh folder under $TMPDIR, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string path(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;

 private:
  std::string path_;
};

struct RunResult {
  std::string out;
  std::string err;
  int exit_code = -1;  // 128 + signal when killed by one
  int signal = 0;      // the signal that ended it; 0 when it exited
};

struct RunOptions {
  std::string fake_time;  // local start time of the clock; empty: the real one
  std::string tz = "Europe/Berlin";
  bool as_nobody = false;   // run as user and group 65534 with setpriv
  std::string stdout_path;  // where standard output goes instead of a file
  bool close_stdout = false;
  bool stdout_reader_gone = false;  // standard output a pipe nobody reads
  bool stderr_reader_gone = false;  // standard error likewise
  bool sigpipe_ignored = false;     // started with the signal ignored
  // Standard output or standard error a terminal of its own (a raw
  // pseudo-terminal, which adds no carriage return), whose bytes are the
  // result's.
  bool stdout_terminal = false;
  bool stderr_terminal = false;
  // The locale's variables for the program: LC_ALL, LC_CTYPE and LANG
  // unset, then these assignments made, such as "LC_ALL=C LANG=C.UTF-8";
  // none given: those of the tests.
  std::optional<std::string> locale;
};

// Runs on the clock of Berlin (the default zone) starting at `time`.
RunOptions at(const char* time);

// The bytes of the file at `path`; empty when there is none.
std::string file_text(const std::string& path);

// The folder of an example, built with its phone directory.
std::string example(const std::string& name);

// Where the program under test runs: the program this build made, on Linux,
// or the one that KALVOR_UNDER_TEST names as PLATFORM:PATH, such as
// "wasm:/src/build-wasm/kalvor" for the launcher of the WebAssembly build or
// "windows:/src/build-windows/kalvor" for that of kalvor.exe under wine.
enum class Platform { kLinux, kWasm, kWindows };
struct ProgramUnderTest {
  Platform platform;
  std::string path;
};
const ProgramUnderTest& program_under_test();

// Copies the program under test whole into `folder`, which it makes: the
// program itself, or a launcher with the program it runs beside it. Every
// user may enter the folder and run the copy. Returns the copy's path.
std::string copy_program_under_test(const std::string& folder);

// Whether the program under test runs on `platform`; a test that it cannot
// meet there skips itself with the reason.
inline bool runs_on(Platform platform) {
  return program_under_test().platform == platform;
}

// The processes of the end-to-end tests, on Linux (test_process.cc).

// Runs `program` with `args` in `dir` and collects its output.
RunResult run_program(const std::string& program, const std::string& dir,
                      const std::vector<std::string>& args,
                      const RunOptions& options = {});
RunResult run_kalvor(const std::string& dir,
                     const std::vector<std::string>& args,
                     const RunOptions& options = {});

// `word` in single quotes for the shell.
std::string quoted(const std::string& word);

// Runs `command` in bash in `dir`.
RunResult run_shell(const std::string& dir, const std::string& command,
                    const RunOptions& options = {});

// The command line that runs the program under test with `args`, quoted.
std::string kalvor_command(const std::vector<std::string>& args);

// The sum of a column of the CSV in `file` (in `dir`), as sqlite3 adds it up,
// with its line feed.
std::string sqlite_sum(const std::string& dir, const std::string& file,
                       const std::string& column);

// Another open of `path`, as a second program holds it: shared with other
// readers, or held whole, for `milliseconds` or until it is destroyed. The
// file is open once the constructor returns.
class HeldFile {
 public:
  enum Share { kReading, kWhole };
  HeldFile(const std::string& path, Share share, int milliseconds);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool opened_ = false;
  bool released_ = false;
  std::thread holder_;
};

// The local time zone of this process set to `zone` (such as
// "Europe/Berlin") while it lives, where the C library reads it from TZ;
// elsewhere the system's zone, which the tests' runner sets.
class LocalZone {
 public:
  explicit LocalZone(const char* zone);
  ~LocalZone();
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;

 private:
  std::string saved_;
  bool had_ = false;
};

// The lines of `list`, each ended with a line feed.
std::string lines(const std::vector<std::string>& list);

// The report, given the value column of each month line (January first) and
// the lines after the months.
std::string report(const std::vector<std::string>& months,
                   const std::vector<std::string>& rest);
inline const std::string kZero = "     0 = DM    0.00";
// The report of a run that priced nothing.
std::string empty_report();

// The hints on the tariff after the output, of `calls` ("1 Verbindung",
// "12 Verbindungen"): the report's tariff from 1996 on, and the prices of
// January 1999 from April 1999 on, in UTF-8 or code page 437.
std::string report_tariff_hint(const std::string& calls);
std::string january_1999_hint(const std::string& calls, bool utf8 = true);

// One logged call: "yy-mm-dd", start and end "hh:mm:ss", the station.
struct Call {
  const char* date;
  const char* start;
  const char* end;
  const char* station;
};

// The usage log of `calls` as Telix writes it, in English or German, and as
// Telemate writes it.
std::string telix_log(const std::vector<Call>& calls, bool german);
std::string telemate_log(const std::vector<Call>& calls);

// Writes a run of the terminal program `dialect` ("TELIX", "TELIXDEUTSCH" or
// "TELEMATE") into `dir`: kalvor.cfg with `zones` after its #TERMPROG
// section, the phone directory of `stations`, and the usage log of `calls`.
void write_dialect_run(const TempDir& dir, const std::string& dialect,
                       const std::string& zones,
                       const std::vector<fonwrite::Station>& stations,
                       const std::vector<Call>& calls);

// The hint after "Error opening 'kalvor.cfg'" as the program under test
// writes it, and the one after "Kein Terminalprogramm definiert!".
std::string configuration_hint();
inline const std::string kProgramHint =
    "Hinweis: unter einer Zeile #TERMPROG steht allein TELIX, TELIXDEUTSCH "
    "oder TELEMATE\n";

// Offset, hex and printable bytes, 16 a line.
std::string hex_dump(const std::string& bytes);

}  // namespace kalvor_test

#endif  // KALVOR_TESTS_TEST_UTIL_H_
