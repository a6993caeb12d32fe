// Calls that nothing priced, end to end: the reasons of "Kein Tarif", the
// table "Nicht berechnet" of --summary and --html, a missing station's call
// followed through the log's lines in every dialect, the table's last row,
// the summary's carriers by money, and fonwrite's fields.
#include <cstdio>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_util.h"

namespace {

using kalvor_test::at;
using kalvor_test::Call;
using kalvor_test::example;
using kalvor_test::hex_dump;
using kalvor_test::lines;
using kalvor_test::quoted;
using kalvor_test::RunOptions;
using kalvor_test::RunResult;
using kalvor_test::TempDir;

// Stuttgart: 0711 is the local network.
const std::string kZones = "#ZONE0\n0711\n";

// Two carriers: one by the minute from December 1999, one from 1999 that
// leaves out the local network and Fern.
const char* const kCarriers =
    "kalvor-tarif 1\n"
    "carrier firsttel 01039 \"First Telecom\"\n"
    "carrier telezwo 01013 \"Tele2\"\n"
    "period 01.12.1999 firsttel DM\n"
    "table city,region50,region200,fern minutes 60/60 fee 0.02\n"
    "1-7,H 00:00-24:00 0.10\n"
    "period 01.01.1999 telezwo DM\n"
    "table region50,region200 minutes 60/60\n"
    "1-7,H 00:00-24:00 0.09\n";

const std::vector<fonwrite::Station> kStations = {
    {"Berlin Online", "01039 030 9876543"},
    {"Stuttgart Tele2", "01013 6851234"},
    {"Koeln Lang", "01070 0221 123456"},
    {"Berlin Tele2", "01013 030 1234567"},
    {"Berlin Telekom", "030 9876543"},
};

const RunOptions kToday = at("2000-01-10 12:00:00");

std::string from(const std::string& text, const std::string& start) {
  const std::size_t at = text.find(start);
  return at == std::string::npos ? "(no " + start + ")" : text.substr(at);
}

// The lines of `text`, without their ends.
std::vector<std::string> rows_of(const std::string& text) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    rows.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return rows;
}

// The report's list: the lines before the first empty one.
std::string listed(const std::string& out) {
  return out.substr(0, out.find("\n\n") + 1);
}

TEST(Unpriced, EveryKeinTarifSaysWhy) {
  TempDir dir;
  kalvor_test::write_dialect_run(
      dir, "TELIX", kZones, kStations,
      {{"99-11-30", "17:58:30", "18:01:10", "Berlin Online"},
       {"99-12-15", "10:00:00", "10:03:00", "Stuttgart Tele2"},
       {"99-12-15", "11:00:00", "11:10:00", "Koeln Lang"},
       {"99-12-15", "12:00:00", "12:05:00", "Berlin Tele2"},
       {"99-12-16", "17:58:30", "18:01:10", "Berlin Telekom"},
       // No calendar date: 23 Pfennig a unit, whatever the carrier.
       {"99-02-30", "11:00:00", "11:10:00", "Koeln Lang"}});
  dir.write("carriers.tarif", kCarriers);
  // Before the first period; a zone the period leaves out; a call-by-call
  // prefix that no carrier declares; Fern left out, named by the tariff's
  // zone, not by kalvor.cfg's zone 2. Telekom's 1999 Fern: 20 s a unit to
  // 18:00, then 60 s.
  const RunResult tariff = kalvor_test::run_kalvor(
      dir.path(), {"/l", "--tariff", "carriers.tarif"}, kToday);
  EXPECT_EQ(tariff.exit_code, 0) << tariff.err;
  EXPECT_EQ(listed(tariff.out),
            lines({"Kein Tarif f\x81r: 'Berlin Online' (firsttel erst ab "
                   "01.12.1999)",
                   "Kein Tarif f\x81r: 'Stuttgart Tele2' (telezwo ohne city)",
                   "Kein Tarif f\x81r: 'Koeln Lang' (Vorwahl 01070 ohne "
                   "'carrier')",
                   "Kein Tarif f\x81r: 'Berlin Tele2' (telezwo ohne fern)",
                   "Berlin Telekom            16.12  17.58-18.01  Z:2  G:   7 "
                   "= DM   0.84",
                   "Koeln Lang                30.02  11.00-11.10  Z:2  G:  "
                   "29 = DM   6.67"}))
      << hex_dump(tariff.out);
  // --dated declares no carrier: every such prefix is one without.
  const RunResult dated =
      kalvor_test::run_kalvor(dir.path(), {"/l", "--dated"}, kToday);
  EXPECT_EQ(dated.exit_code, 0) << dated.err;
  EXPECT_EQ(listed(dated.out),
            lines({"Kein Tarif f\x81r: 'Berlin Online' (Vorwahl 01039 ohne "
                   "'carrier')",
                   "Kein Tarif f\x81r: 'Stuttgart Tele2' (Vorwahl 01013 ohne "
                   "'carrier')",
                   "Kein Tarif f\x81r: 'Koeln Lang' (Vorwahl 01070 ohne "
                   "'carrier')",
                   "Kein Tarif f\x81r: 'Berlin Tele2' (Vorwahl 01013 ohne "
                   "'carrier')",
                   "Berlin Telekom            16.12  17.58-18.01  Z:2  G:   7 "
                   "= DM   0.84",
                   "Koeln Lang                30.02  11.00-11.10  Z:2  G:  "
                   "29 = DM   6.67"}))
      << hex_dump(dated.out);
  // With --csv on standard error, in UTF-8, and said with /i too; the call
  // of no date as Telekom's, as without a carrier.
  const RunResult csv = kalvor_test::run_kalvor(
      dir.path(), {"--csv", "/i", "--tariff=carriers.tarif"}, kToday);
  EXPECT_EQ(csv.out,
            "date,start,end,seconds,name,number,zone,units,dm,carrier\n"
            "1999-12-16,17:58:30,18:01:10,160,Berlin Telekom,030 9876543,2,7,"
            "0.840000,telekom\n"
            "1999-02-30,11:00:00,11:10:00,600,Koeln Lang,01070 0221 123456,2,"
            "29,6.670000,telekom\n");
  EXPECT_EQ(csv.err,
            "Kein Tarif f\xC3\xBCr: 'Berlin Online' (firsttel erst ab "
            "01.12.1999)\n"
            "Kein Tarif f\xC3\xBCr: 'Stuttgart Tele2' (telezwo ohne city)\n"
            "Kein Tarif f\xC3\xBCr: 'Koeln Lang' (Vorwahl 01070 ohne "
            "'carrier')\n"
            "Kein Tarif f\xC3\xBCr: 'Berlin Tele2' (telezwo ohne fern)\n" +
                kalvor_test::january_1999_hint("1 Verbindung"));
  // Without --dated and --tariff every call is priced at 23 Pfennig a unit.
  const RunResult plain = kalvor_test::run_kalvor(dir.path(), {"/l"}, kToday);
  EXPECT_EQ(plain.out.find("Kein"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("Koeln Lang                15.12  11.00-11.10  "
                           "Z:2  G:  29 = DM   6.67\n"),
            std::string::npos)
      << plain.out;
}

// A carrier's prefix and the test for call-by-call compare the number's
// digits with blanks passed over.
TEST(Unpriced, PrefixesPassOverBlanksBetweenDigits) {
  TempDir dir;
  kalvor_test::write_dialect_run(
      dir, "TELIX", kZones,
      {{"Getrennt", "010 39 030 1"},
       {"Sechsstellig", "0100 12 030 1"},
       {"Ortsnetz", "0103 6851234"},
       {"Null", "01003 030 1"},
       {"Elf", "0110 1"}},
      {{"99-12-15", "10:00:00", "10:01:00", "Getrennt"},
       {"99-12-15", "10:00:00", "10:01:00", "Sechsstellig"},
       {"99-12-15", "10:00:00", "10:01:00", "Ortsnetz"},
       {"99-12-15", "10:00:00", "10:01:00", "Null"},
       {"99-12-15", "10:00:00", "10:01:00", "Elf"}});
  dir.write("carriers.tarif", kCarriers);
  RunOptions today = kToday;
  const RunResult csv = kalvor_test::run_kalvor(
      dir.path(), {"--csv", "--tariff", "carriers.tarif"}, today);
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  // 010 39 is 01039, then 030 1; 0100 12 a prefix of six digits, 0103 68
  // one of five; 0110 none, and Telekom's Fern.
  EXPECT_EQ(csv.out,
            "date,start,end,seconds,name,number,zone,units,dm,carrier\n"
            "1999-12-15,10:00:00,10:01:00,60,Getrennt,010 39 030 1,2,0,"
            "0.120000,firsttel\n"
            "1999-12-15,10:00:00,10:01:00,60,Elf,0110 1,2,4,0.480000,"
            "telekom\n");
  EXPECT_EQ(csv.err,
            "Kein Tarif f\xC3\xBCr: 'Sechsstellig' (Vorwahl 010012 ohne "
            "'carrier')\n"
            "Kein Tarif f\xC3\xBCr: 'Ortsnetz' (Vorwahl 01036 ohne "
            "'carrier')\n"
            "Kein Tarif f\xC3\xBCr: 'Null' (Vorwahl 010030 ohne "
            "'carrier')\n" +
                kalvor_test::january_1999_hint("1 Verbindung"));
}

// Numbers as directories write them, in a directory that fonwrite writes
// from its list: "(" to ")" around the area code, "-" and "/" in and after
// a carrier's prefix. Each is priced as the number written plainly after
// it, in every mode, and shown as written.
TEST(Unpriced, NumbersAsDirectoriesWriteThem) {
  const struct {
    std::string written;
    std::string plain;
  } numbers[] = {
      {"(030) 9876543", "030 9876543"},
      {"( 07151) 1", "07151 1"},
      {"01039-0621/123456", "01039 0621 123456"},
      {"01013-0621/1", "01013 0621 1"},
      {"0101/3 (030) 1", "01013 030 1"},
      {"010-70/0221 1", "01070 0221 1"},
  };
  std::string list;
  std::vector<std::string> names;
  for (const auto& n : numbers) {
    for (const std::string& number : {n.written, n.plain}) {
      list += number + "|" + number + "\n";
      names.push_back(number);
    }
  }
  std::vector<Call> calls;
  for (const std::string& name : names) {
    calls.push_back({"99-12-15", "10:00:00", "10:01:00", name.c_str()});
  }
  TempDir dir;
  kalvor_test::write_dialect_run(
      dir, "TELIX", kZones + "#ZONE1\n07151\n#ZONE2\n030\n", {}, calls);
  dir.write("stations.txt", list);
  const RunResult written = kalvor_test::run_program(
      FONWRITE_BINARY, dir.path(), {"telix", "stations.txt", "telix.fon"});
  ASSERT_EQ(written.exit_code, 0) << written.err;
  dir.write("carriers.tarif", kCarriers);
  const std::vector<std::string> modes[] = {
      {"--csv"}, {"--csv", "--dated"}, {"--csv", "--tariff", "carriers.tarif"}};
  for (const std::vector<std::string>& args : modes) {
    const RunResult run = kalvor_test::run_kalvor(dir.path(), args, kToday);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The rows and messages of the calls, in their order, each written
    // number made plain: then each equals the next.
    // The hint on the tariff of 1995 is no call's.
    std::string plainly = run.out.substr(run.out.find('\n') + 1) +
                          run.err.substr(0, run.err.find("Hinweis: "));
    for (const auto& n : numbers) {
      for (std::size_t at = 0;
           (at = plainly.find(n.written, at)) != std::string::npos;) {
        plainly.replace(at, n.written.size(), n.plain);
      }
    }
    const std::vector<std::string> rows = rows_of(plainly);
    ASSERT_EQ(rows.size(), names.size()) << args.back() << "\n" << plainly;
    for (std::size_t i = 0; i < rows.size(); i += 2) {
      EXPECT_EQ(rows[i], rows[i + 1]) << args.back();
    }
    if (args.size() == 1) {
      EXPECT_EQ(rows_of(run.out)[1],
                "1999-12-15,10:00:00,10:01:00,60,(030) 9876543,"
                "(030) 9876543,2,3,0.69");
    }
  }
  // Through 01039 and 01013 to 0621, Fern: no City call; Tele2 leaves out
  // Fern and says so. Through 01013 to (030), Region 200.
  const RunResult tariff = kalvor_test::run_kalvor(
      dir.path(), {"--csv", "--tariff", "carriers.tarif"}, kToday);
  EXPECT_EQ(rows_of(tariff.out)[5],
            "1999-12-15,10:00:00,10:01:00,60,01039-0621/123456,"
            "01039-0621/123456,2,0,0.120000,firsttel");
  EXPECT_EQ(rows_of(tariff.out)[7],
            "1999-12-15,10:00:00,10:01:00,60,0101/3 (030) 1,0101/3 (030) 1,"
            "2,0,0.090000,telezwo");
  EXPECT_EQ(tariff.err,
            "Kein Tarif f\xC3\xBCr: '01013-0621/1' (telezwo ohne fern)\n"
            "Kein Tarif f\xC3\xBCr: '01013 0621 1' (telezwo ohne fern)\n"
            "Kein Tarif f\xC3\xBCr: '010-70/0221 1' (Vorwahl 01070 ohne "
            "'carrier')\n"
            "Kein Tarif f\xC3\xBCr: '01070 0221 1' (Vorwahl 01070 ohne "
            "'carrier')\n"
            "Hinweis: 4 Verbindungen ab 01.04.1999 nach den Preisen von "
            "Januar 1999 berechnet; sp\xC3\xA4tere Preise mit --tariff "
            "DATEI\n");
}

// The calls of the table: Tele2 Nah before telezwo's first period and in
// its left-out City; a missing station; a prefix without a carrier; one
// priced call.
const std::vector<Call> kTableCalls = {
    {"98-06-01", "10:00:00", "10:05:00", "Tele2 Nah"},
    {"98-06-02", "10:00:00", "10:01:00", "Tele2 Nah"},
    {"99-06-01", "10:00:00", "10:02:00", "Tele2 Nah"},
    {"99-06-02", "10:00:00", "10:02:00", "Tele2 Nah"},
    {"99-06-03", "10:00:00", "10:10:00", "Koeln Lang"},
    {"99-06-04", "12:00:00", "12:01:00", "Unbekannt"},
    {"99-06-05", "12:00:00", "12:03:00", "Unbekannt"},
    {"99-06-06", "12:00:00", "12:03:00", "Box"},
    {"99-11-30", "17:58:30", "18:01:10", "Berlin Online"},
};

void write_table_run(const TempDir& dir, const std::string& dialect) {
  kalvor_test::write_dialect_run(dir, dialect, kZones,
                                 {{"Tele2 Nah", "01013 4711"},
                                  {"Berlin Online", "01039 030 9876543"},
                                  {"Koeln Lang", "01070 0221 123456"},
                                  {"Box", "0711 1"}},
                                 kTableCalls);
  dir.write("carriers.tarif", kCarriers);
}

const char* const kTableHead =
    "\nNicht berechnet          Anrufe      Dauer Grund\n";

TEST(Unpriced, TheSummaryEndsWithTheCallsPricedByNothing) {
  for (const char* dialect : {"TELIX", "TELIXDEUTSCH", "TELEMATE"}) {
    TempDir dir;
    write_table_run(dir, dialect);
    const struct {
      std::vector<std::string> args;
      std::string table;
    } cases[] = {
        // Most calls first, then by name, then by reason.
        {{"--summary", "--tariff", "carriers.tarif"},
         lines({"Tele2 Nah                     2    0:06:00 telezwo erst ab "
                "01.01.1999",
                "Tele2 Nah                     2    0:04:00 telezwo ohne city",
                "Unbekannt                     2    0:04:00 kein Eintrag",
                "Berlin Online                 1    0:02:40 firsttel erst ab "
                "01.12.1999",
                "Koeln Lang                    1    0:10:00 Vorwahl 01070 "
                "ohne 'carrier'"})},
        // /i silences the message, not the table; /d counts the range.
        {{"--summary", "/i", "/d01.06.99-30.06.99", "--tariff",
          "carriers.tarif"},
         lines({"Tele2 Nah                     2    0:04:00 telezwo ohne city",
                "Unbekannt                     2    0:04:00 kein Eintrag",
                "Koeln Lang                    1    0:10:00 Vorwahl 01070 "
                "ohne 'carrier'"})},
        {{"--summary", "--dated", "/d01.01.98-31.12.98"},
         lines({"Tele2 Nah                     2    0:06:00 Vorwahl 01013 "
                "ohne 'carrier'"})},
        // Without --dated and --tariff only the missing station.
        {{"--summary", "/i"},
         lines({"Unbekannt                     2    0:04:00 kein Eintrag"})},
    };
    for (const auto& c : cases) {
      const std::string label =
          std::string(dialect) + " " + kalvor_test::kalvor_command(c.args);
      const RunResult run = kalvor_test::run_kalvor(dir.path(), c.args, kToday);
      EXPECT_EQ(run.exit_code, 0) << label << "\n" << run.err;
      // The last table, after the zones and the carriers.
      EXPECT_EQ(from(run.out, kTableHead), kTableHead + c.table)
          << label << "\n"
          << run.out;
      EXPECT_LT(run.out.find("\nZone "), run.out.find(kTableHead)) << label;
      const bool quiet = c.args[1] == "/i";
      EXPECT_EQ(run.out.find("Kein Eintrag f\x81r: 'Unbekannt'") !=
                    std::string::npos,
                !quiet)
          << label;
    }
    // Nothing unpriced in the range: no table.
    const RunResult none = kalvor_test::run_kalvor(
        dir.path(), {"--summary", "/d06.06.99-06.06.99", "--tariff",
                     "carriers.tarif"},
        kToday);
    EXPECT_EQ(none.out.find("Nicht berechnet"), std::string::npos)
        << dialect << "\n"
        << none.out;
  }
}

// The values that xmllint finds in `file` at `xpath`, a line each.
std::string xpath(const std::string& file, const std::string& path) {
  return kalvor_test::run_shell(
             "/", "xmllint --xpath " + quoted(path) + " " + quoted(file) +
                      " 2>&1")
      .out;
}

// The rows of the page's table of unpriced calls, their cells joined by "|".
std::string page_rows(const std::string& file) {
  return kalvor_test::run_shell(
             "/",
             "for i in $(seq $(xmllint --xpath "
             "'count(//*[@id=\"unpriced\"]/*[local-name()=\"tbody\"]/*)' " +
                 quoted(file) +
                 ")); do xmllint --xpath \"//*[@id='unpriced']/*[local-name()="
                 "'tbody']/*[$i]/*/text()\" " +
                 quoted(file) +
                 " | paste -sd'|'; done")
      .out;
}

TEST(Unpriced, ThePageHasTheTableAfterTheZonesAndCarriers) {
  TempDir dir;
  write_table_run(dir, "TELIX");
  const struct {
    std::vector<std::string> args;
    std::string rows;
  } cases[] = {
      {{"--html", "/l", "--tariff", "carriers.tarif"},
       lines({"Tele2 Nah|2|0:06:00|telezwo erst ab 01.01.1999",
              "Tele2 Nah|2|0:04:00|telezwo ohne city",
              "Unbekannt|2|0:04:00|kein Eintrag",
              "Berlin Online|1|0:02:40|firsttel erst ab 01.12.1999",
              "Koeln Lang|1|0:10:00|Vorwahl 01070 ohne 'carrier'"})},
      {{"--html", "/i", "/d01.06.99-30.06.99", "--tariff", "carriers.tarif"},
       lines({"Tele2 Nah|2|0:04:00|telezwo ohne city",
              "Unbekannt|2|0:04:00|kein Eintrag",
              "Koeln Lang|1|0:10:00|Vorwahl 01070 ohne 'carrier'"})},
      {{"--html", "/i"}, lines({"Unbekannt|2|0:04:00|kein Eintrag"})},
  };
  for (const auto& c : cases) {
    const std::string label = kalvor_test::kalvor_command(c.args);
    RunOptions to_file = kToday;
    to_file.stdout_path = dir.path("page.html");
    const RunResult run = kalvor_test::run_kalvor(dir.path(), c.args, to_file);
    EXPECT_EQ(run.exit_code, 0) << label << "\n" << run.err;
    const std::string page = dir.path("page.html");
    const RunResult lint =
        kalvor_test::run_shell("/", "xmllint --noout " + quoted(page));
    EXPECT_EQ(lint.exit_code, 0) << label << "\n" << lint.out << lint.err;
    EXPECT_EQ(page_rows(page), c.rows) << label;
    EXPECT_EQ(xpath(page, "string(//*[@id='nicht-berechnet']/*[local-name()="
                          "'h2'])"),
              "Nicht berechnet\n")
        << label;
    EXPECT_EQ(xpath(page, "//*[@id='unpriced']//*[local-name()='thead']//"
                          "*[local-name()='th']/text()"),
              "Nicht berechnet\nAnrufe\nDauer\nGrund\n")
        << label;
    const std::string html = dir.read("page.html");
    // After the zones and the carriers in the document and in the style's
    // order.
    EXPECT_NE(html.find("<section id=\"nicht-berechnet\" style=\"order:5\">"),
              std::string::npos)
        << label;
    EXPECT_LT(html.find("<section id=\"zone\">"),
              html.find("<section id=\"nicht-berechnet\""))
        << label;
    if (html.find("id=\"anbieter\"") != std::string::npos) {
      EXPECT_LT(html.find("id=\"anbieter\""), html.find("id=\"nicht-berechnet\""))
          << label;
    }
  }
  // Without such calls no section, and the page as before.
  RunOptions to_file = kToday;
  to_file.stdout_path = dir.path("none.html");
  kalvor_test::run_kalvor(
      dir.path(), {"--html", "/d06.06.99-06.06.99", "--tariff", "carriers.tarif"},
      to_file);
  EXPECT_EQ(dir.read("none.html").find("nicht-berechnet"), std::string::npos);
}

// Telix: "95-05-12  18:30:00  KEYWORD..." (date 0, time 10, keyword 20, name
// 37); Telemate: "18:30:00 05-12-95  KEYWORD..." (time 0, date 9, keyword
// 19, name 30).
std::string telix(const std::string& time, const std::string& rest) {
  return "95-05-12  " + time + "  " + rest + "\r\n";
}
std::string telemate(const std::string& time, const std::string& rest) {
  return time + " 05-12-95  " + rest + "\r\n";
}

TEST(Unpriced, AMissingStationsCallIsFollowedThroughItsLines) {
  const struct {
    const char* dialect;
    std::string log;
    std::string table;  // the rows after the head; none: no table
    std::string listed;  // the calls of found stations
  } cases[] = {
      {"TELIX",
       // The line after the connect line gives date and start, the elapsed
       // line its end.
       telix("09:00:00", "Connected with   Weg") +
           telix("09:00:05", "CONNECT 14400") +
           telix("09:10:00", "Elapsed             00:10:00") +
           // The exit line's end when the elapsed value is zero.
           telix("10:00:00", "Connected with   Weg") +
           telix("10:00:00", "CONNECT 14400") +
           telix("10:20:00", "Exiting Telix.") +
           telix("10:20:30", "Elapsed             00:00:00") +
           // A connect line that the scan takes up ends it uncounted: of a
           // missing station, which opens its own, or of a found one.
           telix("11:00:00", "Connected with   Weg") +
           telix("11:30:00", "Connected with   Weg") +
           telix("11:30:00", "CONNECT 14400") +
           telix("11:31:00", "Connected with   Box") +
           telix("11:31:00", "CONNECT 14400") +
           telix("11:32:00", "Elapsed             00:01:00") +
           // The found call's lines are its own.
           telix("12:00:00", "Connected with   Box") +
           telix("12:00:00", "Connected with   Weg") +
           telix("12:05:00", "Elapsed             00:05:00") +
           // Not completed: not counted.
           telix("13:00:00", "Connected with   Weg") +
           telix("13:00:00", "CONNECT 14400"),
       "Weg                           2    0:29:55 kein Eintrag\n",
       "Box                       12.05  11.31-11.32  Z:0  G:   1 = DM   0.23\n"
       "Box                       12.05  12.00-12.05  Z:0  G:   1 = DM   "
       "0.23\n"},
      {"TELIXDEUTSCH",
       telix("09:00:00", "Verbunden mit    Weg") +
           telix("09:00:05", "CONNECT 14400") +
           telix("09:10:00", "Vergangene          00:10:00") +
           telix("10:00:00", "Verbunden mit    Weg") +
           telix("10:00:00", "CONNECT 14400") +
           telix("10:20:00", "Telix beendet.") +
           telix("10:20:30", "Vergangene          00:00:00") +
           telix("11:00:00", "Verbunden mit    Weg") +
           telix("11:30:00", "Verbunden mit    Box") +
           telix("11:30:00", "CONNECT 14400") +
           telix("11:32:00", "Vergangene          00:02:00") +
           // The English keywords are no lines of this log.
           telix("13:00:00", "Verbunden mit    Weg") +
           telix("13:00:00", "CONNECT 14400") +
           telix("13:05:00", "Elapsed             00:05:00"),
       "Weg                           2    0:29:55 kein Eintrag\n",
       "Box                       12.05  11.30-11.32  Z:0  G:   1 = DM   "
       "0.23\n"},
      {"TELEMATE",
       // The online line gives date and start, the offline line its end.
       telemate("09:00:00", "Online 14400 baud") +
           telemate("09:00:05", "Connect to Weg") +
           telemate("09:05:00", "Zmodem download of F.ZIP") +
           telemate("09:10:00", "Offline") + "\r\n" +
           telemate("10:00:00", "Online 14400 baud") +
           telemate("10:00:05", "Connect to Weg") +
           telemate("10:20:00", "End session") + "\r\n" +
           // A connect line that the scan takes up ends it uncounted.
           telemate("11:00:00", "Online 14400 baud") +
           telemate("11:00:05", "Connect to Weg") +
           telemate("11:30:00", "Online 14400 baud") +
           telemate("11:30:05", "Connect to Box") +
           telemate("11:32:00", "Offline") + "\r\n" +
           // Not completed: not counted.
           telemate("13:00:00", "Online 14400 baud") +
           telemate("13:00:05", "Connect to Weg"),
       "Weg                           2    0:30:00 kein Eintrag\n",
       "Box                       12.05  11.30-11.32  Z:0  G:   1 = DM   "
       "0.23\n"},
      // The connect line of a found station ends the missing one's call, so
      // that the ends of later lines are not its own.
      {"TELIX",
       telix("11:00:00", "Connected with   Weg") +
           telix("11:00:00", "CONNECT 14400") +
           telix("11:31:00", "Connected with   Box") +
           telix("11:31:00", "CONNECT 14400") +
           telix("11:32:00", "Elapsed             00:01:00") +
           telix("12:00:00", "Exiting Telix.") +
           telix("12:00:30", "Elapsed             00:00:00"),
       "",
       "Box                       12.05  11.31-11.32  Z:0  G:   1 = DM   "
       "0.23\n"},
      {"TELEMATE",
       telemate("11:00:00", "Online 14400 baud") +
           telemate("11:00:05", "Connect to Weg") +
           telemate("11:30:00", "Online 14400 baud") +
           telemate("11:30:05", "Connect to Box") +
           telemate("11:32:00", "Offline") + "\r\n" +
           telemate("13:00:00", "Online 14400 baud") +
           telemate("13:10:00", "Offline"),
       "",
       "Box                       12.05  11.30-11.32  Z:0  G:   1 = DM   "
       "0.23\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const bool telemate_log = std::string(c.dialect) == "TELEMATE";
    kalvor_test::write_dialect_run(dir, c.dialect, kZones, {{"Box", "0711 1"}},
                                   {});
    dir.write(telemate_log ? "tm.use" : "telix.use", c.log);
    const RunResult summary = kalvor_test::run_kalvor(
        dir.path(), {"--summary", "/i"}, at("1995-05-13 12:00:00"));
    EXPECT_EQ(summary.exit_code, 0) << c.dialect;
    if (c.table.empty()) {
      EXPECT_EQ(summary.out.find(kTableHead), std::string::npos)
          << c.dialect << "\n"
          << summary.out;
    } else {
      EXPECT_EQ(from(summary.out, kTableHead), kTableHead + c.table)
          << c.dialect << "\n"
          << summary.out;
    }
    // The scan's own calls as without the table.
    const RunResult report =
        kalvor_test::run_kalvor(dir.path(), {"/l", "/i"}, at("1995-05-13 12:00:00"));
    EXPECT_EQ(listed(report.out), c.listed) << c.dialect << "\n" << report.out;
  }
}

// At most 300 rows, then one for the rest: how many rows it stands for,
// with their calls and duration.
TEST(Unpriced, TheTableShowsThreeHundredRowsAndTheRest) {
  const struct {
    int stations;      // "Box 001" and on, each called `calls` times
    int calls;
    bool first_again;  // Box 001 once more, for two minutes
    const char* first;  // Box 001's calls and duration
    const char* each;   // those of every other
    const char* rest;   // the last row after the name
    const char* rest_cells;  // and on the page
  } cases[] = {
      // Box 001 first by its calls; then by name.
      {305, 1, true, "2    0:03:00", "1    0:01:00",
       "... und 5 weitere             5    0:05:00",
       "... und 5 weitere|5|0:05:00"},
      // The rest counts rows, not calls.
      {302, 2, false, "2    0:02:00", "2    0:02:00",
       "... und 2 weitere             4    0:04:00",
       "... und 2 weitere|4|0:04:00"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::vector<Call> calls;
    std::vector<std::string> names;
    for (int i = 1; i <= c.stations; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Box %03d", i);
      names.push_back(name);
    }
    if (c.first_again) {
      calls.push_back({"95-05-02", "10:00:00", "10:02:00", names[0].c_str()});
    }
    for (int k = 0; k < c.calls; ++k) {
      for (const std::string& name : names) {
        calls.push_back({"95-05-02", "11:00:00", "11:01:00", name.c_str()});
      }
    }
    kalvor_test::write_dialect_run(dir, "TELEMATE", kZones,
                                   {{"Box", "0711 1"}}, calls);
    const RunResult summary = kalvor_test::run_kalvor(
        dir.path(), {"--summary", "/i"}, at("1995-05-13 12:00:00"));
    std::vector<std::string> rows;
    for (int i = 1; i <= 300; ++i) {
      rows.push_back(names[static_cast<std::size_t>(i - 1)] +
                     "                       " + (i == 1 ? c.first : c.each) +
                     " kein Eintrag");
    }
    rows.push_back(c.rest);
    EXPECT_EQ(from(summary.out, kTableHead), kTableHead + lines(rows))
        << c.stations << " stations";

    RunOptions to_file = at("1995-05-13 12:00:00");
    to_file.stdout_path = dir.path("page.html");
    kalvor_test::run_kalvor(dir.path(), {"--html", "/i"}, to_file);
    const std::string page = dir.path("page.html");
    EXPECT_EQ(
        xpath(page, "count(//*[@id='unpriced']/*[local-name()='tbody']/*)"),
        "301\n");
    const std::string shown = page_rows(page);
    EXPECT_EQ(shown.substr(shown.rfind('\n', shown.size() - 2) + 1),
              std::string(c.rest_cells) + "\n")
        << c.stations << " stations";
  }
}

// The summary's carriers by money, not in the order declared: with an hour
// more through First Telecom it has more money than Deutsche Telekom.
TEST(Unpriced, TheCarriersOfTheSummaryByMoney) {
  TempDir dir;
  const std::string source = example("tarif");
  for (const char* file : {"kalvor.cfg", "telix.fon", "firsttel.tarif"}) {
    dir.write(file, kalvor_test::file_text(source + "/" + file));
  }
  dir.write("telix.use",
            kalvor_test::file_text(source + "/telix.use") +
                "99-12-20  10:00:00  Connected with   Berlin Online\r\n"
                "99-12-20  10:00:00  Baud rate 28800\r\n"
                "99-12-20  11:00:00  Elapsed             01:00:00\r\n");
  const RunResult run = kalvor_test::run_kalvor(
      dir.path(), {"--summary", "--tariff", "firsttel.tarif"},
      at("2002-01-08 12:00:00"));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // An hour at 0.15 and the fee: 9.02; Telekom's four calls: 3.46.
  const std::string carriers = from(run.out, "\nAnbieter");
  EXPECT_EQ(carriers.substr(0, carriers.find("\n\n", 1) + 1),
            "\nAnbieter                 Anrufe      Dauer Einheiten           DM\n"
            "First Telecom                 2    1:02:40         0         9.44\n"
            "Deutsche Telekom              4    0:16:40        27         3.46\n")
      << run.out;
}

// fonwrite refuses a field longer than the record holds, in code page 437,
// and a character that code page 437 lacks, and then writes nothing.
TEST(Unpriced, FonwriteRefusesAFieldLongerThanItsRoom) {
  const struct {
    const char* format;
    std::string line;
    std::string err;  // "" when written
  } cases[] = {
      {"telix", "Koeln Lang|01070 0221 1234567",
       "fonwrite: stations.txt: line 4: number longer than 17 bytes\n"},
      {"telix", "Koeln Lang|01070 0221 123456", ""},
      {"telix", "Eine Box mit langem Namen!|0711 1",
       "fonwrite: stations.txt: line 4: name longer than 25 bytes\n"},
      {"telix", "Eine Box mit langem Namen|0711 1", ""},
      {"telemate", "Koeln Lang|01070 0221 12345678901",
       "fonwrite: stations.txt: line 4: number longer than 21 bytes\n"},
      {"telemate", "Koeln Lang|01070 0221 1234567890", ""},
      {"telemate", "Eine Box mit ganz langem Namen!|0711 1",
       "fonwrite: stations.txt: line 4: name longer than 30 bytes\n"},
      {"telemate", "Eine Box mit ganz langem Namen|0711 1", ""},
      // Counted in code page 437: "ü" of UTF-8 is one byte there.
      {"telix", "Eine Box f\xC3\xBCr M\xC3\xBCnchen 1234|089 1", ""},
      {"telix", "Eine Box f\xC3\xBCr M\xC3\xBCnchen 12345|089 1",
       "fonwrite: stations.txt: line 4: name longer than 25 bytes\n"},
      {"telemate", "\xC3\x84rger \xC3\xBC\xC3\xB6\xC3\xA4 "
                   "Gro\xC3\x9F und Klein 12345|0711 1",
       ""},
      {"telix", "Eine Box f\x81r M\x81nchen 1234|089 1", ""},
      {"telix", "M\x81nchen|\x81 0123456789 1234", ""},
      {"telix", "M\x81nchen|\x81 0123456789 12345",
       "fonwrite: stations.txt: line 4: number longer than 17 bytes\n"},
      // A character that code page 437 lacks, in the name or the number.
      {"telix", "Preis in \xE2\x82\xAC|0711 1",
       "fonwrite: stations.txt: line 4: character not in code page 437 "
       "(U+20AC)\n"},
      {"telemate", "Telefon \xE2\x98\x8E|0711 1 \xF0\x9F\x93\x9E",
       "fonwrite: stations.txt: line 4: character not in code page 437 "
       "(U+260E)\n"},
      {"telix", "\xC5\x92uvre|0711 1",
       "fonwrite: stations.txt: line 4: character not in code page 437 "
       "(U+0152)\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("stations.txt", "# name|number\nBox|0711 1\n\n" + c.line + "\n");
    const RunResult run = kalvor_test::run_program(
        FONWRITE_BINARY, dir.path(), {c.format, "stations.txt", "out.fon"});
    EXPECT_EQ(run.err, c.err) << c.format << " " << c.line;
    EXPECT_EQ(run.exit_code, c.err.empty() ? 0 : 1) << c.line;
    EXPECT_EQ(kalvor_test::file_text(dir.path("out.fon")).empty(),
              !c.err.empty())
        << c.line;
  }
}

// fonwrite takes a list in UTF-8, with a byte order mark or without, into
// code page 437 as iconv does, and writes one in code page 437 as it
// stands; iconv writes the lists of the test from readable ones. A list in
// UTF-16 is refused, and a character that code page 437 lacks, as iconv
// refuses it.
TEST(Unpriced, FonwriteReadsUtf8AsIconvTakesItIntoCodePage437) {
  TempDir dir;
  // The upper half of code page 437, sixteen characters a name.
  std::string cp437 = "# name|number\n";
  std::vector<fonwrite::Station> upper;
  for (int row = 0x80; row < 0x100; row += 0x10) {
    std::string name;
    for (int byte = row; byte < row + 0x10; ++byte) {
      name += static_cast<char>(byte);
    }
    upper.push_back({name, "0711 " + std::to_string(row)});
    cp437 += name + "|" + upper.back().number + "\n";
  }
  dir.write("cp437.txt", cp437);
  dir.write("utf8.txt",
            "M\xC3\xBCnchen|089 1\r\n"
            "\xC3\x84rger \xC3\x96l \xC3\x9C"
            "bel|(030) 1\r\n"
            "# \xE2\x82\xAC\r\n"
            "Stra\xC3\x9F"
            "e \xE2\x94\x80\xE2\x96\x88 \xCE\xB1\xCE\xA3|0711 1\r\n");
  dir.write("euro.txt", "Preis in \xE2\x82\xAC|0711 1\n");
  const RunResult converted = kalvor_test::run_shell(
      dir.path(),
      "iconv -f CP437 -t UTF-8 cp437.txt > from437.txt && "
      "{ printf '\\357\\273\\277'; cat from437.txt; } > marked.txt && "
      "grep -v '^#' utf8.txt | iconv -f UTF-8 -t CP437 > to437.txt && "
      "for code in UTF-16 UTF-16LE UTF-16BE; do "
      "iconv -f UTF-8 -t $code utf8.txt > $code.txt; done && "
      "! iconv -f UTF-8 -t CP437 euro.txt > /dev/null 2>&1");
  ASSERT_EQ(converted.exit_code, 0) << converted.err;
  const auto fonwrite = [&](const char* format, const std::string& list) {
    return kalvor_test::run_program(FONWRITE_BINARY, dir.path(),
                                    {format, list, list + ".fon"});
  };
  // Each list with the list whose directory is the same.
  const struct {
    const char* list;
    const char* same_as;
  } same[] = {
      {"from437.txt", "cp437.txt"},
      {"marked.txt", "cp437.txt"},
      {"utf8.txt", "to437.txt"},
  };
  for (const char* format : {"telix", "telemate"}) {
    for (const auto& lists : same) {
      for (const char* list : {lists.list, lists.same_as}) {
        const RunResult run = fonwrite(format, list);
        EXPECT_EQ(run.exit_code, 0) << format << " " << list << run.err;
      }
      const std::string written = dir.read(std::string(lists.list) + ".fon");
      EXPECT_FALSE(written.empty()) << lists.list;
      EXPECT_EQ(written, dir.read(std::string(lists.same_as) + ".fon"))
          << format << " " << lists.list << "\n"
          << hex_dump(written);
    }
    EXPECT_EQ(dir.read("cp437.txt.fon"),
              fonwrite::encode(std::string(format) == "telix"
                                   ? fonwrite::Format::kTelix
                                   : fonwrite::Format::kTelemate,
                               upper))
        << format;
    for (const std::string list : {"UTF-16", "UTF-16LE", "UTF-16BE"}) {
      const RunResult run = fonwrite(format, list + ".txt");
      EXPECT_EQ(run.err, "fonwrite: " + list +
                             ".txt: the list is UTF-16; save it as UTF-8\n");
      EXPECT_EQ(run.exit_code, 1) << list;
      EXPECT_EQ(kalvor_test::file_text(dir.path(list + ".txt.fon")), "");
    }
    const RunResult euro = fonwrite(format, "euro.txt");
    EXPECT_EQ(euro.err,
              "fonwrite: euro.txt: line 1: character not in code page 437 "
              "(U+20AC)\n");
    EXPECT_EQ(euro.exit_code, 1);
  }
}

}  // namespace
