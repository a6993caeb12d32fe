// The faults of a real machine: locked and unreadable files, folders where
// files belong, empty and broken files, a log that is none or of another
// program, and output that cannot be written.
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fon_writer.h"
#include "gtest/gtest.h"
#include "test_util.h"

namespace {

using fonwrite::Format;
using kalvor_test::empty_report;
using kalvor_test::hex_dump;
using kalvor_test::RunOptions;
using kalvor_test::RunResult;
using kalvor_test::TempDir;

const std::string kConfig = "#TERMPROG\nTELIX\n#ZONE1\n0703\n";
const std::string kLog =
    "95-05-12  18:30:00  Connected with   Mailbox Nord\r\n"
    "95-05-12  18:30:00  Baud rate 14400\r\n"
    "95-05-12  19:05:30  Elapsed             00:35:30\r\n";
const std::string kMissing = "Kein Eintrag f\x81r: 'Mailbox Nord'\n";

void write_run(const TempDir& dir) {
  dir.write("kalvor.cfg", kConfig);
  dir.write("telix.fon", fonwrite::encode(Format::kTelix,
                                          {{"Mailbox Nord", "0703 112345"}}));
  dir.write("telix.use", kLog);
}

std::string garbage(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

const std::string kRoadLine =
    "Mailbox Nord              12.05  18.30-19.05  Z:1  G:  18 = DM   4.14\n";
const std::string kLastLine = "Einheiten d. Monat          0 = DM    0.00\n";

// The call's line first and the whole report last.
void expect_complete(const RunResult& result) {
  EXPECT_EQ(result.out.substr(0, kRoadLine.size()), kRoadLine) << result.err;
  EXPECT_TRUE(ends_with(result.out, kLastLine)) << result.out;
  EXPECT_EQ(result.exit_code, 0);
}

TEST(Faults, ALockedLogIsWaitedForAWhile) {
  if (kalvor_test::runs_on(kalvor_test::Platform::kWasm)) {
    GTEST_SKIP() << "WebAssembly's files hold no lock";
  }
  if (kalvor_test::runs_on(kalvor_test::Platform::kWindows)) {
    GTEST_SKIP() << "a Linux lock binds no Windows program";
  }
  TempDir dir;
  write_run(dir);
  using kalvor_test::HeldFile;
  std::optional<HeldFile> holder;
  holder.emplace(dir.path("telix.use"), HeldFile::kWhole, 5000);
  const auto start = std::chrono::steady_clock::now();
  const RunResult refused = kalvor_test::run_kalvor(dir.path(), {});
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(refused.out, "Error opening 'telix.use'\nEXIT!\n");
  EXPECT_EQ(refused.exit_code, 255);
  EXPECT_GT(waited, std::chrono::milliseconds(500));
  EXPECT_LT(waited, std::chrono::milliseconds(3000));
  holder.reset();

  holder.emplace(dir.path("telix.use"), HeldFile::kWhole, 300);
  expect_complete(kalvor_test::run_kalvor(dir.path(), {"/l"}));
  holder.reset();

  // Other readers do not hold it up.
  holder.emplace(dir.path("telix.use"), HeldFile::kReading, 5000);
  EXPECT_EQ(kalvor_test::run_kalvor(dir.path(), {}).exit_code, 0);
}

// Runs a copy of the program, put into `dir` by write_run_for_nobody, as an
// unprivileged user, so that file permissions apply; the folder is the
// user's to read but not to write. The copy is whole, in a folder of its
// own: the user need not reach the build, which may lie in a private folder.
std::string write_run_for_nobody(const TempDir& dir) {
  write_run(dir);
  return kalvor_test::copy_program_under_test(dir.path("program"));
}
// Wine keeps its prefix in the user's home: another user has none.
#define SKIP_AS_NOBODY_ON_WINDOWS()                          \
  if (kalvor_test::runs_on(kalvor_test::Platform::kWindows)) \
  GTEST_SKIP() << "setpriv runs no Windows program as another user"
RunResult run_as_nobody(const std::string& program, const TempDir& dir,
                        const std::vector<std::string>& args) {
  RunOptions options;
  options.as_nobody = true;
  return kalvor_test::run_program(program, dir.path(), args, options);
}

TEST(Faults, AFileTheUserMayNotRead) {
  SKIP_AS_NOBODY_ON_WINDOWS();
  for (const char* name : {"kalvor.cfg", "telix.fon", "telix.use"}) {
    TempDir dir;
    const std::string program = write_run_for_nobody(dir);
    chmod(dir.path(name).c_str(), 0600);
    const auto start = std::chrono::steady_clock::now();
    const RunResult result = run_as_nobody(program, dir, {});
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(3000));
    EXPECT_EQ(result.out, "Error opening '" + std::string(name) + "'\nEXIT!\n")
        << result.err;
    EXPECT_EQ(result.exit_code, 255) << name;
  }
}

TEST(Faults, NothingOutsideTheRunChanges) {
  SKIP_AS_NOBODY_ON_WINDOWS();
  TempDir dir;
  const std::string program = write_run_for_nobody(dir);
  const auto before = std::filesystem::last_write_time(dir.path());
  const RunResult result = run_as_nobody(program, dir, {"/l"});
  expect_complete(result);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(std::filesystem::last_write_time(dir.path()), before);
  EXPECT_EQ(dir.read("kalvor.cfg"), kConfig);
  EXPECT_EQ(dir.read("telix.use"), kLog);
  int files = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(dir.path())) {
    ++files;
  }
  EXPECT_EQ(files, 4);  // the three inputs and the program's folder
}

TEST(Faults, BrokenAndEmptyFiles) {
  const struct {
    const char* label;
    const char* name;  // the file to replace; a folder when content is null
    const char* content;
    std::size_t garbage;  // bytes of garbage after `content`
    std::string out;      // empty: any, as long as the report is complete
    int exit_code;
  } cases[] = {
      {"folder for kalvor.cfg", "kalvor.cfg", nullptr, 0,
       "Error opening 'kalvor.cfg'\nEXIT!\n", 255},
      {"folder for telix.fon", "telix.fon", nullptr, 0,
       "Error opening 'telix.fon'\nEXIT!\n", 255},
      {"folder for telix.use", "telix.use", nullptr, 0,
       "Error opening 'telix.use'\nEXIT!\n", 255},
      {"empty kalvor.cfg", "kalvor.cfg", "", 0,
       "Kein Terminalprogramm definiert!\n", 1},
      {"garbage kalvor.cfg", "kalvor.cfg", "", 100000,
       "Kein Terminalprogramm definiert!\n", 1},
      {"garbage after the keyword", "kalvor.cfg", "#TERMPROG\nTELIX\n", 100000,
       "", 0},
      {"empty directory", "telix.fon", "", 0, kMissing + empty_report(), 0},
      {"directory of a few bytes", "telix.fon", "\x05\x00\x01", 0,
       kMissing + empty_report(), 0},
      {"garbage directory", "telix.fon", "", 100000, kMissing + empty_report(),
       0},
      {"empty log", "telix.use", "", 0, empty_report(), 0},
      {"garbage log", "telix.use", "", 1 << 20, empty_report(), 0},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_run(dir);
    if (c.content == nullptr) {
      std::filesystem::remove(dir.path(c.name));
      std::filesystem::create_directory(dir.path(c.name));
    } else {
      dir.write(c.name, c.content + garbage(c.garbage, 11));
    }
    const RunResult result = kalvor_test::run_kalvor(dir.path(), {"/l"});
    if (c.out.empty()) {
      EXPECT_TRUE(ends_with(result.out, kLastLine)) << c.label;
    } else {
      EXPECT_EQ(result.out, c.out) << c.label << "\n" << hex_dump(result.out);
    }
    EXPECT_EQ(result.exit_code, c.exit_code) << c.label;
  }
}

// After "Error opening", whatever the cause, and after "Kein
// Terminalprogramm definiert!" the first hint that applies goes to standard
// error: a name that Windows saved with ".txt", what kalvor.cfg is, the
// files of the other terminal program; the message stays as it is.
TEST(Faults, AMissingFileGetsAHint) {
  const std::string cfg_hint = kalvor_test::configuration_hint();
  const std::string other_fon =
      "Hinweis: #TERMPROG TELIX liest telix.fon und telix.use; hier gibt es "
      "tm.fon\n";
  // A path that names nothing is a switch; on Windows "/" begins one anyway.
  const std::string path_hint =
      kalvor_test::runs_on(kalvor_test::Platform::kWindows)
          ? ""
          : "Hinweis: '/nirgends/telix.use' gibt es nicht und gilt als "
            "Schalter; ein Pfad geht so: kalvor -- /nirgends/telix.use\n";
  const struct {
    const char* label;
    std::vector<std::string> remove;  // files of the run taken away
    std::vector<std::pair<std::string, std::string>> write;  // name, content
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int code;
  } cases[] = {
      {"no kalvor.cfg",
       {"kalvor.cfg"},
       {},
       {},
       "Error opening 'kalvor.cfg'\nEXIT!\n",
       cfg_hint,
       255},
      {"kalvor.cfg saved as text",
       {"kalvor.cfg"},
       {{"KALVOR.CFG.TXT", kConfig}},
       {},
       "Error opening 'kalvor.cfg'\nEXIT!\n",
       "Hinweis: es gibt 'kalvor.cfg.txt'; Windows hat '.txt' angeh\x84ngt\n",
       255},
      {"a folder for kalvor.cfg",
       {"kalvor.cfg"},
       {{"kalvor.cfg/x", ""}},
       {},
       "Error opening 'kalvor.cfg'\nEXIT!\n",
       cfg_hint,
       255},
      {"the path hints after it",
       {"kalvor.cfg"},
       {},
       {"/nirgends/telix.use", "/l"},
       "Error opening 'kalvor.cfg'\nEXIT!\n",
       cfg_hint + path_hint,
       255},
      {"Telemate's directory",
       {"telix.fon"},
       {{"tm.fon", ""}},
       {},
       "Error opening 'telix.fon'\nEXIT!\n",
       other_fon,
       255},
      {"Telemate's directory for a folder",
       {"telix.fon"},
       {{"telix.fon/x", ""}, {"TM.FON", ""}},
       {},
       "Error opening 'telix.fon'\nEXIT!\n",
       other_fon,
       255},
      {"the text before the other directory",
       {"telix.fon"},
       {{"tm.fon", ""}, {"telix.fon.txt", ""}},
       {},
       "Error opening 'telix.fon'\nEXIT!\n",
       "Hinweis: es gibt 'telix.fon.txt'; Windows hat '.txt' angeh\x84ngt\n",
       255},
      {"no other directory",
       {"telix.fon"},
       {{"tm.use", ""}},
       {},
       "Error opening 'telix.fon'\nEXIT!\n",
       "",
       255},
      {"Telix's log",
       {"telix.use"},
       {{"kalvor.cfg", "#TERMPROG\ntelemate\n"},
        {"tm.fon", ""},
        {"telix.use", kLog}},
       {},
       "Error opening 'tm.use'\nEXIT!\n",
       "Hinweis: #TERMPROG TELEMATE liest tm.fon und tm.use; hier gibt es "
       "telix.use\n",
       255},
      {"Telemate's log",
       {"telix.use"},
       {{"kalvor.cfg", "#TERMPROG\nTelixDeutsch\n"}, {"tm.use", ""}},
       {},
       "Error opening 'telix.use'\nEXIT!\n",
       "Hinweis: #TERMPROG TELIXDEUTSCH liest telix.fon und telix.use; hier "
       "gibt es tm.use\n",
       255},
      {"a named log",
       {"telix.use"},
       {{"tm.use", ""}},
       {"other.use"},
       "Error opening 'other.use'\nEXIT!\n",
       "",
       255},
      {"a named log saved as text",
       {},
       {{"other.use.txt", ""}},
       {"--", "other.use"},
       "Error opening 'other.use'\nEXIT!\n",
       "Hinweis: es gibt 'other.use.txt'; Windows hat '.txt' angeh\x84ngt\n",
       255},
      {"a tariff file saved as text",
       {},
       {{"meine.tarif.txt", ""}},
       {"--tariff", "meine.tarif"},
       "Error opening 'meine.tarif'\nEXIT!\n",
       "Hinweis: es gibt 'meine.tarif.txt'; Windows hat '.txt' angeh\x84ngt\n",
       255},
      {"no #TERMPROG",
       {},
       {{"kalvor.cfg", "#ZONE1\n0703\n"}},
       {},
       "Kein Terminalprogramm definiert!\n",
       kalvor_test::kProgramHint,
       1},
      {"a name on its line",
       {},
       {{"kalvor.cfg", "#TERMPROG TELIX\n"}},
       {},
       "Kein Terminalprogramm definiert!\n",
       kalvor_test::kProgramHint,
       1},
      {"an unknown name",
       {},
       {{"kalvor.cfg", "#TERMPROG\nTELIXX\n"}},
       {"--csv"},
       "",
       "Kein Terminalprogramm definiert!\n" + kalvor_test::kProgramHint,
       1},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_run(dir);
    for (const std::string& name : c.remove) {
      std::filesystem::remove(dir.path(name));
    }
    for (const auto& [name, content] : c.write) {
      std::filesystem::create_directories(
          std::filesystem::path(dir.path(name)).parent_path());
      dir.write(name, content);
    }
    const RunResult result = kalvor_test::run_kalvor(dir.path(), c.args);
    EXPECT_EQ(result.out, c.out) << c.label << "\n" << hex_dump(result.out);
    EXPECT_EQ(result.err, c.err) << c.label << "\n" << hex_dump(result.err);
    EXPECT_EQ(result.exit_code, c.code) << c.label;
  }
}

// A log that opens no call in the dialect of kalvor.cfg gets a line on
// standard error after the output, which stays as it is, of what it seems to
// be instead; one that opens a call, and an empty one, get none. The same
// with --csv and --html.
TEST(Faults, ALogWithoutACallSaysWhatItIs) {
  const std::vector<kalvor_test::Call> calls = {
      {"95-05-12", "18:30:00", "19:05:30", "Mailbox Nord"},
      {"95-05-13", "10:00:00", "10:30:00", "Mailbox Nord"}};
  const std::string directory =
      fonwrite::encode(Format::kTelix, {{"Mailbox Nord", "0703 112345"}});
  const std::string no_call =
      "Hinweis: keine Verbindung in 'telix.use' "
      "gefunden; passt #TERMPROG TELIX?\n";
  const struct {
    const char* label;
    std::string log;  // the file that the last argument names, or telix.use
    std::vector<std::string> args;
    std::string hint;
  } cases[] = {
      {"a tariff file",
       "\xEF\xBB\xBF; meine Tarife\r\n\r\nKALVOR-TARIF 1\r\n",
       {"meine.tarif"},
       "Hinweis: 'meine.tarif' ist eine Tarifdatei: --tariff meine.tarif\n"},
      {"a picture, whose NUL follows a Ctrl-Z",
       std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
       {"bild.png"},
       "Hinweis: 'bild.png' ist kein Protokoll eines Terminalprogramms\n"},
      {"the phone directory",
       directory,
       {"--", "telix.fon"},
       "Hinweis: 'telix.fon' ist kein Protokoll eines Terminalprogramms\n"},
      {"more than 4,096 bytes without a line feed",
       std::string(4097, 'x'),
       {},
       "Hinweis: 'telix.use' ist kein Protokoll eines Terminalprogramms\n"},
      {"4,096 bytes without a line feed", std::string(4096, 'x'), {}, no_call},
      {"every call in the German edition's words",
       kalvor_test::telix_log(calls, true),
       {},
       "Hinweis: keine Verbindung in 'telix.use' gefunden; das Protokoll "
       "sieht nach TELIXDEUTSCH aus (#TERMPROG in kalvor.cfg)\n"},
      {"Telemate's log by another name",
       kalvor_test::telemate_log(calls),
       {"tm.use"},
       "Hinweis: keine Verbindung in 'tm.use' gefunden; das Protokoll sieht "
       "nach TELEMATE aus (#TERMPROG in kalvor.cfg)\n"},
      {"lines, but no call",
       "95-05-12  18:30:00  Baud rate 14400\r\n",
       {},
       no_call},
      {"an empty log", "", {}, ""},
      {"a call to a station missing from the directory",
       "95-05-12  18:30:00  Connected with   Nobody\r\n",
       {"/i"},
       ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_run(dir);
    dir.write(
        c.args.empty() || c.args.back() == "/i" ? "telix.use" : c.args.back(),
        c.log);
    const struct {
      const char* option;
      std::string out;  // empty: a page
    } outputs[] = {
        {nullptr, empty_report()},
        {"--csv", "date,start,end,seconds,name,number,zone,units,dm\n"},
        {"--html", ""}};
    for (const auto& output : outputs) {
      std::vector<std::string> args = c.args;
      if (output.option != nullptr) args.insert(args.begin(), output.option);
      const std::string label =
          std::string(c.label) + " " + kalvor_test::kalvor_command(args);
      const RunResult result = kalvor_test::run_kalvor(dir.path(), args);
      EXPECT_EQ(result.err, c.hint) << label << "\n" << hex_dump(result.err);
      EXPECT_EQ(result.exit_code, 0) << label;
      if (output.out.empty()) {
        EXPECT_TRUE(ends_with(result.out, "</html>\n")) << label;
      } else {
        EXPECT_EQ(result.out, output.out) << label;
      }
    }
  }
}

// The hint comes after the report where both go to one place; the name is
// shown as the messages show it.
TEST(Faults, TheHintFollowsTheOutput) {
  TempDir dir;
  write_run(dir);
  dir.write("M\xC3\xBCll.use", "95-05-12  18:30:00  Verbunden mit    Box\n");
  const std::string hint =
      "Hinweis: keine Verbindung in 'M\xC3\xBCll.use' gefunden; das Protokoll "
      "sieht nach TELIXDEUTSCH aus (#TERMPROG in kalvor.cfg)\n";
  const RunResult both = kalvor_test::run_shell(
      dir.path(),
      kalvor_test::kalvor_command({"--utf8", "M\xC3\xBCll.use"}) + " 2>&1");
  std::string report = empty_report();
  report.replace(report.find('\x84'), 1, "\xC3\xA4");
  EXPECT_EQ(both.out, report + hint) << hex_dump(both.out);
  const RunResult csv =
      kalvor_test::run_kalvor(dir.path(), {"--csv", "--", "M\xC3\xBCll.use"});
  EXPECT_EQ(csv.err, hint);
}

TEST(Faults, ALogOfOneEndlessLine) {
  TempDir dir;
  write_run(dir);
  dir.write("telix.use", std::string(20 << 20, 'x'));
  const RunResult result = kalvor_test::run_kalvor(dir.path(), {"/l"});
  EXPECT_EQ(result.out, empty_report());
  EXPECT_EQ(result.exit_code, 0);
}

TEST(Faults, OutputThatCannotBeWritten) {
  TempDir dir;
  write_run(dir);
  const std::string message =
      "kalvor: Die Standardausgabe konnte nicht geschrieben werden.\n";
  RunOptions full;
  full.stdout_path = "/dev/full";
  for (const auto& args :
       {std::vector<std::string>{"/l"}, std::vector<std::string>{"--help"}}) {
    const RunResult result = kalvor_test::run_kalvor(dir.path(), args, full);
    EXPECT_EQ(result.exit_code, 255) << args[0];
    EXPECT_EQ(result.err, message) << args[0];
  }
  // A reader that goes away ends the run as it ends any filter: quietly,
  // and as a shell reports the signal of a closed pipe.
  std::string log;
  for (int i = 0; i < 20000; ++i) log += kLog;
  dir.write("telix.use", log);
  const RunResult piped = kalvor_test::run_program(
      "bash", dir.path(),
      {"-c", kalvor_test::kalvor_command({"/l"}) +
                 " | head -n 1 > /dev/null; echo ${PIPESTATUS[0]}"});
  EXPECT_EQ(piped.out, "141\n");
  EXPECT_EQ(piped.err, "");

  if (kalvor_test::runs_on(kalvor_test::Platform::kWasm)) {
    GTEST_SKIP() << "node opens a closed standard output anew";
  }
  RunOptions closed;
  closed.close_stdout = true;
  const RunResult result = kalvor_test::run_kalvor(dir.path(), {"/l"}, closed);
  EXPECT_EQ(result.exit_code, 255);
  EXPECT_EQ(result.err, message);
}

// A reader of standard output that is gone ends the run by the signal of a
// closed pipe, as it ends cat, also when the program was started with the
// signal ignored; where no such signal comes (node, Windows), the program
// exits as a shell reports that signal.
TEST(Faults, AClosedPipeEndsTheRunByItsSignal) {
  TempDir dir;
  write_run(dir);
  RunOptions gone;
  gone.stdout_reader_gone = true;
  const RunResult cat =
      kalvor_test::run_program("cat", dir.path(), {"telix.use"}, gone);
  EXPECT_EQ(cat.signal, SIGPIPE);
  RunOptions ignored = gone;
  ignored.sigpipe_ignored = true;
  for (const RunOptions& options : {gone, ignored}) {
    const std::string label =
        options.sigpipe_ignored ? "started ignoring it" : "started as cat";
    const RunResult result =
        kalvor_test::run_kalvor(dir.path(), {"/l"}, options);
    if (kalvor_test::runs_on(kalvor_test::Platform::kLinux)) {
      EXPECT_EQ(result.signal, cat.signal) << label;
    } else {
      EXPECT_EQ(result.signal, 0) << label;
    }
    EXPECT_EQ(result.exit_code, 141) << label;
    EXPECT_EQ(result.err, "") << label;
  }
}

// A reader of standard error that goes away ends a run whose messages go
// there as one of standard output does, whether the messages fill the
// stream's buffer or wait in it for the end; the report's messages go to
// standard output, which is then written whole.
TEST(Faults, AReaderOfStandardErrorThatGoesAway) {
  const struct {
    const char* option;
    int calls;
    int exit_code;
  } cases[] = {{"--csv", 1, 141},
               {"--csv", 20000, 141},
               {"--html", 1, 141},
               {"--html", 20000, 141},
               {"/l", 20000, 0}};
  for (const auto& c : cases) {
    TempDir dir;
    write_run(dir);
    dir.write("telix.fon", "");  // a message for every call
    std::string log;
    for (int i = 0; i < c.calls; ++i) log += kLog;
    dir.write("telix.use", log);
    RunOptions options;
    options.stderr_reader_gone = true;
    const RunResult result =
        kalvor_test::run_kalvor(dir.path(), {c.option}, options);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.option << " " << c.calls;
    if (c.exit_code == 0) {
      EXPECT_TRUE(ends_with(result.out, kLastLine)) << c.option;
    }
  }
}

}  // namespace
