// The output options end to end on real files: --utf8 against iconv, --cp437
// as the bytes of a run without it, the CSV loaded into sqlite3, the
// messages of CSV mode, and the summary tables.
#include <filesystem>
#include <string>
#include <vector>

#include "fon_writer.h"
#include "gtest/gtest.h"
#include "test_util.h"

namespace {

using fonwrite::Format;
using kalvor_test::at;
using kalvor_test::example;
using kalvor_test::hex_dump;
using kalvor_test::kalvor_command;
using kalvor_test::quoted;
using kalvor_test::run_shell;
using kalvor_test::RunOptions;
using kalvor_test::RunResult;
using kalvor_test::sqlite_sum;
using kalvor_test::TempDir;

// A folder with a configuration, a directory and a log of one call to a
// station in the directory and one to a station missing from it.
void write_small_run(const TempDir& dir, const std::string& number) {
  // Zone 1 is given the prefix 0703, so a number that starts with it is expected in zone 1 in the
  // CSV records below.
  dir.write("kalvor.cfg", "#TERMPROG\nTELIX\n#ZONE1\n0703\n");
  // The name holds a comma and double quotes on purpose: a CSV field with either must be quoted,
  // with its inner quotes doubled. The log must spell the name the same way for the call to find
  // its entry.
  dir.write("telix.fon",
            fonwrite::encode(Format::kTelix, {{"Box, \"Nord\"", number}}));
  // The first call runs from 18:30:00 to 19:05:30, which is 35 minutes 30 seconds, the 2130
  // seconds of the expected records. The second has no "Elapsed" line and a name that is not in
  // the directory, so it yields a message but no record.
  dir.write("telix.use",
            "95-05-12  18:30:00  Connected with   Box, \"Nord\"\n"
            "95-05-12  18:30:00  x\n"
            "95-05-12  19:05:30  Elapsed\n"
            "95-05-13  10:00:00  Connected with   Nirgendwo\n");
}

// Runs each command line twice in the same folder with the same clock, once piped through iconv
// and once with --utf8, and wants the same bytes and exit code. The cases cover reports,
// summaries, help and error messages, since text from any of these paths may hold characters
// outside ASCII.
TEST(Utf8, PrintsWhatIconvMakesOfTheUsualOutput) {
  // Stays without a kalvor.cfg, so a run in it meets the missing configuration.
  TempDir empty;
  TempDir none;
  // The configuration exists but names no terminal program, which is a different error from having
  // no file.
  none.write("kalvor.cfg", "#TERMPROG\n");
  // 128 characters are enough for the program to refuse the name as too long.
  const std::string long_name(128, 'x');
  const struct {
    std::string dir;
    std::vector<std::string> args;
  } cases[] = {
      {example("telix"), {"/l", "-d01.05.95-15.05.95"}},
      {example("telix"), {"--summary", "/l"}},
      {example("telix"), {"/i", "--summary", "/d01.12.99-31.12.99"}},
      {example("telix"), {"--help"}},
      {example("telix"), {"--version"}},
      {example("telixdeutsch"), {"/l"}},
      {example("telemate"), {"-l", "--summary"}},
      {example("telix"), {"nothere.use"}},
      {example("telix"), {"/l", "/d1.1.93"}},
      {example("telix"), {long_name}},
      {empty.path(), {"/l"}},
      {none.path(), {"--summary"}},
  };
  for (const auto& c : cases) {
    const std::string label = kalvor_command(c.args);
    // A pipeline returns the status of its last command, here iconv. PIPESTATUS[0], an array of
    // bash, restores the status of the program itself, so that it can be compared with the direct
    // run.
    const RunResult converted =
        run_shell(c.dir,
                  kalvor_command(c.args) +
                      " | iconv -f CP437 -t UTF-8; exit \"${PIPESTATUS[0]}\"",
                  at("1995-05-13 12:00:00"));
    std::vector<std::string> args = c.args;
    // The option goes in front, so it must also hold for whatever the arguments after it cause to
    // be printed.
    args.insert(args.begin(), "--utf8");
    const RunResult utf8 =
        kalvor_test::run_kalvor(c.dir, args, at("1995-05-13 12:00:00"));
    EXPECT_EQ(utf8.out, converted.out) << label << "\n" << hex_dump(utf8.out);
    EXPECT_EQ(utf8.exit_code, converted.exit_code) << label;
    // Two empty outputs would be equal too, so a case that prints nothing must fail here.
    EXPECT_FALSE(utf8.out.empty()) << label;
  }
  // The help text names the new options.
  const RunResult help = kalvor_test::run_kalvor(empty.path(), {"--help"});
  for (const char* option :
       {"--utf8", "--cp437", "--csv", "--summary", "--dated", "--html"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

// Covers names outside ASCII on the command line in three situations: a file that is missing, a
// file that exists, and a name that is too long.
TEST(Utf8, ANameTypedByTheUserIsPrintedAsGiven) {
  TempDir dir;
  write_small_run(dir, "0703 1");
  // The name arrives as UTF-8 and must come out as the same bytes; converting it from code page
  // 437 once more would garble it.
  const RunResult missing =
      kalvor_test::run_kalvor(dir.path(), {"--utf8", "Müll.use"});
  EXPECT_EQ(missing.out, "Error opening 'Müll.use'\nEXIT!\n");
  EXPECT_EQ(missing.exit_code, 255);
  // One that is there is read, by the name the user typed (on Windows the
  // name of the command line's UTF-16, not of the system's code page).
  const RunResult usual =
      kalvor_test::run_kalvor(dir.path(), {"/l"}, at("1995-05-13 12:00:00"));
  // The reference run has to come before this line, because it reads the log under its default
  // name. Afterwards only the typed name leads to the log, so equal output proves that the renamed
  // file was read.
  std::filesystem::rename(dir.path("telix.use"), dir.path("Müll.use"));
  const RunResult named = kalvor_test::run_kalvor(
      dir.path(), {"/l", "Müll.use"}, at("1995-05-13 12:00:00"));
  EXPECT_EQ(named.out, usual.out) << hex_dump(named.out);
  EXPECT_EQ(named.exit_code, 0);
  // Searching backwards from position 0 can only match at the very start. This makes sure the
  // reference is a real report and not an error message that both runs share.
  EXPECT_EQ(usual.out.rfind("Box, \"Nord\"", 0), 0u) << usual.out;
  std::string long_name;
  // Each "ü" takes two bytes in UTF-8, so 64 of them make 128 bytes, as long as the name of 128 x
  // that is refused elsewhere. The limit is therefore met by bytes, not by characters.
  for (int i = 0; i < 64; ++i) long_name += "ü";
  const RunResult too_long =
      kalvor_test::run_kalvor(dir.path(), {long_name, "--utf8"});
  EXPECT_EQ(too_long.out, "Dateiname zu lang: '" + long_name + "'\n");
  EXPECT_EQ(too_long.exit_code, 1);
}

// The units of "Einheiten total" in a report.
std::string report_total(const std::string& report) {
  const std::string label = "Einheiten total";
  const std::size_t at = report.find(label);
  // Has no line break, unlike a found total, so it can't equal a sum that ends in one.
  if (at == std::string::npos) return "none";
  const std::size_t from = report.find_first_not_of(' ', at + label.size());
  // Takes the digits up to the next space, or the rest of the text if none follows. The line break
  // is added to match the output of sqlite_sum: "Einheiten total   312 " gives "312" and a line
  // break.
  return report.substr(from, report.find(' ', from) - from) + "\n";
}

// --cp437 writes the bytes of a run without it, to a file as to a terminal,
// and changes nothing of the UTF-8 of --csv and --html.
TEST(Cp437, TheBytesOfARunWithoutIt) {
  // The first entry spells out its type because the element type of the braced list is deduced
  // from it; the shorter entries are then converted to it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/l", "--summary"},
        {"--help"},
        {"--csv"},
        {"--html", "/l"},
        {"--dated", "nothere.use"}}) {
    const RunResult plain = kalvor_test::run_kalvor(example("telix"), args,
                                                    at("1995-05-13 12:00:00"));
    std::vector<std::string> with = args;
    with.push_back("--cp437");
    const RunResult cp437 = kalvor_test::run_kalvor(example("telix"), with,
                                                    at("1995-05-13 12:00:00"));
    const std::string label = kalvor_command(with);
    EXPECT_EQ(cp437.out, plain.out) << label << "\n" << hex_dump(cp437.out);
    // Standard error is compared as well, since CSV mode sends its messages there.
    EXPECT_EQ(cp437.err, plain.err) << label;
    EXPECT_EQ(cp437.exit_code, plain.exit_code) << label;
  }
}

// Checks the export against two independent readings: the header and first record as text, and the
// sum of the units column, computed by sqlite3, against the total of the ordinary report.
TEST(Csv, LoadsIntoADatabaseAndAddsUpToTheReport) {
  const struct {
    const char* example;
    bool euro;
    // Null where only the header and the total are checked. In the Telix record, 07:50:12 to
    // 08:10:40 is 20 minutes 28 seconds, or 1228 seconds, and 3 units at 0.23 make 0.69 DM.
    const char* first_record;
    std::string err;  // the hint on the calls from 1996 on
  } cases[] = {
      {"telix", false,
       "1995-05-02,07:50:12,08:10:40,1228,Uni Stuttgart,0711 "
       "6851234,0,3,0.69\n",
       kalvor_test::report_tariff_hint("1 Verbindung")},
      // In euros with six places: 0.69 DM are 0.352791 euros.
      {"telix", true,
       "1995-05-02,07:50:12,08:10:40,1228,Uni Stuttgart,0711 "
       "6851234,0,3,0.352791\n",
       kalvor_test::report_tariff_hint("1 Verbindung")},
      {"telixdeutsch", false, nullptr,
       kalvor_test::report_tariff_hint("6 Verbindungen")},
      {"telemate", false, nullptr, ""},
  };
  for (const auto& c : cases) {
    TempDir out;
    RunOptions options = at("1995-05-13 12:00:00");
    // Standard output goes to a file so that sqlite3 can import it, in a temporary folder so that
    // the example folder isn't written to.
    options.stdout_path = out.path("calls.csv");
    std::vector<std::string> args = {"--csv", "/l", "/i"};
    if (c.euro) args.push_back("--euro");
    const RunResult csv =
        kalvor_test::run_kalvor(example(c.example), args, options);
    EXPECT_EQ(csv.exit_code, 0) << c.example << csv.err;
    EXPECT_EQ(csv.err, c.err) << c.example;
    const std::string records = out.read("calls.csv");
    // The header must stand at the very start of the file, and its last column names the currency
    // of the amounts.
    EXPECT_EQ(records.rfind(std::string("date,start,end,seconds,name,number,"
                                        "zone,units,") +
                                (c.euro ? "eur\n" : "dm\n"),
                            0),
              0u)
        << c.example;
    if (c.first_record != nullptr) {
      // Compares just as many bytes after the header line as the expected record has, so later
      // records don't matter here.
      EXPECT_EQ(records.substr(records.find('\n') + 1,
                               std::string(c.first_record).size()),
                c.first_record);
    }
    // This run leaves out --csv, /l and --euro. The total in units must agree all the same, also
    // for the case in euros, because units don't depend on the currency.
    const RunResult plain = kalvor_test::run_kalvor(example(c.example), {"/i"},
                                                    at("1995-05-13 12:00:00"));
    EXPECT_EQ(sqlite_sum(out.path(), "calls.csv", "units"),
              report_total(plain.out))
        << c.example;
  }
}

TEST(Csv, QuotedFieldsAndUtf8SurviveTheImport) {
  TempDir dir;
  // The number combines a comma, quotes, a line break and the byte 0x81, which is "ü" in code page
  // 437. Quoting and conversion to UTF-8 must both work within one field.
  write_small_run(dir, "0703,\"\x81\"\n1");
  RunOptions options;
  options.stdout_path = dir.path("calls.csv");
  const RunResult csv = kalvor_test::run_kalvor(dir.path(), {"--csv"}, options);
  EXPECT_EQ(csv.exit_code, 0);
  // The line break stays inside the quoted number, so the single record spans two lines of the
  // file. The 18 units at 0.23 make 4.14 DM.
  EXPECT_EQ(dir.read("calls.csv"),
            "date,start,end,seconds,name,number,zone,units,dm\n"
            "1995-05-12,18:30:00,19:05:30,2130,\"Box, \"\"Nord\"\"\","
            "\"0703,\"\"ü\"\"\n1\",1,18,4.14\n");
  // hex() shows the stored bytes, so nothing is hidden by the way sqlite3 prints text. In the
  // number, 2C is the comma, 22 a quote, C3BC the "ü" in UTF-8 and 0A the line break; the doubled
  // quotes have become single ones again.
  const RunResult fields = run_shell(
      dir.path(), "sqlite3 :memory: -cmd " +
                      quoted(".import --csv calls.csv calls") + " " +
                      quoted("SELECT hex(name), hex(number), dm FROM calls"));
  EXPECT_EQ(fields.out, "426F782C20224E6F726422|303730332C22C3BC220A31|4.14\n");
}

// Standard output must hold nothing but CSV, so each case states both streams and the exit code.
TEST(Csv, MessagesGoToStandardErrorWithTheUsualExitCodes) {
  TempDir dir;
  write_small_run(dir, "0703 1");
  TempDir empty;
  TempDir none;
  none.write("kalvor.cfg", "#TERMPROG\n");
  TempDir no_directory;
  // The program is configured but its directory file tm.fon is absent, so the run fails one step
  // later than without a program.
  no_directory.write("kalvor.cfg", "#TERMPROG\nTELEMATE\n");
  const std::string header =
      "date,start,end,seconds,name,number,zone,units,dm\n";
  const std::string record =
      "1995-05-12,18:30:00,19:05:30,2130,\"Box, \"\"Nord\"\"\",0703 "
      "1,1,18,4.14\n";
  const std::string long_name(128, 'x');
  // The cases also fix some rules. With /i the message on the missing entry is gone, and a period
  // without matching records still gives the header, while a failed run prints not even that. A
  // conflict of --csv with --summary is reported before a malformed period, and one with --html
  // before that of --cp437 and --utf8. Messages stay UTF-8 when --cp437 is given with --csv.
  const struct {
    std::string dir;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int code;
  } cases[] = {
      {dir.path(),
       {"--csv"},
       header + record,
       "Kein Eintrag für: 'Nirgendwo'\n",
       0},
      {dir.path(), {"--csv", "/i", "/l"}, header + record, "", 0},
      {dir.path(),
       {"/d13.05.95-31.12.95", "--csv"},
       header,
       "Kein Eintrag für: 'Nirgendwo'\n",
       0},
      {dir.path(),
       {"--csv", "/i", "-d12.05.95-12.05.95"},
       header + record,
       "",
       0},
      {empty.path(),
       {"--csv"},
       "",
       "Error opening 'kalvor.cfg'\nEXIT!\n" +
           kalvor_test::configuration_hint(),
       255},
      {none.path(),
       {"--csv"},
       "",
       "Kein Terminalprogramm definiert!\n" + kalvor_test::kProgramHint,
       1},
      {no_directory.path(),
       {"--csv"},
       "",
       "Error opening 'tm.fon'\nEXIT!\n",
       255},
      {dir.path(),
       {"--csv", "/d1.1.93"},
       "",
       "Zeitraum Option in der Form /dtt.mm.jj-tt.mm.jj\n",
       1},
      {dir.path(),
       {"--csv", long_name},
       "",
       "Dateiname zu lang: '" + long_name + "'\n",
       1},
      {dir.path(),
       {"--csv", "--", "Müll.use"},
       "",
       "Error opening 'Müll.use'\nEXIT!\n",
       255},
      {dir.path(),
       {"--summary", "--csv", "/d1.1.93"},
       "",
       "Die Optionen --csv und --summary schließen einander aus\n",
       1},
      {dir.path(),
       {"--cp437", "/l", "--utf8", "--cp437"},
       "",
       "Die Optionen --cp437 und --utf8 schließen einander aus\n",
       1},
      {dir.path(),
       {"--utf8", "--csv", "--cp437", "--utf8"},
       "",
       "Die Optionen --cp437 und --utf8 schließen einander aus\n",
       1},
      {dir.path(),
       {"--cp437", "--utf8", "--html", "--csv"},
       "",
       "Die Optionen --csv und --html schließen einander aus\n",
       1},
      {dir.path(),
       {"--cp437", "--csv"},
       header + record,
       "Kein Eintrag für: 'Nirgendwo'\n",
       0},
  };
  for (const auto& c : cases) {
    const RunResult result = kalvor_test::run_kalvor(c.dir, c.args);
    const std::string label = kalvor_command(c.args);
    EXPECT_EQ(result.out, c.out) << label << "\n" << hex_dump(result.out);
    EXPECT_EQ(result.err, c.err) << label << "\n" << hex_dump(result.err);
    EXPECT_EQ(result.exit_code, c.code) << label;
  }
  // --help and --version win, the help text in code page 437.
  const RunResult help =
      kalvor_test::run_kalvor(dir.path(), {"--csv", "--summary", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  // The byte 0x81 is "ü" in code page 437, so the help keeps its usual encoding although --csv is
  // given, and it goes to standard output.
  EXPECT_NE(help.out.find("keine Meldung f\x81r Namen"), std::string::npos);
  EXPECT_EQ(help.err, "");
}

// Adding --summary must leave the report byte for byte as it was and append the tables after it.
TEST(Summary, TelixExampleAfterAnUnchangedReport) {
  const RunOptions on_13_may = at("1995-05-13 12:00:00");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/l"}, {"/l", "/d01.05.95-15.05.95"}}) {
    const RunResult plain =
        kalvor_test::run_kalvor(example("telix"), args, on_13_may);
    std::vector<std::string> with = args;
    with.push_back("--summary");
    const RunResult summary =
        kalvor_test::run_kalvor(example("telix"), with, on_13_may);
    EXPECT_EQ(summary.exit_code, 0);
    // Has to be an ASSERT: if the summary run printed less than the plain one, the substr after it
    // would start beyond the end and throw.
    ASSERT_EQ(summary.out.substr(0, plain.out.size()), plain.out);
    const std::string tables = summary.out.substr(plain.out.size());
    // A single argument means no period, so calls of 1995 and 1999 appear and a table by year
    // follows. The period leaves only May 1995, and no year table is expected. The byte 0xDB is
    // the full block of code page 437. Bars are relative: 312 units draw twelve blocks in one run,
    // and 176 draw twelve in the other.
    const std::string months =
        args.size() == 1 ? "05/1995                      10    4:15:50       "
                           "312        71.76 "
                           "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\n"
                           "12/1999                       1    0:20:00        "
                           "10         2.30 "
                           "\xDB\n"
                           "\n"
                           "Jahr                     Anrufe      Dauer "
                           "Einheiten           DM\n"
                           "1995                         10    4:15:50       "
                           "312        71.76 "
                           "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\n"
                           "1999                          1    0:20:00        "
                           "10         2.30 "
                           "\xDB\n"
                         : "05/1995                       7    3:16:48       "
                           "176        40.48 "
                           "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\n";
    // Compares the tables only up to the one headed "Gegenstelle". The cut falls before the line
    // break that ends the last row, so the expected text drops its final line break too. If that
    // heading were missing, the whole rest would be compared.
    EXPECT_EQ(tables.substr(0, tables.find("\n\nGegenstelle")),
              "\nMonat                    Anrufe      Dauer Einheiten          "
              " DM\n" +
                  months.substr(0, months.size() - 1))
        << hex_dump(tables);
  }
}

}  // namespace
