// Temporary folders and child processes for the tests.
#include "test_util.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kalvor_test {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr ? base : "/tmp") + "/kalvor-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
  chmod(path_.c_str(), 0755);  // reachable by an unprivileged user too
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& content) const {
  std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
  out << content;
}

std::string TempDir::read(const std::string& name) const {
  return slurp(path(name));
}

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
    if (options.close_stdout) close(1);
    setenv("TZ", options.tz.c_str(), 1);
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    if (!options.fake_time.empty()) {
      // The library itself, not its wrapper: the wrapper names a semaphore
      // after its process id and leaves it behind when it is killed, so that
      // a later process of the same id fails to start.
      setenv("LD_PRELOAD", LIBFAKETIME, 1);
      setenv("FAKETIME", ("@" + options.fake_time).c_str(), 1);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result;
  result.exit_code =
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (options.stdout_path.empty()) result.out = slurp(out_path);
  result.err = slurp(err_path);
  return result;
}

RunOptions at(const char* time) {
  RunOptions options;
  options.fake_time = time;
  return options;
}

std::string example(const std::string& name) {
  return std::string(EXAMPLES_DIR) + "/" + name;
}

std::string quoted(const std::string& word) {
  std::string text = "'";
  for (char c : word) {
    text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return text + "'";
}

RunResult run_shell(const std::string& dir, const std::string& command,
                    const RunOptions& options) {
  return run_program("bash", dir, {"-c", command}, options);
}

const ProgramUnderTest& program_under_test() {
  static const ProgramUnderTest program = [] {
    const char* setting = std::getenv("KALVOR_UNDER_TEST");
    if (setting == nullptr || *setting == '\0') {
      return ProgramUnderTest{Platform::kLinux, KALVOR_BINARY};
    }
    const std::string text = setting;
    const std::size_t colon = text.find(':');
    const std::string platform = text.substr(0, colon);
    if (colon == std::string::npos || (platform != "linux" && platform != "wasm")) {
      std::fprintf(stderr, "KALVOR_UNDER_TEST: not PLATFORM:PATH: %s\n",
                   setting);
      std::abort();
    }
    return ProgramUnderTest{
        platform == "wasm" ? Platform::kWasm : Platform::kLinux,
        text.substr(colon + 1)};
  }();
  return program;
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

std::string telix_log(const std::vector<Call>& calls, bool german) {
  std::string log;
  for (const Call& c : calls) {
    const std::string stamp = std::string(c.date) + "  ";
    log += stamp + c.start +
           (german ? "  Verbunden mit    " : "  Connected with   ") +
           c.station + "\r\n";
    log += stamp + c.start + "  CONNECT 14400\r\n";
    log += stamp + c.end +
           (german ? "  Vergangene          " : "  Elapsed             ") +
           "00:30:00\r\n";
  }
  return log;
}

std::string telemate_log(const std::vector<Call>& calls) {
  std::string log;
  for (const Call& c : calls) {
    const std::string date = std::string(c.date).substr(3, 2) + "-" +
                             std::string(c.date).substr(6, 2) + "-" +
                             std::string(c.date).substr(0, 2);
    log += std::string(c.start) + " " + date + "  Online\r\n";
    log += std::string(c.start) + " " + date + "  Connect to " + c.station +
           "\r\n";
    log += std::string(c.end) + " " + date + "  Offline\r\n";
  }
  return log;
}

void write_dialect_run(const TempDir& dir, const std::string& dialect,
                       const std::string& zones,
                       const std::vector<fonwrite::Station>& stations,
                       const std::vector<Call>& calls) {
  const bool telemate = dialect == "TELEMATE";
  dir.write("kalvor.cfg", "#TERMPROG\n" + dialect + "\n" + zones);
  dir.write(telemate ? "tm.fon" : "telix.fon",
            fonwrite::encode(telemate ? fonwrite::Format::kTelemate
                                      : fonwrite::Format::kTelix,
                             stations));
  dir.write(telemate ? "tm.use" : "telix.use",
            telemate ? telemate_log(calls)
                     : telix_log(calls, dialect == "TELIXDEUTSCH"));
}

RunResult run_kalvor(const std::string& dir,
                     const std::vector<std::string>& args,
                     const RunOptions& options) {
  return run_program(program_under_test().path, dir, args, options);
}

pid_t hold_lock(const std::string& path, int operation, int milliseconds) {
  int ready[2];
  if (pipe(ready) != 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0 || flock(fd, operation) != 0) _exit(1);
    if (write(ready[1], "x", 1) != 1) _exit(1);
    usleep(static_cast<useconds_t>(milliseconds) * 1000);
    _exit(0);
  }
  char signal;
  if (read(ready[0], &signal, 1) != 1) std::abort();
  close(ready[0]);
  close(ready[1]);
  return pid;
}

std::string lines(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& line : list) text += line + "\n";
  return text;
}

std::string report(const std::vector<std::string>& months,
                   const std::vector<std::string>& rest) {
  static const char* const kNames[] = {
      "Januar", "Februar", "M\x84rz",   "April",   "Mai",      "Juni",
      "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  std::string text = "\n";
  for (int i = 0; i < 12; ++i) {
    std::string name = kNames[i];
    name.resize(10, ' ');
    text += "Einheiten im " + name + months[i] + "\n";
  }
  return text + "\n" + lines(rest);
}

std::string empty_report() {
  return report(
      std::vector<std::string>(12, kZero),
      {"Einheiten total        " + kZero, "", "Einheiten gestern      " + kZero,
       "Einheiten heute        " + kZero, "Einheiten last call    " + kZero, "",
       "Einheiten d. Monat     " + kZero});
}

std::string hex_dump(const std::string& bytes) {
  std::string dump;
  char text[24];
  for (std::size_t line = 0; line < bytes.size(); line += 16) {
    std::snprintf(text, sizeof text, "%06zx ", line);
    dump += text;
    std::string shown;
    for (std::size_t i = line; i < line + 16 && i < bytes.size(); ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      std::snprintf(text, sizeof text, " %02x", c);
      dump += text;
      shown += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
    }
    dump += std::string(3 * (16 - shown.size()), ' ') + "  " + shown + "\n";
  }
  return dump;
}

}  // namespace kalvor_test
