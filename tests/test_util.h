// Helpers of the tests: a temporary folder with files, running the built
// program in it, and a hex dump for failures.
#ifndef KALVOR_TESTS_TEST_UTIL_H_
#define KALVOR_TESTS_TEST_UTIL_H_

#include <sys/types.h>

#include <string>
#include <vector>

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
};

struct RunOptions {
  std::string fake_time;  // faketime's start time; empty runs on the clock
  std::string tz = "Europe/Berlin";
  bool as_nobody = false;   // run as user and group 65534 with setpriv
  std::string stdout_path;  // where standard output goes instead of a file
  bool close_stdout = false;
};

// Runs on the clock of Berlin (the default zone) starting at `time`.
RunOptions at(const char* time);

// The folder of an example, built with its phone directory.
std::string example(const std::string& name);

// Runs `program` with `args` in `dir` and collects its output.
RunResult run_program(const std::string& program, const std::string& dir,
                      const std::vector<std::string>& args,
                      const RunOptions& options = {});
RunResult run_kalvor(const std::string& dir,
                     const std::vector<std::string>& args,
                     const RunOptions& options = {});

// A second process that holds a flock (LOCK_SH or LOCK_EX) on `path` for
// `milliseconds`; returns once the lock is held.
pid_t hold_lock(const std::string& path, int operation, int milliseconds);

// The lines of `list`, each ended with a line feed.
std::string lines(const std::vector<std::string>& list);

// The report, given the value column of each month line (January first) and
// the lines after the months.
std::string report(const std::vector<std::string>& months,
                   const std::vector<std::string>& rest);
inline const std::string kZero = "     0 = DM    0.00";
// The report of a run that priced nothing.
std::string empty_report();

// Offset, hex and printable bytes, 16 a line.
std::string hex_dump(const std::string& bytes);

}  // namespace kalvor_test

#endif  // KALVOR_TESTS_TEST_UTIL_H_
