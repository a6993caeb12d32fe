// Helpers of the tests: a temporary folder with files, running the built
// program in it, and a hex dump for failures.
#ifndef KALVOR_TESTS_TEST_UTIL_H_
#define KALVOR_TESTS_TEST_UTIL_H_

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
  std::string run_as;     // user name for setpriv; empty runs as is
  std::string stdout_path;  // where standard output goes instead of a file
};

// Runs `program` with `args` in `dir` and collects its output.
RunResult run_program(const std::string& program, const std::string& dir,
                      const std::vector<std::string>& args,
                      const RunOptions& options = {});
RunResult run_kalvor(const std::string& dir,
                     const std::vector<std::string>& args,
                     const RunOptions& options = {});

// Offset, hex and printable bytes, 16 a line.
std::string hex_dump(const std::string& bytes);

}  // namespace kalvor_test

#endif  // KALVOR_TESTS_TEST_UTIL_H_
