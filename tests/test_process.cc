// Running a program in a folder and collecting what it writes: the
// end-to-end tests, on Linux.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "test_util.h"

namespace kalvor_test {
RunResult run_program(const std::string& program, const std::string& dir,
                      const std::vector<std::string>& args,
                      const RunOptions& options) {
  TempDir capture;
  const std::string out_path = options.stdout_path.empty()
                                   ? capture.path("stdout")
                                   : options.stdout_path;
  const std::string err_path = capture.path("stderr");
  std::vector<std::string> command;
  if (options.as_nobody) {
    command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  command.push_back(program);
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    // A pipe whose reading end is closed below, with the tests' own files,
    // before the program starts.
    int pipe_ends[2];
    if (options.stdout_reader_gone &&
        (pipe(pipe_ends) != 0 || dup2(pipe_ends[1], 1) != 1)) {
      _exit(127);
    }
    if (options.stderr_reader_gone &&
        (pipe(pipe_ends) != 0 || dup2(pipe_ends[1], 2) != 2)) {
      _exit(127);
    }
    // Nothing else of the tests' own reaches the program: a file a test
    // holds open stays the test's.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    if (options.close_stdout) close(1);
    if (options.sigpipe_ignored) signal(SIGPIPE, SIG_IGN);
    setenv("TZ", options.tz.c_str(), 1);
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    if (!options.fake_time.empty()) {
      if (*LIBFAKETIME == '\0') {
        std::fputs("no libfaketime to fix the clock with\n", stderr);
        _exit(127);
      }
      // The library itself, not its wrapper: the wrapper names a semaphore
      // after its process id and leaves it behind when it is killed, so that
      // a later process of the same id fails to start.
      setenv("LD_PRELOAD", LIBFAKETIME, 1);
      setenv("FAKETIME", ("@" + options.fake_time).c_str(), 1);
      // The files' times stay true, so that wine finds its prefix as it
      // left it.
      setenv("NO_FAKE_STAT", "1", 1);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.exit_code =
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + result.signal;
  if (options.stdout_path.empty()) result.out = file_text(out_path);
  result.err = file_text(err_path);
  return result;
}

RunOptions at(const char* time) {
  RunOptions options;
  options.fake_time = time;
  return options;
}

RunResult run_shell(const std::string& dir, const std::string& command,
                    const RunOptions& options) {
  return run_program("bash", dir, {"-c", command}, options);
}

std::string kalvor_command(const std::vector<std::string>& args) {
  std::string command = quoted(program_under_test().path);
  for (const std::string& arg : args) command += " " + quoted(arg);
  return command;
}

std::string sqlite_sum(const std::string& dir, const std::string& file,
                       const std::string& column) {
  return run_shell(dir, "sqlite3 :memory: -cmd " +
                            quoted(".import --csv " + file + " calls") + " " +
                            quoted("SELECT sum(" + column + ") FROM calls"))
      .out;
}

RunResult run_kalvor(const std::string& dir,
                     const std::vector<std::string>& args,
                     const RunOptions& options) {
  return run_program(program_under_test().path, dir, args, options);
}

}  // namespace kalvor_test
