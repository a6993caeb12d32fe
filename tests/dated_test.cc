// --dated end to end: calls of 1995 to 1999 in every tariff zone, listed,
// as CSV loaded into sqlite3 and in the summary, in all three dialects; and
// the examples' reports.
#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_util.h"

namespace {

using kalvor_test::at;
using kalvor_test::Call;
using kalvor_test::example;
using kalvor_test::hex_dump;
using kalvor_test::kZero;
using kalvor_test::lines;
using kalvor_test::report;
using kalvor_test::RunOptions;
using kalvor_test::RunResult;
using kalvor_test::TempDir;

// Stuttgart: 0711 is zone 1, 0621 zone 2 within 200 km, 030 farther.
const std::string kZones = "#ZONE1\n0711\n#ZONE2\n; Mannheim\n0621\n";
// "Nah" has no area code and is listed in zone 0. "Region" and "Fern" are both listed as zone 2,
// yet ten minutes at the same time cost 51 and 53 units: 600 s at 12 s and at 11.5 s a unit, with
// the begun unit counted.
const std::vector<fonwrite::Station> kStations = {{"Nah", "4711"},
                                                  {"Regional", "0711 1"},
                                                  {"Region", "0621 1"},
                                                  {"Fern", "030 1"}};

// Not in order of date: the call of 1997 stands last, and so it is the "last call" of the report,
// although others are later.
const std::vector<Call> kCalls = {
    // Whit Monday 1995: the report's tariff, with its holidays.
    {"95-06-05", "10:00:00", "10:30:00", "Regional"},
    // Tuesday 9 January 1996, Vormittag: 12 s and 11.5 s a unit.
    {"96-01-09", "10:00:00", "10:10:00", "Region"},
    {"96-01-09", "10:00:00", "10:10:00", "Fern"},
    // 12.1 Pfennig a unit.
    {"98-04-07", "10:00:00", "10:10:00", "Fern"},
    // From Friday night into Saturday.
    {"96-01-12", "23:00:00", "03:00:00", "Regional"},
    // Into the year 2000.
    {"99-12-31", "23:50:00", "00:10:00", "Regional"},
    // No calendar date: the report's tariff, a Friday at the normal rate.
    {"96-02-30", "10:00:00", "10:10:00", "Fern"},
    // Easter Sunday 1997, City.
    {"97-03-30", "10:00:00", "10:10:00", "Nah"},
};

// The day decides the price of a unit: 15 units at 23 Pfennig are DM 3.45, 51 at 12 Pfennig DM
// 6.12, and 47 at 12.1 Pfennig DM 5.687, shown as 5.69.
const std::vector<std::string> kListed = {
    "Regional                   5.06  10.00-10.30  Z:1  G:  15 = DM   3.45",
    "Region                     9.01  10.00-10.10  Z:2  G:  51 = DM   6.12",
    "Fern                       9.01  10.00-10.10  Z:2  G:  53 = DM   6.36",
    "Fern                       7.04  10.00-10.10  Z:2  G:  47 = DM   5.69",
    "Regional                  12.01  23.00- 3.00  Z:1  G: 241 = DM  28.92",
    "Regional                  31.12  23.50- 0.10  Z:1  G:  21 = DM   2.52",
    "Fern                      30.02  10.00-10.10  Z:2  G:  29 = DM   6.67",
    "Nah                       30.03  10.00-10.10  Z:0  G:   5 = DM   0.60",
};

TEST(Dated, EveryDialectListsCountsAndWritesTheTariffOfTheDay) {
  // 1 January 2000: the last call was yesterday.
  const RunOptions new_year = at("2000-01-01 12:00:00");
  for (const char* dialect : {"TELIX", "TELIXDEUTSCH", "TELEMATE"}) {
    TempDir dir;
    kalvor_test::write_dialect_run(dir, dialect, kZones, kStations, kCalls);
    std::vector<std::string> months(12, kZero);
    // Two calls of 9 January and the one of 12 January: 51 + 53 + 241 = 345 units. The months'
    // lines add up calls of different years.
    months[0] = "   345 = DM   41.40";
    months[1] = "    29 = DM    6.67";
    months[2] = "     5 = DM    0.60";
    months[3] = "    47 = DM    5.69";
    months[5] = "    15 = DM    3.45";
    months[11] = "    21 = DM    2.52";
    std::vector<std::string> rest = {
        "Einheiten total           462 = DM   60.33",
        "",
        "Einheiten gestern          21 = DM    2.52",
        "Einheiten heute             0 = DM    0.00",
        "Einheiten last call         5 = DM    0.60",
        "",
        "Einheiten d. Monat          0 = DM    0.00"};
    // Built before the line of the range is added, because the --summary run below has no /d.
    const std::string expected_report = report(months, rest);
    // The January calls and the one of 30 February: 345 + 29 = 374 units. A date that is in no
    // calendar still falls within the range.
    rest.push_back("Vom  1.01.96-31.12.96     374 = DM   48.07");
    const std::string ranged_report = report(months, rest);
    // The range adds its line at the end but does not limit the list, so all eight calls are
    // expected.
    const RunResult listed = kalvor_test::run_kalvor(
        dir.path(), {"--dated", "/l", "/d01.01.96-31.12.96"}, new_year);
    EXPECT_EQ(listed.out, lines(kListed) + ranged_report)
        << dialect << "\n"
        << hex_dump(listed.out);
    EXPECT_EQ(listed.exit_code, 0) << dialect;

    // The exact amounts, which add up to the report's total.
    RunOptions to_file = new_year;
    // The output goes to a file in the run's folder, where sqlite3 can import it by its plain
    // name.
    to_file.stdout_path = dir.path("calls.csv");
    const RunResult csv =
        kalvor_test::run_kalvor(dir.path(), {"--csv", "--dated"}, to_file);
    EXPECT_EQ(csv.exit_code, 0) << dialect << csv.err;
    // Joins the amounts into one field, so that a single line shows every call's amount and the
    // sum of the units, with sqlite3's "|" between them.
    const RunResult amounts = kalvor_test::run_shell(
        dir.path(), "sqlite3 :memory: -cmd " +
                        kalvor_test::quoted(".import --csv calls.csv calls") +
                        " " +
                        kalvor_test::quoted("SELECT group_concat(dm, ' '), "
                                            "sum(units) FROM calls"));
    // The fourth amount keeps its tenth of a Pfennig, 47 * 12.1 = 568.7, which the list rounds
    // away.
    EXPECT_EQ(amounts.out,
              "3.450 6.120 6.360 5.687 28.920 2.520 6.670 0.600|462\n")
        << dialect;
    // The same sum that the report shows, rounded, as DM 60.33.
    EXPECT_EQ(kalvor_test::sqlite_sum(dir.path(), "calls.csv", "dm"),
              "60.327\n")
        << dialect;
    // With --dated `dm` has three decimals; the run without it below expects two.
    const std::string first =
        "date,start,end,seconds,name,number,zone,units,dm\n"
        "1995-06-05,10:00:00,10:30:00,1800,Regional,0711 1,1,15,3.450\n";
    EXPECT_EQ(dir.read("calls.csv").substr(0, first.size()), first) << dialect;

    const RunResult summary =
        kalvor_test::run_kalvor(dir.path(), {"--summary", "--dated"}, new_year);
    // A report cut short leaves no tables, and fails below.
    const std::string tables = summary.out.substr(
        std::min(expected_report.size(), summary.out.size()));
    EXPECT_EQ(summary.out.substr(0, expected_report.size()), expected_report)
        << dialect;
    // Regional has 15 + 241 + 21 = 277 units and Fern 53 + 47 + 29 = 129. Fern's exact sum is 6.36
    // + 5.687 + 6.67 = 18.717, shown as 18.72. Both rows are searched as one text, so their order
    // by money is checked too.
    EXPECT_NE(tables.find("Gegenstelle              Anrufe      Dauer "
                          "Einheiten           DM\n"
                          "Regional                      3    4:50:00       "
                          "277        34.89\n"
                          "Fern                          3    0:30:00       "
                          "129        18.72\n"),
              std::string::npos)
        << dialect << "\n"
        << tables;
    // Fern's three calls and Region's one: 129 + 51 = 180 units, and 18.717 + 6.12 = 24.837 marks.
    EXPECT_NE(tables.find("Zone 2                        4    0:40:00       "
                          "180        24.84\n"),
              std::string::npos)
        << dialect << "\n"
        << tables;

    // Without the option, the same files give the report's tariff, and the
    // #ZONE2 lines change nothing.
    const RunResult usual =
        kalvor_test::run_kalvor(dir.path(), {"--csv"}, new_year);
    // The call of Whit Monday now costs 30 units instead of 15, at the same 23 Pfennig a unit.
    const std::string usual_first =
        "1995-06-05,10:00:00,10:30:00,1800,Regional,0711 1,1,30,6.90\n";
    // Skips the heading line and compares the first call alone.
    EXPECT_EQ(usual.out.substr(usual.out.find('\n') + 1, usual_first.size()),
              usual_first)
        << dialect;
  }
}

// After the output, a hint on the calls that the tariff of their day did
// not price: without --dated and --tariff those on a calendar day from 1996
// on, with them those from April 1999 on at the built-in prices of January
// 1999. Every call of the log counts, whatever the range; the same with
// --csv and --html, and after the report where both go to one place.
TEST(Dated, AHintOnTheTariffThatPricedTheCalls) {
  using kalvor_test::january_1999_hint;
  using kalvor_test::report_tariff_hint;
  const std::vector<Call> around_april = {
      {"99-03-31", "10:00:00", "10:10:00", "Fern"},
      {"99-04-01", "10:00:00", "10:10:00", "Fern"},
      {"02-06-14", "10:00:00", "10:10:00", "Nah"}};
  const std::vector<Call> a_thousand(
      1000, Call{"96-01-09", "10:00:00", "10:01:00", "Nah"});
  // Telekom's prices of 2000, and a carrier of its own from April 1999.
  const std::string later =
      "kalvor-tarif 1\n"
      "carrier billig 01099\n"
      "period 01.04.1999 billig DM\n"
      "table city,region50,region200,fern minutes 60/60\n"
      "1-7,H 00:00-24:00 0.09\n"
      "period 01.01.2000 telekom DM\n"
      "table city,region50,region200,fern minutes 60/60\n"
      "1-7,H 00:00-24:00 0.09\n";
  enum Hint { kNone, kReportTariff, kJanuary1999 };
  const struct {
    const char* label;
    std::vector<Call> calls;
    std::vector<std::string> args;
    Hint hint;
    const char* count;  // of the hint's calls
  } cases[] = {
      {"calls of 1995", {kCalls[0]}, {}, kNone, ""},
      // 96-02-30 is no calendar day.
      {"calls of 1995 to 1999", kCalls, {}, kReportTariff, "6 Verbindungen"},
      {"a range of 1995",
       kCalls,
       {"/d01.01.95-31.12.95"},
       kReportTariff,
       "6 Verbindungen"},
      {"holidays", kCalls, {"--holidays"}, kReportTariff, "6 Verbindungen"},
      {"one call", {around_april[2]}, {}, kReportTariff, "1 Verbindung"},
      {"a thousand", a_thousand, {}, kReportTariff, "1.000 Verbindungen"},
      {"dated, a call of December 1999",
       kCalls,
       {"--dated"},
       kJanuary1999,
       "1 Verbindung"},
      {"dated, from 1 April 1999 on",
       around_april,
       {"--dated"},
       kJanuary1999,
       "2 Verbindungen"},
      {"dated, a range",
       around_april,
       {"--dated", "/d01.01.99-31.03.99"},
       kJanuary1999,
       "2 Verbindungen"},
      {"dated, calls of 1996", a_thousand, {"--dated"}, kNone, ""},
      {"dated, a call of March 1999",
       {around_april[0]},
       {"--dated"},
       kNone,
       ""},
      {"a file of later prices",
       {around_april[1],
        around_april[2],
        {"99-12-31", "10:00:00", "10:10:00", "Fern"},
        {"99-12-31", "10:00:00", "10:10:00", "Billig"}},
       {"--tariff", "later.tarif"},
       kJanuary1999,
       "2 Verbindungen"},
  };
  std::vector<fonwrite::Station> stations = kStations;
  stations.push_back({"Billig", "01099 030 1"});
  for (const auto& c : cases) {
    TempDir dir;
    kalvor_test::write_dialect_run(dir, "TELIX", kZones, stations, c.calls);
    dir.write("later.tarif", later);
    for (const char* output : {"", "--csv", "--html"}) {
      std::vector<std::string> args = c.args;
      if (*output != '\0') args.insert(args.begin(), output);
      const std::string label =
          std::string(c.label) + " " + kalvor_test::kalvor_command(args);
      const RunResult result =
          kalvor_test::run_kalvor(dir.path(), args, at("2002-06-15 12:00:00"));
      // A file gets code page 437, the documents' messages UTF-8.
      const bool utf8 = *output != '\0';
      const std::string hint =
          c.hint == kReportTariff  ? report_tariff_hint(c.count)
          : c.hint == kJanuary1999 ? january_1999_hint(c.count, utf8)
                                   : "";
      EXPECT_EQ(result.err, hint) << label << "\n" << hex_dump(result.err);
      EXPECT_EQ(result.exit_code, 0) << label;
    }
  }
  TempDir dir;
  kalvor_test::write_dialect_run(dir, "TELIX", kZones, kStations, around_april);
  const RunResult report = kalvor_test::run_kalvor(dir.path(), {"--dated"},
                                                   at("2002-06-15 12:00:00"));
  const RunResult both = kalvor_test::run_shell(
      dir.path(), kalvor_test::kalvor_command({"--dated"}) + " 2>&1",
      at("2002-06-15 12:00:00"));
  EXPECT_EQ(both.out, report.out + january_1999_hint("2 Verbindungen", false));
}

TEST(Dated, TheExamplesReports) {
  struct Example {
    const char* name;
    const char* today;
    std::vector<std::string> months;  // the month lines with calls
    std::vector<std::string> rest;
  };
  // The telix folder mixes both prices: 312 units of May at 23 Pfennig and 21 of December at 12.
  // In telixdeutsch all 883 units cost 12 Pfennig.
  const Example examples[] = {
      {"telix",
       "1995-05-13 12:00:00",
       {"Mai", "   312 = DM   71.76", "Dezember", "    21 = DM    2.52"},
       {"Einheiten total           333 = DM   74.28", "",
        "Einheiten gestern          18 = DM    4.14",
        "Einheiten heute             0 = DM    0.00",
        "Einheiten last call        21 = DM    2.52", "",
        "Einheiten d. Monat        312 = DM   71.76"}},
      {"telixdeutsch",
       "1996-06-06 12:00:00",
       {"Juni", "   883 = DM  105.96"},
       {"Einheiten total           883 = DM  105.96", "",
        "Einheiten gestern         581 = DM   69.72",
        "Einheiten heute             0 = DM    0.00",
        "Einheiten last call        14 = DM    1.68", "",
        "Einheiten d. Monat        883 = DM  105.96"}},
      {"telemate", "1995-12-01 20:00:00", {}, {}},
  };
  // In the order of the calendar, as the index picks the line in `months`. The names are in code
  // page 437, where \x84 is the umlaut of March.
  const std::vector<std::string> names = {
      "Januar", "Februar", "M\x84rz",   "April",   "Mai",      "Juni",
      "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  for (const Example& e : examples) {
    const RunResult result = kalvor_test::run_kalvor(
        example(e.name), {"--dated", "/i"}, at(e.today));
    EXPECT_EQ(result.exit_code, 0) << e.name;
    // An empty list means that --dated must change nothing, so the expected text is the output of
    // a second run without it.
    if (e.months.empty()) {
      // Every call of 1995: the report's tariff with its holidays, which
      // none of them falls on.
      const RunResult usual =
          kalvor_test::run_kalvor(example(e.name), {"/i"}, at(e.today));
      EXPECT_EQ(result.out, usual.out) << e.name;
      continue;
    }
    std::vector<std::string> months(12, kZero);
    // Names and lines alternate in the list, hence steps of two. A misspelt name would match no
    // month, leave its line at zero and fail the comparison below.
    for (std::size_t i = 0; i < e.months.size(); i += 2) {
      for (std::size_t m = 0; m < 12; ++m) {
        if (names[m] == e.months[i]) months[m] = e.months[i + 1];
      }
    }
    EXPECT_EQ(result.out, report(months, e.rest)) << e.name << "\n"
                                                  << hex_dump(result.out);
  }
}

}  // namespace
