// Running a program in a folder and collecting what it writes: the
// end-to-end tests, on Linux.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "test_util.h"

namespace kalvor_test {
namespace {

// A pseudo-terminal in raw mode: what the program writes to `program`
// arrives at `reader` byte for byte.
struct Terminal {
  int reader = -1;
  int program = -1;
  std::string text;
};

void open_terminal(Terminal& terminal) {
  termios raw{};
  cfmakeraw(&raw);
  if (openpty(&terminal.reader, &terminal.program, nullptr, &raw, nullptr) !=
      0) {
    std::perror("openpty");
    std::abort();
  }
}

// Reads the terminals until the program's side of each is closed everywhere.
void read_terminals(std::array<Terminal, 2>& terminals) {
  for (Terminal& terminal : terminals) {
    if (terminal.program >= 0) close(terminal.program);
  }
  for (;;) {
    std::array<pollfd, 2> polled{};
    nfds_t count = 0;
    for (Terminal& terminal : terminals) {
      if (terminal.reader >= 0) polled[count++] = {terminal.reader, POLLIN, 0};
    }
    if (count == 0) return;
    if (poll(polled.data(), count, -1) < 0) continue;
    for (Terminal& terminal : terminals) {
      if (terminal.reader < 0) continue;
      pollfd* entry = nullptr;
      for (nfds_t i = 0; i < count; ++i) {
        if (polled[i].fd == terminal.reader) entry = &polled[i];
      }
      if (entry == nullptr || entry->revents == 0) continue;
      std::array<char, 4096> bytes;
      const ssize_t n = read(terminal.reader, bytes.data(), bytes.size());
      if (n > 0) {
        terminal.text.append(bytes.data(), static_cast<std::size_t>(n));
      } else {
        // The end, which a terminal reports as EIO.
        close(terminal.reader);
        terminal.reader = -1;
      }
    }
  }
}

void set_locale(const std::string& assignments) {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) unsetenv(name);
  std::istringstream words(assignments);
  for (std::string word; words >> word;) {
    const std::size_t equals = word.find('=');
    setenv(word.substr(0, equals).c_str(), word.substr(equals + 1).c_str(), 1);
  }
}

}  // namespace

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
  std::array<Terminal, 2> terminals;  // of standard output and error
  if (options.stdout_terminal) open_terminal(terminals[0]);
  if (options.stderr_terminal) open_terminal(terminals[1]);

  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(terminals[0].program >= 0 ? terminals[0].program : out, 1);
    dup2(terminals[1].program >= 0 ? terminals[1].program : err, 2);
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
    if (options.locale.has_value()) set_locale(*options.locale);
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
  read_terminals(terminals);
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.exit_code =
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + result.signal;
  if (options.stdout_path.empty()) result.out = file_text(out_path);
  result.err = file_text(err_path);
  if (options.stdout_terminal) result.out = terminals[0].text;
  if (options.stderr_terminal) result.err = terminals[1].text;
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
