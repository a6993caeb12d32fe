/*
 * Writes small logs in the three dialects, scans them and compares what is printed, counted and
 * found with expected values. The line builders put keywords, names and values at the columns the
 * dialects use, and a scan helper runs a log through a temporary file against a fixed directory.
 * Table-driven tests walk the Telix and Telemate passes through their states, and others look at
 * quiet mode, at dialect detection and at the field parsers alone. Scans share no state, since the
 * helper makes its own file, directory and statistics for a log.
 */
#include "logscan/usage_log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "capture.h"
#include "gtest/gtest.h"
#include "test_util.h"

namespace kalvor {
namespace {

// `out` holds listed calls and messages together in the order written, because the scan gets one
// Output for both.
struct Result {
  std::string out;
  UnitStatistics stats;
  DialectFound found;
};

PhoneDirectory stations() {
  const struct {
    const char* name;
    std::int16_t zone;
  } list[] = {{"Mailbox Nord", 1},
              {"Box Null", 0},
              {"Fern", 2},
              {"Mnchen", 1},
              {"Mailbox Nord Hamburg-Altona12", 2}};
  // Zones 0, 1 and 2 all occur, so that a wrong match shows in the zone and units as well as in
  // the name. "Mnchen" is spelled without its umlaut on purpose: a log name with the byte 0x81 in
  // that place is expected to find it.
  PhoneDirectory directory;
  for (const auto& s : list) {
    DirectoryEntry& entry = directory.entries[directory.count++];
    // strcpy checks no length, so a name added to the list must fit `entry.name` together with its
    // terminating zero.
    std::strcpy(entry.name.data(), s.name);
    entry.zone = s.zone;
  }
  // Indexed only once the entries are filled in; an entry added after this line would not be
  // covered by the index.
  index_directory(directory);
  return directory;
}

Result scan(TerminalKind kind, const std::string& log, bool quiet = false) {
  kalvor_test::TempDir dir;
  dir.write("log", log);
  Stream stream;
  // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand in a
  // function that returns a Result.
  EXPECT_EQ(stream.open(dir.path("log").c_str(), "rt"), OpenResult::kOpened);
  const PhoneDirectory directory = stations();
  Result result;
  kalvor_test::Capture out;
  const Output listed(out.file());
  CallOutputs outputs{result.stats};
  // The same Output serves as the list and, in the call below, as the message channel, so a test
  // can check that a missing name is reported before or after a given call.
  outputs.list = &listed;
  ScanOptions options;
  options.quiet = quiet;
  result.found =
      scan_usage_log(stream, kind, options, directory, outputs, listed);
  result.out = out.text();
  return result;
}

// Telix: date at 0, time at 10, keyword at 20, name at 37, value at 40.
std::string telix(const std::string& time, const std::string& rest) {
  // The date takes 8 characters and two blanks, the time 8 and two more, which puts `rest` at
  // column 20. A `time` of another length shifts the keyword off its column.
  return "95-05-12  " + time + "  " + rest + "\r\n";
}
// "Connected with" and three blanks are 17 characters, so the name starts at 20 + 17 = 37. The
// German words are one character shorter and take one blank more.
std::string connect(const std::string& time, const std::string& name) {
  return telix(time, "Connected with   " + name);
}
std::string verbunden(const std::string& time, const std::string& name) {
  return telix(time, "Verbunden mit    " + name);
}
// The keyword is padded to 20 characters, which puts the value at column 40. A full hh:mm:ss value
// therefore ends a line of 48 characters.
std::string elapsed(const std::string& time, const std::string& value) {
  return telix(time, "Elapsed             " + value);
}
std::string vergangen(const std::string& time, const std::string& value) {
  return telix(time, "Vergangene          " + value);
}
// A line without a keyword. Placed after a connect line, it is the one that gives the call its
// date and start.
std::string other(const std::string& time) {
  return telix(time, "Baud rate 14400");
}

// The expected line of the standard call, 18:30:00 to 19:05:30 in zone 1. Seconds are not printed
// but do count: 2130 seconds at 120 a unit are 17.75, charged as 18, and 18 times 0.23 is 4.14.
const char* const kRoadLine =
    "Mailbox Nord              12.05  18.30-19.05  Z:1  G:  18 = DM   4.14\n";

struct Case {
  const char* label;
  std::string log;
  std::string out;
  // Units of all calls of the log together, not of the last one.
  std::int64_t total;
};

void check(TerminalKind kind, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Result result = scan(kind, c.log);
    // Compared byte for byte, blanks and code page 437 bytes included; the hex dump makes a
    // difference in those visible when a case fails.
    EXPECT_EQ(result.out, c.out) << c.label << "\n"
                                 << kalvor_test::hex_dump(result.out);
    EXPECT_EQ(result.stats.total_units, c.total) << c.label;
  }
}

TEST(TelixPass, StatesAndKeywords) {
  const std::string call = connect("18:30:00", "Mailbox Nord") +
                           other("18:30:00") + elapsed("19:05:30", "00:35:30");
  // The two exit cases both print 19.00 but differ in units: ending on the exit line gives 1800
  // seconds and 15 units, ending on the elapsed line five seconds later gives 1805 and 16. In the
  // case of the cut line, 37 + 12 + 31 characters make exactly 80, so the X is the 81st. In the
  // last case the empty line brings no new start, so the second call begins at the first one's
  // 18.30 and takes 13 units, 31 in total.
  check(TerminalKind::TELIX,
        {
            {"the road of one call", call, kRoadLine, 18},
            {"connect line last", connect("18:30:00", "Mailbox Nord"), "", 0},
            {"elapsed right after connect is a call of no length",
             connect("18:30:00", "Mailbox Nord") +
                 elapsed("18:30:00", "00:00:00"),
             "Mailbox Nord              12.05  18.30-18.30  Z:1  G:   0 = DM   "
             "0.00\n",
             0},
            {"exit, then elapsed with the zero value: the exit line's time",
             connect("18:30:00", "Mailbox Nord") + other("18:30:00") +
                 telix("19:00:00", "Exiting Telix.") + other("19:00:02") +
                 elapsed("19:00:05", "00:00:00"),
             "Mailbox Nord              12.05  18.30-19.00  Z:1  G:  15 = DM   "
             "3.45\n",
             15},
            {"exit, then elapsed with a value: the elapsed line's time",
             connect("18:30:00", "Mailbox Nord") + other("18:30:00") +
                 telix("19:00:00", "Exiting Telix.") +
                 elapsed("19:00:05", "00:30:05"),
             "Mailbox Nord              12.05  18.30-19.00  Z:1  G:  16 = DM   "
             "3.68\n",
             16},
            {"an elapsed line shorter than 48 has another value",
             connect("18:30:00", "Mailbox Nord") + other("18:30:00") +
                 telix("19:00:00", "Exiting Telix.") +
                 elapsed("19:00:05", "00:00:0"),
             "Mailbox Nord              12.05  18.30-19.00  Z:1  G:  16 = DM   "
             "3.68\n",
             16},
            {"a second connect before the end is not looked at",
             connect("18:30:00", "Mailbox Nord") + other("18:30:00") +
                 connect("18:40:00", "Fern") + other("18:40:00") +
                 elapsed("19:05:30", "00:35:30"),
             kRoadLine, 18},
            {"German and lower-case keywords do not match",
             verbunden("18:30:00", "Mailbox Nord") + other("18:30:00") +
                 telix("18:31:00", "elapsed") + vergangen("19:05:30", "x") +
                 connect("18:30:00", "Mailbox Nord") + other("18:30:00") +
                 telix("18:31:00", "Elapse") + telix("18:31:00", "Vergangene") +
                 elapsed("19:05:30", "00:35:30"),
             kRoadLine, 18},
            {"a missing name is reported with the rest of its line",
             connect("18:30:00", "Unbekannt Box  ") + call +
                 connect("18:30:00", "Unbekannt") + "\n\n",
             "Kein Eintrag f\x81r: 'Unbekannt Box'\n" + std::string(kRoadLine) +
                 "Kein Eintrag f\x81r: 'Unbekannt'\n",
             18},
            {"an umlaut takes no column: the keyword moves off its own",
             "95-05-12  18:30:00 \x81"
             "Connected with   Mailbox Nord\n" +
                 other("18:30:00") + elapsed("19:05:30", "00:35:30"),
             "", 0},
            {"a name with an umlaut in its place",
             connect("18:30:00", "M\x81nchen") + other("18:30:00") +
                 elapsed("19:05:30", "00:35:30"),
             "Mnchen                    12.05  18.30-19.05  Z:1  G:  18 = DM   "
             "4.14\n",
             18},
            {"a line over 80 characters is cut to its first 80",
             // The 81st character is lost; the rest is the line after
             // connect, and the name's trailing blanks go.
             connect("18:30:00", "Mailbox Nord" + std::string(31, ' ') + "X" +
                                     "95-05-12  18:30:00  Baud rate") +
                 elapsed("19:05:30", "00:35:30"),
             kRoadLine, 18},
            {"a Ctrl-Z ends the log, though more than a buffer follows",
             call + "\x1a" + std::string(Stream::kBufferSize, 'x') + "\r\n" +
                 connect("20:00:00", "Box Null") + other("20:00:00") +
                 elapsed("21:00:00", "00:30:00"),
             kRoadLine, 18},
            {"an empty line after connect keeps date and start",
             call + connect("20:00:00", "Box Null") + "\r\n" +
                 elapsed("21:00:00", "00:30:00"),
             kRoadLine +
                 std::string(
                     "Box Null                  12.05  18.30-21.00  Z:0  G:  "
                     "13 = DM   2.99\n"),
             31},
        });
}

TEST(TelixPass, GermanEdition) {
  // The first case ends through the exit line: the closing value is zero, so the call ends at that
  // line's 19:05:30.
  check(TerminalKind::TELIXDEUTSCH,
        {
            {"the road of one call",
             verbunden("18:30:00", "Mailbox Nord") + other("18:30:00") +
                 telix("19:05:30", "Telix beendet.") +
                 vergangen("19:05:31", "00:00:00"),
             kRoadLine, 18},
            {"English keywords do not match",
             connect("18:30:00", "Mailbox Nord") + other("18:30:00") +
                 elapsed("19:05:30", "00:35:30"),
             "", 0},
        });
}

// Telemate: time at 0, date at 9, keyword at 19, name at 30.
std::string tm(const std::string& time, const std::string& rest) {
  // Time, blank and date fill 17 characters and two blanks follow, so `rest` starts at column 19.
  // "Connect to " adds 11, which puts the name at 30. The date is month first, so 05-12-95 is
  // listed as 12.05.
  return time + " 05-12-95  " + rest + "\r\n";
}

TEST(TelematePass, StatesAndKeywords) {
  const std::string call = tm("18:30:00", "Online 14400") +
                           tm("18:30:10", "Connect to Mailbox Nord") +
                           tm("19:05:30", "Offline");
  // A call starts at its online line, not at the connect line: with Online at 18:30 and Connect at
  // 18:46 the listed start is still 18.30. An offline line before a connect does not clear that
  // start, whereas a missing name does end the attempt, and a new online line is needed.
  check(TerminalKind::TELEMATE,
        {
            {"the road of one call", call, kRoadLine, 18},
            {"End session closes too, blank lines are empty",
             tm("18:30:00", "Online") + "    \r\n" +
                 tm("18:30:10", "Connect to Mailbox Nord") + "\r\n" +
                 tm("19:05:30", "End session"),
             kRoadLine, 18},
            {"of two online lines the first stands",
             tm("18:30:00", "Online") + tm("18:45:00", "Online") +
                 tm("18:46:00", "Connect to Mailbox Nord") +
                 tm("19:05:30", "Offline"),
             kRoadLine, 18},
            {"online and offline without connect stay online",
             tm("18:30:00", "Online") + tm("18:31:00", "Offline") +
                 tm("18:45:00", "Online") +
                 tm("18:46:00", "Connect to Mailbox Nord") +
                 tm("19:05:30", "Offline"),
             kRoadLine, 18},
            {"a missing name gives up the call",
             tm("18:30:00", "Online") + tm("18:30:10", "Connect to Nirgendwo") +
                 tm("19:05:30", "Offline") + call,
             "Kein Eintrag f\x81r: 'Nirgendwo'\n" + std::string(kRoadLine), 18},
            {"keywords are exact and need their whole length",
             tm("18:30:00", "online") + tm("18:30:00", "Onlin") + call,
             kRoadLine, 18},
        });
}

TEST(ScanUsageLog, QuietAndTheLastCall) {
  // A missing station leaves the scan ready for the next connect line. The two known calls then
  // give 18 units and 1 unit, hence a total of 19 and a last call of 1.
  const std::string log = connect("18:30:00", "Nobody") +
                          connect("18:30:00", "Mailbox Nord") +
                          other("18:30:00") + elapsed("19:05:30", "x") +
                          connect("20:00:00", "Box Null") + other("20:00:00") +
                          elapsed("20:10:00", "x");
  const Result quiet = scan(TerminalKind::TELIX, log, true);
  EXPECT_EQ(quiet.out.find("Kein"), std::string::npos);
  EXPECT_EQ(quiet.stats.total_units, 19);
  EXPECT_EQ(quiet.stats.last_call_units, 1);
  EXPECT_EQ(scan(TerminalKind::TELIX, "").stats.last_call_units, 0);
  // The one-character time moves the keyword to column 13, and the dialect is another one, so not
  // even a missing name is reported, although this scan is not quiet.
  EXPECT_EQ(scan(TerminalKind::TELEMATE, connect("1", "Nobody")).out, "");
}

// A call is opened by the dialect's connect keyword at its column, of a known
// station or not; until one is, the other dialects' keywords are noted, the
// first of TELIX, TELIXDEUTSCH and TELEMATE named.
TEST(ScanUsageLog, WhichDialectsOpenACall) {
  using Kind = TerminalKind;
  // Names a station missing from the directory, so the cases show that detection depends on the
  // keyword and its column and not on a completed call.
  const std::string telemate_connect = tm("18:30:10", "Connect to Nirgendwo");
  const struct {
    const char* label;
    Kind kind;
    std::string log;
    bool opened;
    // Stays NONE in the cases that open a call, even where another dialect's connect line came
    // earlier. Otherwise the fixed order decides and not the order in the log: a Telemate line
    // followed by an English one gives TELIX.
    Kind other;
  } cases[] = {
      {"an empty log", Kind::TELIX, "", false, Kind::NONE},
      {"a station missing from the directory", Kind::TELIX,
       connect("18:30:00", "Nobody"), true, Kind::NONE},
      {"Telemate's connect without its online line", Kind::TELEMATE,
       other("18:00:00") + telemate_connect, true, Kind::NONE},
      {"the German edition's words in an English log", Kind::TELIX,
       verbunden("18:30:00", "Mailbox Nord") + other("18:30:00") +
           vergangen("19:05:30", "00:35:30"),
       false, Kind::TELIXDEUTSCH},
      {"English and Telemate lines in a German log: English first",
       Kind::TELIXDEUTSCH,
       telemate_connect + connect("18:30:00", "Mailbox Nord"), false,
       Kind::TELIX},
      {"Telemate's words in a Telix log", Kind::TELIX,
       tm("18:30:00", "Online") + telemate_connect, false, Kind::TELEMATE},
      {"another dialect's lines before the first call", Kind::TELIX,
       verbunden("18:00:00", "Fern") + connect("18:30:00", "Mailbox Nord"),
       true, Kind::NONE},
      {"a keyword off its column", Kind::TELIX,
       " " + connect("18:30:00", "Mailbox Nord") +
           telix("18:00:00", " Verbunden mit Fern"),
       false, Kind::NONE},
  };
  for (const auto& c : cases) {
    const Result result = scan(c.kind, c.log);
    EXPECT_EQ(result.found.call_opened, c.opened) << c.label;
    EXPECT_EQ(result.found.other, c.other) << c.label;
  }
}

TEST(FieldParsers, PartialReads) {
  // Distinct starting values, so that a field left alone can be told from one that was read or set
  // to zero.
  CallTime time = {1, 2, 3};
  parse_time("12:x3:56", time);
  // Reading stops at the first bad number: the minute fails, so the second keeps its 3 although 56
  // could be read.
  EXPECT_EQ(time.hour, 12);
  EXPECT_EQ(time.minute, 2);
  EXPECT_EQ(time.second, 3);
  // The numbers 08 and 09 would fail if a leading zero meant octal, and the text after the eighth
  // character must not matter.
  parse_time("07.08.09trailing", time);
  EXPECT_EQ(time.minute, 8);
  EXPECT_EQ(time.second, 9);
  parse_time(" 1/ 2- 3", time);
  // One sum checks the three fields of a blank-padded time: 1 * 10000 + 2 * 100 + 3 = 10203.
  EXPECT_EQ(time.hour * 10000 + time.minute * 100 + time.second, 10203);

  // The calls below work on this one date in turn, so an expected value may come from an earlier
  // call; their order matters.
  CallDate date = {1, 2, 1995};
  parse_telix_date("03-11-24", date);
  EXPECT_EQ(date.year, 2003);
  EXPECT_EQ(date.month, 11);
  EXPECT_EQ(date.day, 24);
  parse_telix_date("00", date);  // the year alone, completed
  EXPECT_EQ(date.year, 2000);
  EXPECT_EQ(date.month, 11);
  // The year comes first in this format, so when it is unreadable the month and day stay at 11 and
  // 24 too.
  parse_telix_date("xx-01-01", date);
  EXPECT_EQ(date.year, 2000);
  EXPECT_EQ(date.day, 24);

  parse_telemate_date("12-31-99", date);
  EXPECT_EQ(date.month, 12);
  EXPECT_EQ(date.day, 31);
  EXPECT_EQ(date.year, 1999);
  parse_telemate_date("xx-01-95", date);  // nothing read
  EXPECT_EQ(date.month, 12);
  EXPECT_EQ(date.day, 31);
  EXPECT_EQ(date.year, 1999);
  parse_telemate_date("05-01-xx", date);  // an unread year stays as it was
  EXPECT_EQ(date.month, 5);
  EXPECT_EQ(date.day, 1);
  EXPECT_EQ(date.year, 1999);
}

}  // namespace
}  // namespace kalvor
