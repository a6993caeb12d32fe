// Runs the built program in a temporary folder on real files, with the clock
// fixed by libfaketime where the report depends on the date.
#include <filesystem>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "fon_writer.h"
#include "gtest/gtest.h"
#include "test_util.h"

namespace {

using fonwrite::Format;
using kalvor_test::at;
using kalvor_test::example;
using kalvor_test::hex_dump;
using kalvor_test::RunOptions;
using kalvor_test::RunResult;
using kalvor_test::TempDir;

using kalvor_test::kZero;
using kalvor_test::lines;
using kalvor_test::report;

// Compares standard output and the exit code. Standard error is not checked, merely printed when
// the code is wrong, so a stray hint there passes unnoticed; tests that care about it compare
// result.err themselves.
void expect_run(const RunResult& result, const std::string& out, int code,
                const std::string& label) {
  // The dump shows the bytes, since code page 437 umlauts and a differing number of blanks are
  // hard to tell apart in a plain failure message.
  EXPECT_EQ(result.out, out) << label << "\n" << hex_dump(result.out);
  EXPECT_EQ(result.exit_code, code) << label << "\n" << result.err;
}

// A folder with the one call of the example in the introduction.
void write_road_of_one_call(const TempDir& dir, const std::string& cfg_name,
                            const std::string& fon_name,
                            const std::string& log_name) {
  // 0703 under #ZONE1 is what puts Mailbox Nord's number into zone 1 and so fixes the expected
  // units. The file names are parameters so that a test can write the same folder in other letter
  // cases.
  dir.write(cfg_name, "#TERMPROG\r\nTELIX\r\n#ZONE1\r\n0703\r\n");
  // The second entry has no call in the log. It makes the program pick the right name from the
  // directory instead of the sole one.
  dir.write(fon_name, fonwrite::encode(Format::kTelix,
                                       {{"Mailbox Nord", "0703 112345"},
                                        {"Uni Stuttgart", "0711 6851234"}}));
  // The call runs from the "Connected" time to the "Elapsed" time: 18:30:00 to 19:05:30 is 35
  // minutes 30 seconds, the duration the last line also gives.
  dir.write(log_name,
            "95-05-12  18:30:00  Connected with   Mailbox Nord\r\n"
            "95-05-12  18:30:00  Baud rate 14400\r\n"
            "95-05-12  19:05:30  Elapsed             00:35:30\r\n");
}

// The list line for that call, without its line end. The seconds of 19:05:30 are dropped, and 18
// units at 0.23 DM make 4.14. Tests append "\n" and compare one character more than its length, so
// extra text at the end of the line fails too.
const std::string kRoadLine =
    "Mailbox Nord              12.05  18.30-19.05  Z:1  G:  18 = DM   4.14";

TEST(EndToEnd, TheRoadOfOneCall) {
  TempDir dir;
  write_road_of_one_call(dir, "kalvor.cfg", "telix.fon", "telix.use");
  // The day after the call. It makes the 18 units count as yesterday's and as the current month's,
  // while today stays at 0; another date would change those lines of the report.
  const RunOptions on_13_may = at("1995-05-13 10:00:00");
  // Twelve month lines, indexed from 0, so May is months[4]. Months without calls keep the zero
  // line.
  std::vector<std::string> months(12, kZero);
  months[4] = "    18 = DM    4.14";
  expect_run(
      kalvor_test::run_kalvor(dir.path(), {"/l"}, on_13_may),
      kRoadLine + "\n" +
          report(months, {"Einheiten total            18 = DM    4.14", "",
                          "Einheiten gestern          18 = DM    4.14",
                          "Einheiten heute             0 = DM    0.00",
                          "Einheiten last call        18 = DM    4.14", "",
                          "Einheiten d. Monat         18 = DM    4.14"}),
      0, "road of one call");
}

// Two exit codes are told apart: 255 for a file that cannot be opened, 1 for a setting or argument
// that is refused. These messages are expected on standard output. No clock is set because each
// run stops before a report that depends on the day.
TEST(EndToEnd, StopsAndMessages) {
  TempDir empty;
  expect_run(kalvor_test::run_kalvor(empty.path(), {"/l"}),
             "Error opening 'kalvor.cfg'\nEXIT!\n", 255, "no kalvor.cfg");

  TempDir none;
  // TELIXX differs from a known name by one letter and must not be taken for TELIX.
  none.write("kalvor.cfg", "#TERMPROG\nTELIXX\n");
  // The range is malformed as well, yet the message is about the terminal program: the
  // configuration is judged before the /d option.
  expect_run(kalvor_test::run_kalvor(none.path(), {"/d1.1.93"}),
             "Kein Terminalprogramm definiert!\n", 1, "no terminal program");

  TempDir dir;
  write_road_of_one_call(dir, "kalvor.cfg", "telix.fon", "telix.use");
  const std::string range_message =
      "Zeitraum Option in der Form /dtt.mm.jj-tt.mm.jj\n";
  // Day and month need two digits each, so 1.1.93 is refused even though the date is clear. The
  // message is the whole output: /l lists nothing before the stop.
  expect_run(kalvor_test::run_kalvor(dir.path(), {"/l", "/d1.1.93-31.12.93"}),
             range_message, 1, "short /d");
  expect_run(kalvor_test::run_kalvor(dir.path(), {"/d1.1.93", "nothere"}),
             range_message, 1, "nothing behind a bad /d is looked at");
  // The folder does hold telix.use, so this also shows that a named log which is missing is not
  // replaced by the default one.
  expect_run(kalvor_test::run_kalvor(dir.path(), {"other.use"}),
             "Error opening 'other.use'\nEXIT!\n", 255, "named log missing");
  // 128 characters are refused with a message of their own, before an attempt to open the file
  // could give the "Error opening" text and 255.
  const std::string long_name(128, 'x');
  expect_run(kalvor_test::run_kalvor(dir.path(), {long_name, "/l"}),
             "Dateiname zu lang: '" + long_name + "'\n", 1, "long name");

  // Configuration and log are still there, so the missing directory alone causes this stop.
  std::filesystem::remove(dir.path("telix.fon"));
  expect_run(kalvor_test::run_kalvor(dir.path(), {}),
             "Error opening 'telix.fon'\nEXIT!\n", 255, "no directory");
  TempDir telemate;
  telemate.write("kalvor.cfg", "#TERMPROG\nTELEMATE\n");
  // An empty directory file is enough to get past the directory, so the run goes on to the log and
  // stops there. With TELEMATE the default names are tm.fon and tm.use.
  telemate.write("tm.fon", "");
  expect_run(kalvor_test::run_kalvor(telemate.path(), {}),
             "Error opening 'tm.use'\nEXIT!\n", 255, "no Telemate log");
}

// An argument before "--" that looks like a long option and is none is
// refused, named with the one option it is near, before any file is read.
TEST(EndToEnd, UnknownLongOptions) {
  // The empty folder proves the order: a run that went on to read files would print "Error opening
  // 'kalvor.cfg'" and end with 255 instead of 1.
  TempDir empty;
  TempDir dir;
  write_road_of_one_call(dir, "kalvor.cfg", "telix.fon", "telix.use");
  const RunOptions on_13_may = at("1995-05-13 10:00:00");
  // Reference outputs from the program itself. Cases whose arguments should act as /l, or as
  // nothing, must give exactly these texts.
  const std::string listed =
      kalvor_test::run_kalvor(dir.path(), {"/l"}, on_13_may).out;
  const std::string plain =
      kalvor_test::run_kalvor(dir.path(), {}, on_13_may).out;
  // Each row gives both streams in full. A refused option is reported on standard error with empty
  // standard output, whereas the message for a bad /d range goes to standard output. The row with
  // "-Euro" and "/euro" shows the limits of the check: in another letter case behind one dash, or
  // behind a slash, the name is treated as a switch and does not stop the run.
  const struct {
    std::string dir;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int code;
  } cases[] = {
      {empty.path(),
       {"--tarif=meine.tarif"},
       "",
       "Unbekannte Option '--tarif=meine.tarif', gemeint '--tariff'?\n",
       1},
      {empty.path(),
       {"--datd"},
       "",
       "Unbekannte Option '--datd', gemeint '--dated'?\n",
       1},
      {empty.path(),
       {"/l", "--holiday"},
       "",
       "Unbekannte Option '--holiday', gemeint '--holidays'?\n",
       1},
      {empty.path(),
       {"--euros"},
       "",
       "Unbekannte Option '--euros', gemeint '--euro'?\n",
       1},
      {empty.path(),
       {"--Dated"},
       "",
       "Unbekannte Option '--Dated', gemeint '--dated'?\n",
       1},
      {empty.path(),
       {"--dated=1"},
       "",
       "Unbekannte Option '--dated=1', gemeint '--dated'?\n",
       1},
      {empty.path(),
       {"--SHOW-TARIF"},
       "",
       "Unbekannte Option '--SHOW-TARIF', gemeint '--show-tariff'?\n",
       1},
      {empty.path(), {"--farbe"}, "", "Unbekannte Option '--farbe'\n", 1},
      // "hel" is two edits from --html as well as one from --help.
      {empty.path(), {"--hel"}, "", "Unbekannte Option '--hel'\n", 1},
      {empty.path(),
       {"--gr\xC3\xB6\xC3\x9F"
        "e=1"},
       "",
       "Unbekannte Option '--gr\xC3\xB6\xC3\x9F"
       "e=1'\n",
       1},
      {empty.path(), {"---"}, "", "Unbekannte Option '---'\n", 1},
      // One dash and a long option's name, but -dated, which is /d.
      {empty.path(),
       {"-euro"},
       "",
       "Unbekannte Option '-euro', gemeint '--euro'?\n",
       1},
      {empty.path(),
       {"-tariff=firsttel.tarif"},
       "",
       "Unbekannte Option '-tariff=firsttel.tarif', gemeint '--tariff'?\n",
       1},
      {empty.path(),
       {"-help"},
       "",
       "Unbekannte Option '-help', gemeint '--help'?\n",
       1},
      {dir.path(),
       {"-dated"},
       "Zeitraum Option in der Form /dtt.mm.jj-tt.mm.jj\n",
       "",
       1},
      {dir.path(), {"-list", "-Euro", "-i-x", "/euro"}, listed, "", 0},
      // The first one refused is named, before every other check; --help
      // and --version come first.
      {empty.path(),
       {"--csv", "--summary", "--farbe", "--datd"},
       "",
       "Unbekannte Option '--farbe'\n",
       1},
      {empty.path(),
       {"--cp437", "--utf8", "-csv"},
       "",
       "Unbekannte Option '-csv', gemeint '--csv'?\n",
       1},
      {empty.path(),
       {"--farbe", "--version"},
       "kalvor " KALVOR_VERSION "\n",
       "",
       0},
      // After "--" every argument is a name.
      {dir.path(),
       {"--", "--farbe"},
       "Error opening '--farbe'\nEXIT!\n",
       "",
       255},
      {dir.path(), {"--", "-"}, "Error opening '-'\nEXIT!\n", "", 255},
      {dir.path(), {"-", "--"}, plain, "", 0},
  };
  for (const auto& c : cases) {
    // The clock matters to the rows that reach the report: their expected texts were made on the
    // same fixed day.
    const RunResult result = kalvor_test::run_kalvor(c.dir, c.args, on_13_may);
    const std::string label = kalvor_test::kalvor_command(c.args);
    EXPECT_EQ(result.out, c.out) << label << "\n" << hex_dump(result.out);
    EXPECT_EQ(result.err, c.err) << label << "\n" << hex_dump(result.err);
    EXPECT_EQ(result.exit_code, c.code) << label;
  }
}

// On Linux and under node an argument before "--" that begins with "/" and
// has another "/" is the log's name when it names a file or folder, as stat
// sees it; one that names nothing is the switch it was, with a hint.
TEST(EndToEnd, APathBeforeTheDoubleDash) {
  // The rows below rely on a path that begins with "/", and on a file system where EMPTY.USE and
  // empty.use are different names.
  if (kalvor_test::runs_on(kalvor_test::Platform::kWindows)) {
    GTEST_SKIP() << "on Windows \"/\" begins a switch";
  }
  TempDir dir;
  write_road_of_one_call(dir, "kalvor.cfg", "telix.fon", "telix.use");
  // A second folder, so that the log can be reached by its path alone and a lookup in the working
  // folder cannot find it by chance.
  TempDir elsewhere;
  // A log without calls still gives a report, one that differs from the road's 18 units. The
  // output therefore tells which log was read.
  elsewhere.write("empty.use", "");
  // A link to a file must count as that file, because stat follows links.
  std::filesystem::create_symlink(elsewhere.path("empty.use"),
                                  elsewhere.path("link.use"));
  const RunOptions on_13_may = at("1995-05-13 10:00:00");
  const auto run = [&](const std::vector<std::string>& args) {
    return kalvor_test::run_kalvor(dir.path(), args, on_13_may);
  };
  // Three reference outputs: the default log, the empty log named behind "--", and the default log
  // with a range written with dots. The rows compare against them instead of repeating whole
  // reports.
  const std::string road = run({}).out;
  const std::string empty = run({"--", elsewhere.path("empty.use")}).out;
  const std::string range = run({"-d01.05.95-31.05.95"}).out;
  // The hint goes to standard error and leaves the exit code alone. Two such arguments give two
  // hints, one after the other in the order of the arguments.
  const auto hint = [](const std::string& path) {
    return "Hinweis: '" + path +
           "' gibt es nicht und gilt als Schalter; ein Pfad geht so: kalvor "
           "-- " +
           path + "\n";
  };
  const std::string missing = elsewhere.path("nothere.use");
  // Differs from an existing file in letter case alone. The path is tested exactly as typed, so
  // this names nothing and becomes a switch.
  const std::string other_case = elsewhere.path("EMPTY.USE");
  // A range written with slashes also has more than one "/", but it is read as /d and gets no
  // hint. The value of --tariff and the names behind "--" are outside the rule: if they are
  // missing, the run stops with "Error opening" instead of treating them as switches.
  const struct {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int code;
  } cases[] = {
      {{elsewhere.path("empty.use")}, empty, "", 0},
      {{elsewhere.path("link.use"), "/i"}, empty, "", 0},
      {{elsewhere.path()},
       "Error opening '" + elsewhere.path() + "'\nEXIT!\n",
       "",
       255},
      {{missing}, road, hint(missing), 0},
      {{other_case, "/i/x", "/l"},
       run({"/l"}).out,
       hint(other_case) + hint("/i/x"),
       0},
      {{"/d01/05/95-31/05/95"}, range, "", 0},
      {{"/l", "/i", "/d01.05.95-31.05.95"},
       run({"-l", "-i", "-d01.05.95-31.05.95"}).out,
       "",
       0},
      {{"--tariff", missing, "--", "nothere.use"},
       "Error opening '" + missing + "'\nEXIT!\n",
       "",
       255},
      {{missing, "--", "nothere.use"},
       "Error opening 'nothere.use'\nEXIT!\n",
       hint(missing),
       255},
      {{"--", missing}, "Error opening '" + missing + "'\nEXIT!\n", "", 255},
  };
  // Output, hint and exit code are compared separately, so a hint that slips into the report fails
  // even if its words are right.
  for (const auto& c : cases) {
    const RunResult result = run(c.args);
    const std::string label = kalvor_test::kalvor_command(c.args);
    EXPECT_EQ(result.out, c.out) << label << "\n" << hex_dump(result.out);
    EXPECT_EQ(result.err, c.err) << label << "\n" << hex_dump(result.err);
    EXPECT_EQ(result.exit_code, c.code) << label;
  }
}

TEST(EndToEnd, DosNamesInAnyLetterCase) {
  TempDir dir;
  // On a file system that tells letter cases apart, these files are found only if the program
  // looks past the case of kalvor.cfg, telix.fon and telix.use.
  write_road_of_one_call(dir, "KALVOR.CFG", "TELIX.FON", "Telix.Use");
  const RunResult result = kalvor_test::run_kalvor(dir.path(), {"/l"});
  EXPECT_EQ(result.exit_code, 0) << result.out;
  // The run has no fixed clock and the report below depends on the day, so the comparison ends
  // after the list line and its line end.
  EXPECT_EQ(result.out.substr(0, kRoadLine.size() + 1), kRoadLine + "\n");
}

// Going back 24 hours from 00:30 on the 30th would land on 23:30 on the 28th, and the call of the
// 29th would be missing from yesterday's units. The day before has to be found by the calendar.
TEST(EndToEnd, TwoDigitYearsAndTheDayBeforeAClockChange) {
  // 30 March 2026, 00:30 in Berlin: the day before had 23 hours.
  TempDir dir;
  dir.write("kalvor.cfg", "#TERMPROG\nTELIX\n");
  dir.write("telix.fon", fonwrite::encode(Format::kTelix, {{"Box", "4711"}}));
  // Two calls of 12 minutes, one on each side of midnight, at one unit each. Yesterday and today
  // must both show 1; a wrong day would move a unit or lose it.
  dir.write("telix.use",
            "26-03-29  20:00:00  Connected with   Box\n"
            "26-03-29  20:00:00  x\n"
            "26-03-29  20:12:00  Elapsed\n"
            "26-03-30  00:10:00  Connected with   Box\n"
            "26-03-30  00:10:00  x\n"
            "26-03-30  00:22:00  Elapsed\n");
  std::vector<std::string> months(12, kZero);
  months[2] = "     2 = DM    0.46";
  // The range covers the 29th alone, so its line shows 1 unit while the total shows 2. It also
  // shows that the year 26 is read as 2026 in the log and in the option alike.
  expect_run(kalvor_test::run_kalvor(dir.path(), {"/d29.03.26-29.03.26"},
                                     at("2026-03-30 00:30:00")),
             report(months, {"Einheiten total             2 = DM    0.46", "",
                             "Einheiten gestern           1 = DM    0.23",
                             "Einheiten heute             1 = DM    0.23",
                             "Einheiten last call         1 = DM    0.23", "",
                             "Einheiten d. Monat          2 = DM    0.46",
                             "Vom 29.03.26-29.03.26       1 = DM    0.23"}),
             0, "spring change");
}

TEST(EndToEnd, HelpVersionAndNamesAfterTheDoubleDash) {
  TempDir empty;
  // Help is given in an empty folder and with /l before it: no configuration is needed, and the
  // other switch does not get in the way.
  const RunResult help =
      kalvor_test::run_kalvor(empty.path(), {"/l", "--help"});
  // rfind with position 0 matches at the very start of the text only, so nothing may be printed
  // before the usage line.
  EXPECT_EQ(help.out.rfind("Aufruf: kalvor [/l] [/i] [/dtt.mm.jj-tt.mm.jj]", 0),
            0u)
      << help.out;
  // Byte 0x81 is the u umlaut in code page 437, the encoding of the help when it does not go to a
  // console and --utf8 is not given.
  EXPECT_NE(help.out.find("keine Meldung f\x81r Namen"), std::string::npos);
  EXPECT_EQ(help.exit_code, 0);
  // Every long option that the program reads is explained on a line of
  // its own, with any other.
  for (const kalvor::LongOption& option : kalvor::kLongOptions) {
    const std::string name(option.name);
    // A name may open a line, alone or followed by a comma, or stand behind a comma as the second
    // name. The blank or comma required after it keeps a longer option that begins with the same
    // letters from counting as its explanation.
    EXPECT_TRUE(help.out.find("\n  " + name + " ") != std::string::npos ||
                help.out.find("\n  " + name + ", ") != std::string::npos ||
                help.out.find(", " + name + " ") != std::string::npos)
        << name;
  }
  // Of --version and --help the first one given wins; the reverse order is tried below with /? and
  // -?.
  expect_run(kalvor_test::run_kalvor(empty.path(), {"--version", "--help"}),
             "kalvor " KALVOR_VERSION "\n", 0, "version");
  // Behind "--" the word is the log's name. The error still names kalvor.cfg, because the
  // configuration is opened before the log.
  expect_run(kalvor_test::run_kalvor(empty.path(), {"--", "--help"}),
             "Error opening 'kalvor.cfg'\nEXIT!\n", 255, "a name after --");
  // What a DOS or Windows user types first.
  for (const char* ask : {"/?", "-?"}) {
    expect_run(kalvor_test::run_kalvor(empty.path(), {"/i", ask, "--version"}),
               help.out, 0, ask);
  }
  expect_run(kalvor_test::run_kalvor(empty.path(), {"--version", "/?"}),
             "kalvor " KALVOR_VERSION "\n", 0, "version before /?");
  expect_run(kalvor_test::run_kalvor(empty.path(), {"--", "/?"}),
             "Error opening 'kalvor.cfg'\nEXIT!\n", 255, "/? after --");

  TempDir dir;
  write_road_of_one_call(dir, "kalvor.cfg", "telix.fon", "telix.use");
  TempDir elsewhere;
  // The log is moved rather than copied: with telix.use removed from the working folder, the list
  // line can come from the named path alone.
  elsewhere.write("may.use", dir.read("telix.use"));
  std::filesystem::remove(dir.path("telix.use"));
  const RunResult absolute = kalvor_test::run_kalvor(
      dir.path(), {"/l", "--", elsewhere.path("may.use")});
  EXPECT_EQ(absolute.out.substr(0, kRoadLine.size() + 1), kRoadLine + "\n");
  EXPECT_EQ(absolute.exit_code, 0);
  // A path that exists is a name without "--" too, except on Windows, where
  // "/" begins a switch.
  const RunResult path =
      kalvor_test::run_kalvor(dir.path(), {"/l", elsewhere.path("may.use")});
  if (kalvor_test::runs_on(kalvor_test::Platform::kWindows)) {
    // Taken as a switch, the path names no log. The program falls back on telix.use, which was
    // removed above, and that error proves which way the argument was read.
    expect_run(path, "Error opening 'telix.use'\nEXIT!\n", 255,
               "an absolute path without -- is a switch");
  } else {
    expect_run(path, absolute.out, 0, "an absolute path is the log's name");
  }

  // A skip ends the test here, but the checks above have already run on this platform. Checks
  // meant for every platform therefore belong before this point.
  if (kalvor_test::runs_on(kalvor_test::Platform::kWasm)) {
    GTEST_SKIP() << "node's file system reads no pipe given by its name";
  }
  if (kalvor_test::runs_on(kalvor_test::Platform::kWindows)) {
    GTEST_SKIP() << "a log from <(...) is a pipe of Linux";
  }
  // bash is called by name because <(...) is not part of the plain sh language. It passes a path
  // such as /dev/fd/63, which is a pipe: the log must be readable in one pass, without seeking or
  // asking for its size.
  const RunResult piped = kalvor_test::run_program(
      "bash", dir.path(),
      {"-c", kalvor_test::kalvor_command({"/l", "--"}) + " <(cat '" +
                 elsewhere.path("may.use") + "')"});
  EXPECT_EQ(piped.out.substr(0, kRoadLine.size() + 1), kRoadLine + "\n");
  EXPECT_EQ(piped.exit_code, 0);
}

TEST(EndToEnd, TelixExample) {
  std::vector<std::string> months(12, kZero);
  months[4] = "   312 = DM   71.76";
  // The call of 31 December runs past midnight, and all its 10 units belong to December: the day
  // it began decides the month.
  months[11] = "    10 = DM    2.30";
  // The range changes only the added last line. All calls are listed, and those of 1 to 15 May
  // make 3 + 25 + 65 + 15 + 38 + 12 + 18 = 176 units, or 40.48 DM. Calls dated after the fixed day
  // count too: May's 312 include the 136 units from the 16th on. "Last call" is the last of the
  // log, not the latest one before today.
  expect_run(
      kalvor_test::run_kalvor(example("telix"), {"/l", "-d01.05.95-15.05.95"},
                              at("1995-05-13 12:00:00")),
      lines({
          "Uni Stuttgart              2.05   7.50- 8.10  Z:0  G:   3 = DM   "
          "0.69",
          "Mailbox Nord               3.05  17.45-18.20  Z:1  G:  25 = DM   "
          "5.75",
          "Hamburg Box                5.05  23.40- 0.25  Z:2  G:  65 = DM  "
          "14.95",
          "Fido Esslingen             6.05  10.00-10.30  Z:1  G:  15 = DM   "
          "3.45",
          "Hamburg Box                6.05  20.15-20.41  Z:2  G:  38 = DM   "
          "8.74",
          "Kein Eintrag f\x81r: 'Unbekannte Box'",
          // The log drops the umlaut; the directory's name is shown, and the
          // log's next "Connected" in the same call is passed over.
          "Modem-Treff M\x81nchen        8.05  12.00-12.04  Z:2  G:  12 = DM   "
          "2.76",
          kRoadLine,
          "Berlin Online             16.05   9.00- 9.45  Z:2  G: 129 = DM  "
          "29.67",
          "Fido Esslingen            17.05  19.00-19.10  Z:1  G:   6 = DM   "
          "1.38",
          "Ludwigsburg BBS           22.05  14.05-14.09  Z:0  G:   1 = DM   "
          "0.23",
          "Mailbox Nord              31.12  23.50- 0.10  Z:1  G:  10 = DM   "
          "2.30",
      }) + report(months, {"Einheiten total           322 = DM   74.06", "",
                           "Einheiten gestern          18 = DM    4.14",
                           "Einheiten heute             0 = DM    0.00",
                           "Einheiten last call        10 = DM    2.30", "",
                           "Einheiten d. Monat        312 = DM   71.76",
                           "Vom  1.05.95-15.05.95     176 = DM   40.48"}),
      0, "Telix example");
}

TEST(EndToEnd, GermanTelixExampleQuiet) {
  std::vector<std::string> months(12, kZero);
  months[5] = "   454 = DM  104.42";
  // Without /l the output begins with the report. The whole log lies in June 1996, so total, month
  // and range must agree at 454 units, 104.42 DM at 0.23 each.
  expect_run(kalvor_test::run_kalvor(example("telixdeutsch"),
                                     {"/i", "/d01.06.96-30.06.96"},
                                     at("1996-06-06 12:00:00")),
             report(months, {"Einheiten total           454 = DM  104.42", "",
                             "Einheiten gestern         315 = DM   72.45",
                             "Einheiten heute             0 = DM    0.00",
                             "Einheiten last call         4 = DM    0.92", "",
                             "Einheiten d. Monat        454 = DM  104.42",
                             "Vom  1.06.96-30.06.96     454 = DM  104.42"}),
             0, "German Telix example");
}

TEST(EndToEnd, TelemateExampleWithANamedLog) {
  TempDir dir;
  for (const char* name : {"kalvor.cfg", "tm.fon"}) {
    // The example is copied so that its log can be given another name without touching the
    // example's own folder.
    std::filesystem::copy_file(example("telemate") + "/" + name,
                               dir.path(name));
  }
  // No tm.use exists in the folder, so a run that ignored the name on the command line would stop
  // with an error.
  std::filesystem::copy_file(example("telemate") + "/tm.use",
                             dir.path("november.log"));
  std::vector<std::string> months(12, kZero);
  months[10] = "   316 = DM   72.68";
  months[11] = "     2 = DM    0.46";
  // The day is the first of a month: yesterday's 8 units belong to November, so the current month
  // holds just today's 2. November adds up to 5 + 45 + 172 + 86 + 8 = 316. The switch stands
  // behind the log's name here; the order of the two is free.
  expect_run(
      kalvor_test::run_kalvor(dir.path(), {"november.log", "-l"},
                              at("1995-12-01 20:00:00")),
      lines({
          "Uni Stuttgart             20.11   7.55- 8.20  Z:0  G:   5 = DM   "
          "1.15",
          "Mailbox Nord              24.11  17.30-18.30  Z:1  G:  45 = DM  "
          "10.35",
          "Hamburg Box               25.11  23.00- 1.00  Z:2  G: 172 = DM  "
          "39.56",
          "Kein Eintrag f\x81r: 'Nirgendwo BBS'",
          "Berlin Online             28.11  12.00-12.30  Z:2  G:  86 = DM  "
          "19.78",
          "Fido Esslingen            30.11  20.00-20.15  Z:1  G:   8 = DM   "
          "1.84",
          "Stadtwerke BBS             1.12   9.00- 9.10  Z:0  G:   2 = DM   "
          "0.46",
      }) + report(months, {"Einheiten total           318 = DM   73.14", "",
                           "Einheiten gestern           8 = DM    1.84",
                           "Einheiten heute             2 = DM    0.46",
                           "Einheiten last call         2 = DM    0.46", "",
                           "Einheiten d. Monat          2 = DM    0.46"}),
      0, "Telemate example");
}

// On a console the text is shown as its characters, in code page 437 and
// with --utf8 in UTF-8 alike, whatever the console's own code page: the
// terminal of `script` is wine's console, which writes them in UTF-8.
TEST(Console, ShowsTheCharactersWhateverItsCodePage) {
  if (!kalvor_test::runs_on(kalvor_test::Platform::kWindows)) {
    GTEST_SKIP() << "a terminal of Linux takes the bytes as they stand";
  }
  // What the terminal shows, without the sequences that hide and show its
  // cursor around each write.
  const auto on_console = [](const std::vector<std::string>& args) {
    // script runs the command on a terminal, where the program meets a console instead of a pipe.
    // -q leaves out script's own messages, and /dev/null takes its record. The quoting keeps the
    // whole command one argument of -c.
    const std::string out =
        kalvor_test::run_shell(
            example("telix"),
            "LANG=C.UTF-8 LC_ALL=C.UTF-8 script -qc " +
                kalvor_test::quoted(kalvor_test::kalvor_command(args)) +
                " /dev/null")
            .out;
    std::string shown;
    for (std::size_t i = 0; i < out.size(); ++i) {
      // Only ESC followed by "[" starts a sequence to drop. Any other byte is kept, including an
      // ESC at the very end, which the length check catches before the next byte is read.
      if (out[i] != '\x1B' || i + 1 == out.size() || out[i + 1] != '[') {
        shown += out[i];
        continue;
      }
      // Skips to the sequence's final byte, which lies between 0x40 and 0x7E; the outer loop then
      // steps over it. In ESC [ ? 2 5 l X the skip stops at "l" and copying resumes with X. A
      // sequence cut off by the end of the text ends the loop.
      for (i += 2; i < out.size() && (out[i] < 0x40 || out[i] > 0x7E);) ++i;
    }
    return shown;
  };
  const std::string help = on_console({"--help"});
  // No --utf8 is given, yet the umlaut is expected in UTF-8, while the same help read through a
  // pipe has the byte of code page 437.
  EXPECT_NE(help.find("Geb\u00fchren"), std::string::npos) << help;
  const std::string listed = on_console({"--utf8", "/l"});
  EXPECT_NE(listed.find("Kein Eintrag f\u00fcr"), std::string::npos) << listed;
  EXPECT_NE(listed.find("Einheiten im M\u00e4rz"), std::string::npos) << listed;
  // The CSV's messages and the page are UTF-8, without --utf8 too.
  const std::string csv = on_console({"--csv"});
  // The terminal receives both output streams, so the message is found here whichever of them
  // carries it.
  EXPECT_NE(csv.find("Kein Eintrag f\u00fcr"), std::string::npos) << csv;
  const std::string page = on_console({"--html"});
  // The page is long, so a failure prints its first 2000 bytes only.
  EXPECT_NE(page.find("Einheiten und Geb\u00fchren"), std::string::npos)
      << page.substr(0, 2000);
}

}  // namespace
