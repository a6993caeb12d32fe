// --compare end to end: a worked example of three carriers priced by hand,
// the ties and the rounding, a station with no cheaper carrier, a run with
// no compared call, DM and euros in one log, /d, the hint without a tariff
// file, the CSV's cheapest carrier, and the tables' money against runs of
// --tariff --csv over directories dialled through each carrier.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_util.h"

namespace {

using kalvor_test::at;
using kalvor_test::Call;
using kalvor_test::hex_dump;
using kalvor_test::lines;
using kalvor_test::RunOptions;
using kalvor_test::RunResult;
using kalvor_test::TempDir;

// Stuttgart: 0711 is the local network, 07151 Region 50; 030 is Fern.
const std::string kZones = "#ZONE0\n0711\n#ZONE1\n07151\n";

// Three carriers beside Telekom's built-in tariff of 1999 (from 09:00 to
// 18:00 on a working day 20 s a unit to Fern, 30 s to Region 50, 90 s in
// City, 150 s by day on a holiday; otherwise 60 s to Fern):
// - eins, by the minute with a fee of 0.05 a call: 0.12 a minute from 09:00
//   to 18:00 on a working day, else 0.06;
// - zwei, 60/1 (a first minute, then every second) at 0.09 a minute, whose
//   name is longer than the stations' table shows;
// - drei, from 1 March 2000 only, 0.05 a minute, without the local network.
const char* const kCarriers =
    "kalvor-tarif 1\n"
    "carrier eins 01011 \"Eins Telecom\"\n"
    "carrier zwei 01022 \"Zwei Sekundentakt GmbH\"\n"
    "carrier drei 01033 \"Drei Spaet\"\n"
    "period 01.01.2000 eins DM\n"
    "table city,region50,region200,fern minutes 60/60 fee 0.05\n"
    "W   00:00-09:00 0.06\n"
    "W   09:00-18:00 0.12\n"
    "W   18:00-24:00 0.06\n"
    "E,H 00:00-24:00 0.06\n"
    "period 01.01.2000 zwei DM\n"
    "table city,region50,region200,fern minutes 60/1\n"
    "1-7,H 00:00-24:00 0.09\n"
    "period 01.03.2000 drei DM\n"
    "table region50,region200,fern minutes 60/60\n"
    "1-7,H 00:00-24:00 0.05\n";

const std::vector<fonwrite::Station> kStations = {
    {"Berlin", "030 123456"},
    {"Berlin Eins", "01011 030 1234"},
    {"Stuttgart", "0711 12345"},
    {"Waiblingen", "07151 1234"},
};

// Each call priced by hand through every carrier (Telekom: units of 12
// Pfennig, each begun at or before the call's last second; the others: each
// minute begun before the end, 60/1 by the second after the first minute).
const std::vector<Call> kCalls = {
    // Monday, Fern, 330 s. Telekom: 17 units of 20 s, 2.04 (as priced).
    // eins: 6 minutes at 0.12 and the fee, 0.77. zwei: 330 s at 0.09 a
    // minute, 0.495. drei: not before March.
    {"00-02-14", "10:00:00", "10:05:30", "Berlin"},
    // From Monday to Tuesday across midnight, Fern through eins, 1170 s.
    // eins: 20 minutes at 0.06 and the fee, 1.25 (as priced). Telekom: 20
    // units of 60 s, 2.40. zwei: 1.755. drei: 20 minutes at 0.05, 1.00.
    {"00-03-20", "23:50:00", "00:09:30", "Berlin Eins"},
    // Easter Monday, City, 120 s. Telekom: a unit of 150 s, 0.12 (as
    // priced; 2 units of 90 s on a working day). eins: 2 minutes at 0.06
    // and the fee, 0.17. zwei: 0.18. drei: no City.
    {"00-04-24", "10:00:00", "10:02:00", "Stuttgart"},
    // Tuesday, Region 50, 190 s. Telekom: 7 units of 30 s, 0.84 (as
    // priced). eins: 4 minutes at 0.12 and the fee, 0.53. zwei: 0.285.
    // drei: 4 minutes at 0.05, 0.20.
    {"00-05-02", "14:00:00", "14:03:10", "Waiblingen"},
};

const RunOptions kToday = at("2000-06-01 12:00:00");

// The sums of the four calls, 1810 s in all, 4.25 as priced:
// - Telekom 2.04 + 2.40 + 0.12 + 0.84 = 5.40, all four;
// - eins 0.77 + 1.25 + 0.17 + 0.53 = 2.72, all four;
// - zwei 0.495 + 1.755 + 0.18 + 0.285 = 2.715, shown 2.72 but lower than
//   eins, and a difference of -1.535, shown -1.54;
// - drei 2.04 + 1.00 + 0.12 + 0.20 = 3.36, two calls of 1360 s;
// - each the cheapest: 0.495 + 1.00 + 0.12 + 0.20 = 1.815, -2.435.
// By station: Berlin 2.04, through zwei 0.495; Berlin Eins 1.25, through
// drei 1.00 (Telekom 2.40, zwei 1.755); Stuttgart 0.12, cheapest as priced;
// Waiblingen 0.84, through drei 0.20 (zwei 0.285, eins 0.53).
const std::string kTables = lines({
    "",
    "Vergleich                Anrufe      Dauer           DM   Differenz",
    "Wie berechnet                 4    0:30:10         4.25",
    "Zwei Sekundentakt GmbH        4    0:30:10         2.72       -1.54",
    "Eins Telecom                  4    0:30:10         2.72       -1.53",
    "Drei Spaet                    2    0:22:40         3.36       -0.89",
    "Deutsche Telekom              4    0:30:10         5.40       +1.15",
    "Jeweils der g\x81nstigste        4    0:30:10         1.82       -2.44",
    "",
    "Gegenstelle                berechnet  g\x81nstiger \x81"
    "ber               DM Differenz",
    "Berlin                          2.04  Zwei Sekundentakt Gm       0.50"
    "     -1.55",
    "Waiblingen                      0.84  Drei Spaet                 0.20"
    "     -0.64",
    "Berlin Eins                     1.25  Drei Spaet                 1.00"
    "     -0.25",
});

void write_example(const TempDir& dir, const std::string& dialect) {
  kalvor_test::write_dialect_run(dir, dialect, kZones, kStations, kCalls);
  dir.write("carriers.tarif", kCarriers);
}

// --compare is --tariff with the tables after the output.
TEST(Compare, TheWorkedExampleAfterTheReportAndTheSummary) {
  TempDir dir;
  write_example(dir, "TELIX");
  const struct {
    const char* label;
    std::vector<std::string> options;
  } cases[] = {
      {"report", {}},
      {"list", {"/l"}},
      {"summary", {"--summary"}},
      {"summary and list", {"--summary", "/l"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> tariff = c.options;
    tariff.insert(tariff.end(), {"--tariff", "carriers.tarif"});
    std::vector<std::string> compare = tariff;
    compare.push_back("--compare");
    const RunResult expected =
        kalvor_test::run_kalvor(dir.path(), tariff, kToday);
    const RunResult got = kalvor_test::run_kalvor(dir.path(), compare, kToday);
    EXPECT_EQ(got.exit_code, 0) << c.label << got.err;
    EXPECT_EQ(got.err, expected.err) << c.label;
    EXPECT_EQ(got.out, expected.out + kTables) << c.label << "\n"
                                               << hex_dump(got.out);
  }
}

// The CSV of --tariff with the cheapest carrier of each call and its money.
TEST(Compare, TheCsvNamesTheCheapestCarrier) {
  for (const char* dialect : {"TELIX", "TELIXDEUTSCH", "TELEMATE"}) {
    TempDir dir;
    write_example(dir, dialect);
    RunOptions options = kToday;
    options.stdout_path = dir.path("calls.csv");
    const RunResult run = kalvor_test::run_kalvor(
        dir.path(), {"--csv", "--compare", "--tariff", "carriers.tarif"},
        options);
    EXPECT_EQ(run.exit_code, 0) << dialect << run.err;
    // Telekom's calls of 2000 at the prices of January 1999.
    EXPECT_EQ(run.err,
              "Hinweis: 3 Verbindungen ab 01.04.1999 nach den Preisen von "
              "Januar 1999 berechnet; sp\xC3\xA4tere Preise mit --tariff "
              "DATEI\n")
        << dialect;
    EXPECT_EQ(dir.read("calls.csv"),
              lines({"date,start,end,seconds,name,number,zone,units,dm,"
                     "carrier,cheapest,cheapest_money",
                     "2000-02-14,10:00:00,10:05:30,330,Berlin,030 123456,2,"
                     "17,2.040000,telekom,zwei,0.495000",
                     "2000-03-20,23:50:00,00:09:30,1170,Berlin Eins,"
                     "01011 030 1234,2,0,1.250000,eins,drei,1.000000",
                     "2000-04-24,10:00:00,10:02:00,120,Stuttgart,0711 12345,"
                     "0,1,0.120000,telekom,telekom,0.120000",
                     "2000-05-02,14:00:00,14:03:10,190,Waiblingen,07151 1234,"
                     "1,7,0.840000,telekom,drei,0.200000"}))
        << dialect;
  }
}

// A call of no calendar date, 30 February, priced by the report's tariff
// (16 units of 23 Pfennig, 3.68): in Wie berechnet and, at that price, in
// every row's money, in no carrier's calls, and its own cheapest.
TEST(Compare, ACallOfNoDateAtItsOwnPrice) {
  TempDir dir;
  std::vector<Call> calls = kCalls;
  calls.push_back({"00-02-30", "10:00:00", "10:05:30", "Berlin"});
  kalvor_test::write_dialect_run(dir, "TELIX", kZones, kStations, calls);
  dir.write("carriers.tarif", kCarriers);
  const RunResult run = kalvor_test::run_kalvor(
      dir.path(), {"--compare", "--tariff", "carriers.tarif"}, kToday);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out.substr(run.out.find("\nVergleich") + 1),
            lines({
                "Vergleich                Anrufe      Dauer           DM"
                "   Differenz",
                "Wie berechnet                 5    0:35:40         7.93",
                "Zwei Sekundentakt GmbH        4    0:30:10         6.40"
                "       -1.54",
                "Eins Telecom                  4    0:30:10         6.40"
                "       -1.53",
                "Drei Spaet                    2    0:22:40         7.04"
                "       -0.89",
                "Deutsche Telekom              4    0:30:10         9.08"
                "       +1.15",
                "Jeweils der g\x81nstigste        5    0:35:40         5.50"
                "       -2.44",
                "",
                "Gegenstelle                berechnet  g\x81nstiger \x81"
                "ber               DM Differenz",
                "Berlin                          5.72  Zwei Sekundentakt Gm"
                "       4.18     -1.55",
                "Waiblingen                      0.84  Drei Spaet          "
                "       0.20     -0.64",
                "Berlin Eins                     1.25  Drei Spaet          "
                "       1.00     -0.25",
            }))
      << hex_dump(run.out);
  RunOptions to_file = kToday;
  to_file.stdout_path = dir.path("calls.csv");
  EXPECT_EQ(kalvor_test::run_kalvor(
                dir.path(),
                {"--compare", "--csv", "--tariff", "carriers.tarif"}, to_file)
                .exit_code,
            0);
  const std::string csv = dir.read("calls.csv");
  EXPECT_EQ(csv.substr(csv.rfind('\n', csv.size() - 2) + 1),
            "2000-02-30,10:00:00,10:05:30,330,Berlin,030 123456,2,16,"
            "3.680000,telekom,telekom,3.680000\n");
}

// Equal prices: the call's own carrier first, then the one declared first;
// carriers of equal money in the order declared. A difference below half a
// Pfennig is 0.00 without a sign, also for a station whose carrier is
// cheaper by it; a station whose calls no carrier makes cheaper has no row.
TEST(Compare, TiesAndADifferenceThatRoundsToZero) {
  TempDir dir;
  kalvor_test::write_dialect_run(
      dir, "TELIX", kZones,
      {{"Stuttgart", "0711 12345"},
       {"Stuttgart B", "01055 0711 12345"},
       {"Waiblingen", "07151 1234"}},
      // Tuesdays, Telekom's working day: City 90 s a unit, Region 50 30 s.
      // Stuttgart: Telekom 0.12, gleicha and gleichb 0.10 each, so
      // gleicha. Stuttgart B: gleichb 0.10 as priced, gleicha as much, so
      // gleichb. Waiblingen, 59 s: Telekom 2 units, 0.24; knapp a first
      // minute at 0.2396, cheaper by 0.0004.
      {{"00-06-06", "10:00:00", "10:01:00", "Stuttgart"},
       {"00-06-06", "11:00:00", "11:01:00", "Stuttgart B"},
       {"00-06-06", "12:00:00", "12:00:59", "Waiblingen"}});
  dir.write("carriers.tarif",
            "kalvor-tarif 1\n"
            "carrier gleicha 01044 \"Gleich A\"\n"
            "carrier gleichb 01055 \"Gleich B\"\n"
            "carrier knapp 01066 \"Knapp\"\n"
            "period 01.01.2000 gleicha DM\n"
            "table city minutes 60/60\n"
            "1-7,H 00:00-24:00 0.10\n"
            "period 01.01.2000 gleichb DM\n"
            "table city minutes 60/60\n"
            "1-7,H 00:00-24:00 0.10\n"
            "period 01.01.2000 knapp DM\n"
            "table region50 minutes 60/1\n"
            "1-7,H 00:00-24:00 0.2396\n");
  // As priced 0.12 + 0.10 + 0.24 = 0.46; gleicha and gleichb 0.44 each;
  // knapp 0.4596, -0.0004; Telekom 0.48; each the cheapest 0.4396.
  const RunResult run = kalvor_test::run_kalvor(
      dir.path(), {"--compare", "--tariff", "carriers.tarif"}, kToday);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(
      run.out.substr(run.out.find("\n\nVergleich")),
      "\n" + lines({
                 "",
                 "Vergleich                Anrufe      Dauer           DM"
                 "   Differenz",
                 "Wie berechnet                 3    0:02:59         0.46",
                 "Gleich A                      2    0:02:00         0.44"
                 "       -0.02",
                 "Gleich B                      2    0:02:00         0.44"
                 "       -0.02",
                 "Knapp                         1    0:00:59         0.46"
                 "        0.00",
                 "Deutsche Telekom              3    0:02:59         0.48"
                 "       +0.02",
                 "Jeweils der g\x81nstigste        3    0:02:59         0.44"
                 "       -0.02",
                 "",
                 "Gegenstelle                berechnet  g\x81nstiger \x81"
                 "ber               DM Differenz",
                 "Stuttgart                       0.12  Gleich A          "
                 "         0.10     -0.02",
                 "Waiblingen                      0.24  Knapp             "
                 "         0.24      0.00",
             }))
      << hex_dump(run.out);
  RunOptions to_file = kToday;
  to_file.stdout_path = dir.path("calls.csv");
  const RunResult csv = kalvor_test::run_kalvor(
      dir.path(), {"--compare", "--csv", "--tariff", "carriers.tarif"},
      to_file);
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  EXPECT_EQ(dir.read("calls.csv"),
            lines({"date,start,end,seconds,name,number,zone,units,dm,carrier,"
                   "cheapest,cheapest_money",
                   "2000-06-06,10:00:00,10:01:00,60,Stuttgart,0711 12345,0,1,"
                   "0.120000,telekom,gleicha,0.100000",
                   "2000-06-06,11:00:00,11:01:00,60,Stuttgart B,"
                   "01055 0711 12345,0,0,0.100000,gleichb,gleichb,0.100000",
                   "2000-06-06,12:00:00,12:00:59,59,Waiblingen,07151 1234,1,2,"
                   "0.240000,telekom,knapp,0.239600"}));
}

// Only calls that nothing priced, or none in the range: one line, after the
// summary's last table when there is one.
TEST(Compare, NoComparedCall) {
  TempDir dir;
  kalvor_test::write_dialect_run(
      dir, "TELIX", kZones, kStations,
      {{"00-02-14", "10:00:00", "10:05:30", "Unbekannt"},
       // Through drei before its first period.
       {"00-02-14", "11:00:00", "11:05:30", "Berlin Drei"}});
  dir.write("telix.fon", fonwrite::encode(fonwrite::Format::kTelix,
                                          {{"Berlin Drei", "01033 030 1234"}}));
  dir.write("carriers.tarif", kCarriers);
  const std::string none = "\nVergleich: keine berechnete Verbindung\n";
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{
           {},
           {"--summary"},
           {"/l", "/i"},
           {"--summary", "/d01.01.99-31.12.99"}}) {
    std::vector<std::string> tariff = options;
    tariff.insert(tariff.end(), {"--tariff", "carriers.tarif"});
    std::vector<std::string> compare = tariff;
    compare.push_back("--compare");
    const RunResult expected =
        kalvor_test::run_kalvor(dir.path(), tariff, kToday);
    const RunResult got = kalvor_test::run_kalvor(dir.path(), compare, kToday);
    EXPECT_EQ(got.exit_code, 0) << got.err;
    EXPECT_EQ(got.err, expected.err);
    EXPECT_EQ(got.out, expected.out + none) << hex_dump(got.out);
  }
  // The summary's last table is that of the calls not priced.
  const RunResult summary = kalvor_test::run_kalvor(
      dir.path(), {"--summary", "--compare", "--tariff", "carriers.tarif"},
      kToday);
  EXPECT_NE(summary.out.find("Unbekannt                     1    0:05:30 "
                             "kein Eintrag\n" +
                             none),
            std::string::npos)
      << summary.out;
}

// /d: the calls of the range alone, as the summary counts them.
TEST(Compare, TheRangeAlone) {
  TempDir dir;
  write_example(dir, "TELIX");
  // Calls 2 and 3 of the worked example: as priced 1.25 + 0.12 = 1.37;
  // drei 1.00 + 0.12, one call; eins 1.25 + 0.17; zwei 1.755 + 0.18 =
  // 1.935; Telekom 2.40 + 0.12.
  const RunResult run = kalvor_test::run_kalvor(
      dir.path(),
      {"/d01.03.00-30.04.00", "--tariff", "carriers.tarif", "--compare"},
      kToday);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(
      run.out.substr(run.out.find("\n\nVergleich")),
      "\n" + lines({
                 "",
                 "Vergleich                Anrufe      Dauer           DM"
                 "   Differenz",
                 "Wie berechnet                 2    0:21:30         1.37",
                 "Drei Spaet                    1    0:19:30         1.12"
                 "       -0.25",
                 "Eins Telecom                  2    0:21:30         1.42"
                 "       +0.05",
                 "Zwei Sekundentakt GmbH        2    0:21:30         1.94"
                 "       +0.57",
                 "Deutsche Telekom              2    0:21:30         2.52"
                 "       +1.15",
                 "Jeweils der g\x81nstigste        2    0:21:30         1.12"
                 "       -0.25",
                 "",
                 "Gegenstelle                berechnet  g\x81nstiger \x81"
                 "ber               DM Differenz",
                 "Berlin Eins                     1.25  Drei Spaet        "
                 "         1.00     -0.25",
             }))
      << hex_dump(run.out);
}

// Mark and euros in one log, compared by their worth at 1.95583 Mark to the
// euro: 0.0512 EUR is 0.100139 DM, dearer than 0.10 DM.
TEST(Compare, MarkAndEurosByTheirWorth) {
  TempDir dir;
  kalvor_test::write_dialect_run(
      dir, "TELIX", kZones, {{"Berlin", "030 123456"}},
      // Mondays, 60 s to Fern: Telekom 4 units of 20 s, 0.48 DM; markt 0.10
      // DM; euro 0.0512 EUR in 2002 and nothing before.
      {{"01-12-03", "10:00:00", "10:01:00", "Berlin"},
       {"02-01-07", "10:00:00", "10:01:00", "Berlin"}});
  dir.write("carriers.tarif",
            "kalvor-tarif 1\n"
            "carrier markt 01077 \"Markt\"\n"
            "carrier euro 01088 \"Euro\"\n"
            "period 01.01.2001 markt DM\n"
            "table fern minutes 60/60\n"
            "1-7,H 00:00-24:00 0.10\n"
            "period 01.01.2002 euro EUR\n"
            "table fern minutes 60/60\n"
            "1-7,H 00:00-24:00 0.0512\n");
  const RunOptions today = at("2002-02-01 12:00:00");
  const struct {
    const char* label;
    std::vector<std::string> options;
    std::string tables;
  } cases[] = {
      // As priced 0.96 DM; markt 0.20; euro 0.48 DM + 0.0512 EUR, 0.580139
      // DM; Telekom as priced.
      {"DM",
       {},
       lines({"Vergleich                Anrufe      Dauer           DM"
              "   Differenz",
              "Wie berechnet                 2    0:02:00         0.96",
              "Markt                         2    0:02:00         0.20"
              "       -0.76",
              "Euro                          1    0:01:00         0.58"
              "       -0.38",
              "Deutsche Telekom              2    0:02:00         0.96"
              "        0.00",
              "Jeweils der g\x81nstigste        2    0:02:00         0.20"
              "       -0.76",
              "",
              "Gegenstelle                berechnet  g\x81nstiger \x81"
              "ber               DM Differenz",
              "Berlin                          0.96  Markt                "
              "      0.20     -0.76"})},
      // 0.96 DM is 0.490840 EUR, 0.20 DM 0.102258, 0.76 DM 0.388582; euro
      // 0.245420 + 0.0512 = 0.296620.
      {"EUR",
       {"--euro"},
       lines({"Vergleich                Anrufe      Dauer          EUR"
              "   Differenz",
              "Wie berechnet                 2    0:02:00         0.49",
              "Markt                         2    0:02:00         0.10"
              "       -0.39",
              "Euro                          1    0:01:00         0.30"
              "       -0.19",
              "Deutsche Telekom              2    0:02:00         0.49"
              "        0.00",
              "Jeweils der g\x81nstigste        2    0:02:00         0.10"
              "       -0.39",
              "",
              "Gegenstelle                berechnet  g\x81nstiger \x81"
              "ber              EUR Differenz",
              "Berlin                          0.49  Markt                "
              "      0.10     -0.39"})},
  };
  for (const auto& c : cases) {
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--compare", "--tariff", "carriers.tarif"});
    const RunResult run = kalvor_test::run_kalvor(dir.path(), options, today);
    EXPECT_EQ(run.exit_code, 0) << c.label << run.err;
    EXPECT_EQ(run.out.substr(run.out.find("\nVergleich") + 1), c.tables)
        << c.label << "\n"
        << hex_dump(run.out);
  }
  // The 2002 call's cheapest carrier is markt, in the row's places.
  RunOptions to_file = today;
  to_file.stdout_path = dir.path("calls.csv");
  const RunResult csv = kalvor_test::run_kalvor(
      dir.path(),
      {"--csv", "--euro", "--compare", "--tariff", "carriers.tarif"}, to_file);
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  EXPECT_EQ(dir.read("calls.csv"),
            lines({"date,start,end,seconds,name,number,zone,units,eur,carrier,"
                   "cheapest,cheapest_money",
                   "2001-12-03,10:00:00,10:01:00,60,Berlin,030 123456,2,4,"
                   "0.245420,telekom,markt,0.051129",
                   "2002-01-07,10:00:00,10:01:00,60,Berlin,030 123456,2,4,"
                   "0.245420,telekom,markt,0.051129"}));
}

// Without a tariff file: the built-in text alone, as --tariff with a file
// that declares nothing, and the hint after every other one.
TEST(Compare, WithoutATariffFileTheHint) {
  const std::string hint =
      "Hinweis: --compare vergleicht die Anbieter der Tarifdateien "
      "(--tariff DATEI); ohne sie gibt es nur die eingebauten\n";
  TempDir dir;
  write_example(dir, "TELIX");
  dir.write("none.tarif", "kalvor-tarif 1\n");
  // Berlin Eins has no tariff ("Vorwahl 01011 ohne 'carrier'"); Telekom
  // carries the rest as priced.
  const RunResult expected =
      kalvor_test::run_kalvor(dir.path(), {"--tariff", "none.tarif"}, kToday);
  const RunResult got =
      kalvor_test::run_kalvor(dir.path(), {"--compare"}, kToday);
  EXPECT_EQ(got.exit_code, 0) << got.err;
  EXPECT_EQ(
      got.out,
      expected.out +
          lines({"",
                 "Vergleich                Anrufe      Dauer           DM"
                 "   Differenz",
                 "Wie berechnet                 3    0:10:40         3.00",
                 "Deutsche Telekom              3    0:10:40         3.00"
                 "        0.00",
                 "Jeweils der g\x81nstigste        3    0:10:40         3.00"
                 "        0.00",
                 "",
                 "Keine Gegenstelle w\x84re \x81"
                 "ber einen anderen Anbieter g\x81nstiger."}))
      << hex_dump(got.out);
  EXPECT_EQ(got.err, expected.err + hint);
  // With the CSV too, and after the log's hint.
  RunOptions to_file = kToday;
  to_file.stdout_path = dir.path("calls.csv");
  const RunResult csv =
      kalvor_test::run_kalvor(dir.path(), {"--csv", "--compare"}, to_file);
  EXPECT_EQ(csv.exit_code, 0);
  EXPECT_EQ(csv.err.substr(csv.err.size() - hint.size()), hint);
  dir.write("telix.use", "00-02-14  10:00:00  Telix started\n");
  const RunResult no_call =
      kalvor_test::run_kalvor(dir.path(), {"--tariff", "none.tarif"}, kToday);
  ASSERT_NE(no_call.err.find("Hinweis"), std::string::npos);
  const RunResult hinted =
      kalvor_test::run_kalvor(dir.path(), {"--compare"}, kToday);
  EXPECT_EQ(hinted.err, no_call.err + hint);
  // A tariff file, and no hint.
  const RunResult with_file = kalvor_test::run_kalvor(
      dir.path(), {"--compare", "--tariff", "none.tarif"}, kToday);
  EXPECT_EQ(with_file.err, no_call.err);
}

// `text` in UTF-8, for the bytes of code page 437 that the tables hold.
std::string in_utf8(std::string text) {
  for (const auto& [from, to] :
       std::vector<std::pair<std::string, std::string>>{{"\x81", "\xC3\xBC"},
                                                        {"\x84", "\xC3\xA4"}}) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos;
         at += to.size()) {
      text.replace(at, from.size(), to);
    }
  }
  return text;
}

// A carrier's name of more than 20 characters is cut to 20 of code page 437
// in the stations' table, also with --utf8, where it is converted after.
TEST(Compare, ALongNameCutInCodePage437) {
  TempDir dir;
  kalvor_test::write_dialect_run(
      dir, "TELIX", kZones, {{"Waiblingen", "07151 1234"}},
      {{"00-06-06", "12:00:00", "12:00:59", "Waiblingen"}});
  dir.write("carriers.tarif",
            "kalvor-tarif 1\n"
            "carrier sued 01066 \"S\xC3\xBC"
            "d Telecom Sekundentakt\"\n"
            "period 01.01.2000 sued DM\n"
            "table region50 minutes 60/1\n"
            "1-7,H 00:00-24:00 0.10\n");
  const std::string tables = lines({
      "",
      "Vergleich                Anrufe      Dauer           DM   Differenz",
      "Wie berechnet                 1    0:00:59         0.24",
      "S\x81"
      "d Telecom Sekundentakt      1    0:00:59         0.10       -0.14",
      "Deutsche Telekom              1    0:00:59         0.24        0.00",
      "Jeweils der g\x81nstigste        1    0:00:59         0.10       -0.14",
      "",
      "Gegenstelle                berechnet  g\x81nstiger \x81"
      "ber               DM Differenz",
      "Waiblingen                      0.24  S\x81"
      "d Telecom Sekunden       0.10"
      "     -0.14",
  });
  // Telekom's 2 units of 30 s, 0.24 as priced, against the carrier's first
  // minute, 0.10.
  for (const bool utf8 : {false, true}) {
    std::vector<std::string> options = {"--compare", "--tariff",
                                        "carriers.tarif"};
    if (utf8) options.push_back("--utf8");
    const RunResult run = kalvor_test::run_kalvor(dir.path(), options, kToday);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string& expected = tables;
    EXPECT_EQ(run.out.substr(run.out.find("\n\nVergleich")),
              "\n" + (utf8 ? in_utf8(expected) : expected))
        << utf8 << "\n"
        << hex_dump(run.out);
  }
}

// The manual's and the README's example, in the tariff example's folder.
TEST(Compare, TheExampleOfTheManual) {
  const RunResult run = kalvor_test::run_kalvor(
      kalvor_test::example("tarif"),
      {"--tariff", "firsttel.tarif", "--compare"}, at("2002-01-08 12:00:00"));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out.substr(run.out.find("\n\nVergleich") + 2),
            lines({"Vergleich                Anrufe      Dauer           DM"
                   "   Differenz",
                   "Wie berechnet                 5    0:19:20         3.88",
                   "First Telecom                 3    0:08:20         3.57"
                   "       -0.31",
                   "Deutsche Telekom              5    0:19:20         4.30"
                   "       +0.42",
                   "Jeweils der g\x81nstigste        5    0:19:20         3.46"
                   "       -0.42",
                   "",
                   "Gegenstelle                berechnet  g\x81nstiger \x81"
                   "ber               DM Differenz",
                   "Berlin Telekom                  0.84  First Telecom     "
                   "         0.42     -0.42"}));
}

// The values that xmllint finds in `file` at `xpath` (elements named by
// local-name(), as the page's are in the XHTML namespace), a line each.
std::vector<std::string> found(const std::string& file,
                               const std::string& xpath) {
  const RunResult text = kalvor_test::run_shell(
      "/", "xmllint --xpath " + kalvor_test::quoted(xpath) + " " +
               kalvor_test::quoted(file) + " 2>/dev/null");
  std::vector<std::string> values;
  std::size_t at = 0;
  while (at < text.out.size()) {
    const std::size_t end = text.out.find('\n', at);
    values.push_back(text.out.substr(at, end - at));
    at = end == std::string::npos ? text.out.size() : end + 1;
  }
  return values;
}

std::string el(const std::string& name) {
  return "*[local-name()='" + name + "']";
}

// The page of --compare is that of --tariff with a section of its own after
// the others: both tables, a bar for each row of the first, the money as
// priced outlined and labelled, every bar with its money as text.
TEST(Compare, ThePageHasASectionOfItsOwn) {
  TempDir dir;
  write_example(dir, "TELIX");
  RunOptions to_file = kToday;
  to_file.stdout_path = dir.path("tariff.html");
  ASSERT_EQ(
      kalvor_test::run_kalvor(
          dir.path(), {"--html", "/l", "--tariff", "carriers.tarif"}, to_file)
          .exit_code,
      0);
  to_file.stdout_path = dir.path("compare.html");
  const RunResult run = kalvor_test::run_kalvor(
      dir.path(), {"--html", "/l", "--compare", "--tariff", "carriers.tarif"},
      to_file);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string page = dir.path("compare.html");
  const RunResult lint = kalvor_test::run_shell(
      "/", "xmllint --noout " + kalvor_test::quoted(page));
  EXPECT_EQ(lint.exit_code, 0) << lint.err;
  const std::string tariff = dir.read("tariff.html");
  const std::string compare = dir.read("compare.html");
  const std::size_t section = compare.find("<section id=\"vergleich\"");
  ASSERT_NE(section, std::string::npos);
  EXPECT_EQ(compare.substr(0, section) +
                compare.substr(compare.find("</section>\n", section) + 11),
            tariff);
  const std::string in_section = "//" + el("section") + "[@id='vergleich']";
  EXPECT_EQ(found(page, "string(" + in_section + "/" + el("h2") + ")"),
            std::vector<std::string>{"Vergleich der Anbieter"});
  const std::string rows = in_section + "//" + el("table") +
                           "[@id='compare']/" + el("tbody") + "/" + el("tr");
  EXPECT_EQ(
      found(page, rows + "/*[1]/text()"),
      (std::vector<std::string>{
          "Wie berechnet", "Zwei Sekundentakt GmbH", "Eins Telecom",
          "Drei Spaet", "Deutsche Telekom", "Jeweils der g\xC3\xBCnstigste"}));
  EXPECT_EQ(
      found(page, rows + "[1]/*/text()"),
      (std::vector<std::string>{"Wie berechnet", "4", "0:30:10", "4.25"}));
  EXPECT_EQ(found(page, "count(" + rows + "[1]/" + el("td") + ")"),
            std::vector<std::string>{"4"});
  EXPECT_EQ(found(page, rows + "[2]/*/text()"),
            (std::vector<std::string>{"Zwei Sekundentakt GmbH", "4", "0:30:10",
                                      "2.72", "-1.54"}));
  const std::string stations = in_section + "//" + el("table") +
                               "[@id='compare-stations']/" + el("tbody") + "/" +
                               el("tr");
  EXPECT_EQ(found(page, stations + "/*/text()"),
            (std::vector<std::string>{
                "Berlin", "2.04", "Zwei Sekundentakt GmbH", "0.50", "-1.55",
                "Waiblingen", "0.84", "Drei Spaet", "0.20", "-0.64",
                "Berlin Eins", "1.25", "Drei Spaet", "1.00", "-0.25"}));
  EXPECT_NE(found(page, "string(" + in_section + "//" + el("table") +
                            "[@id='compare-stations']/../@style)")
                .at(0)
                .find("overflow-y:auto"),
            std::string::npos);
  // The bars: one a row, the first outlined; above each its label and money.
  const std::string svg = in_section + "//" + el("svg");
  EXPECT_EQ(found(page, "count(" + svg + "/" + el("rect") + ")"),
            std::vector<std::string>{"6"});
  EXPECT_EQ(found(page, "string(" + svg + "/" + el("rect") + "[1]/@fill)"),
            std::vector<std::string>{"none"});
  EXPECT_EQ(found(page, "count(" + svg + "/" + el("rect") + "[@fill='none'])"),
            std::vector<std::string>{"1"});
  EXPECT_EQ(found(page, svg + "/" + el("text") + "/text()"),
            (std::vector<std::string>{
                "Wie berechnet: 4.25 DM", "Zwei Sekundentakt GmbH: 2.72 DM",
                "Eins Telecom: 2.72 DM", "Drei Spaet: 3.36 DM",
                "Deutsche Telekom: 5.40 DM",
                "Jeweils der g\xC3\xBCnstigste: 1.82 DM"}));
  // Without a tariff file no station is cheaper: a paragraph in place of
  // the stations' table.
  to_file.stdout_path = dir.path("builtin.html");
  ASSERT_EQ(
      kalvor_test::run_kalvor(dir.path(), {"--html", "--compare"}, to_file)
          .exit_code,
      0);
  const std::string builtin = dir.path("builtin.html");
  EXPECT_EQ(found(builtin, "string(" + in_section + "/" + el("p") + ")"),
            std::vector<std::string>{"Keine Gegenstelle w\xC3\xA4re \xC3\xBC"
                                     "ber einen anderen Anbieter "
                                     "g\xC3\xBCnstiger."});
  EXPECT_EQ(found(builtin, "count(" + in_section + "//" + el("table") + ")"),
            std::vector<std::string>{"1"});
  // The chart fits a phone of 320 px: each row's text on a line of its own
  // from the left edge, and its bar below it from there.
  for (const std::string& file : {page, builtin}) {
    EXPECT_EQ(found(file, "string(" + svg + "/@width)"),
              std::vector<std::string>{"272"})
        << file;
    EXPECT_EQ(found(file, "count(" + svg + "/" + el("text") +
                              "[@x != 0 or following-sibling::*[1][not(" +
                              "self::" + el("rect") + ") or @x > 1 or " +
                              "@y < preceding-sibling::*[1]/@y + 3]])"),
              std::vector<std::string>{"0"})
        << file;
  }
  // No compared call: a paragraph, and no bars.
  dir.write("telix.use", "");
  to_file.stdout_path = dir.path("none.html");
  ASSERT_EQ(kalvor_test::run_kalvor(
                dir.path(),
                {"--html", "--compare", "--tariff", "carriers.tarif"}, to_file)
                .exit_code,
            0);
  const std::string none = dir.path("none.html");
  EXPECT_EQ(found(none, "string(//" + el("section") + "[@id='vergleich']/" +
                            el("p") + ")"),
            std::vector<std::string>{"Vergleich: keine berechnete Verbindung"});
  EXPECT_EQ(found(none, "count(//" + el("section") + "[@id='vergleich']//" +
                            el("svg") + ")"),
            std::vector<std::string>{"0"});
}

// A money field of a table ("2.72", "-1.54") in cents, and one of the CSV
// ("0.495000") in millionths.
std::int64_t in_units(const std::string& text, int places) {
  const std::size_t point = text.find('.');
  const bool negative = text[0] == '-';
  std::int64_t value = std::llabs(std::stoll(text.substr(0, point)));
  for (int i = 0; i < places; ++i)
    value = value * 10 + (text[point + 1 + i] - '0');
  return negative ? -value : value;
}

// Millionths rounded half away from zero to cents.
std::int64_t to_cents(std::int64_t millionths) {
  return millionths < 0 ? -((-millionths + 5000) / 10000)
                        : (millionths + 5000) / 10000;
}

// The money of each record of a --csv run, in millionths, by its date,
// times and name.
std::map<std::string, std::int64_t> csv_money(const std::string& csv) {
  std::map<std::string, std::int64_t> money;
  std::size_t at = csv.find('\n') + 1;
  while (at < csv.size()) {
    const std::string record = csv.substr(at, csv.find('\n', at) - at);
    at += record.size() + 1;
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t comma;
         (comma = record.find(',', from)) != std::string::npos;
         from = comma + 1) {
      fields.push_back(record.substr(from, comma - from));
    }
    fields.push_back(record.substr(from));
    money[fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[4]] =
        in_units(fields[8], 6);
  }
  return money;
}

// For each carrier, the table's calls and money are those of the compared
// calls: the carrier's price where it can carry the call, taken from a run
// of --tariff --csv over the directory dialled through its prefix (Telekom's
// without one), and the call's own price otherwise. Each the cheapest is the
// least of them. In every dialect, over calls of many days, times and
// zones.
TEST(Compare, EachCarriersMoneyIsThatOfItsOwnRun) {
  // Numbers without a carrier: City, Region 50, Region 200 and Fern; each
  // also dialled through eins, zwei and drei, short enough for Telix.
  const std::vector<std::string> numbers = {"0711 12345", "07151 1234",
                                            "0621 55555", "030 123456"};
  const struct {
    const char* label;
    const char* prefix;
  } carriers[] = {{"Deutsche Telekom", ""},
                  {"Eins Telecom", "01011 "},
                  {"Zwei Sekundentakt GmbH", "01022 "},
                  {"Drei Spaet", "01033 "}};
  std::vector<std::string> names;
  std::vector<std::string> bare;  // each station's number without a prefix
  std::vector<fonwrite::Station> stations;
  for (const auto& carrier : carriers) {
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      names.push_back("Station " + std::to_string(names.size()));
      bare.push_back(numbers[i]);
      stations.push_back({names.back(), carrier.prefix + numbers[i]});
    }
  }
  // From December 1999, before drei's first period, to the end of 2000:
  // every hour of the day, lengths up to an hour and a half, across
  // midnight, on working days, weekends and holidays.
  std::vector<std::array<std::string, 3>> times;
  std::uint32_t seed = 1;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  std::vector<std::string> picked;
  for (int i = 0; i < 120; ++i) {
    const int day = 1 + static_cast<int>(next(28));
    const int month = i % 13 == 0 ? 12 : 1 + static_cast<int>(next(12));
    const int year = month == 12 && i % 2 == 0 ? 99 : 0;
    const int start = static_cast<int>(next(86400));
    const int end = (start + 1 + static_cast<int>(next(5400))) % 86400;
    const auto two = [](int n) {
      return std::string(1, static_cast<char>('0' + n / 10)) +
             static_cast<char>('0' + n % 10);
    };
    const auto time = [&two](int s) {
      return two(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60);
    };
    times.push_back({two(year) + "-" + two(month) + "-" + two(day), time(start),
                     time(end)});
    picked.push_back(names[next(static_cast<std::uint32_t>(names.size()))]);
  }
  std::vector<Call> calls;
  for (std::size_t i = 0; i < times.size(); ++i) {
    calls.push_back({times[i][0].c_str(), times[i][1].c_str(),
                     times[i][2].c_str(), picked[i].c_str()});
  }
  const std::string zones = kZones + "#ZONE2\n0621\n";
  for (const std::string dialect : {"TELIX", "TELIXDEUTSCH", "TELEMATE"}) {
    TempDir dir;
    const bool telemate = dialect == "TELEMATE";
    kalvor_test::write_dialect_run(dir, dialect, zones, stations, calls);
    dir.write("carriers.tarif", kCarriers);
    const RunOptions today = at("2001-01-15 12:00:00");
    const RunResult compared = kalvor_test::run_kalvor(
        dir.path(), {"--compare", "--tariff", "carriers.tarif"}, today);
    ASSERT_EQ(compared.exit_code, 0) << dialect << compared.err;
    // The table's rows: calls at columns 25 to 30, money at 43 to 54.
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> rows;
    std::size_t at = compared.out.find("\nVergleich ");
    ASSERT_NE(at, std::string::npos) << dialect << compared.out;
    at = compared.out.find('\n', at + 1) + 1;
    while (at < compared.out.size() && compared.out[at] != '\n') {
      const std::string line =
          compared.out.substr(at, compared.out.find('\n', at) - at);
      at += line.size() + 1;
      std::string label = line.substr(0, 25);
      label.erase(label.find_last_not_of(' ') + 1);
      rows[label] = {std::stoll(line.substr(25, 6)),
                     in_units(line.substr(line.find_first_not_of(' ', 43),
                                          55 - line.find_first_not_of(' ', 43)),
                              2)};
    }
    RunOptions to_file = today;
    to_file.stdout_path = dir.path("calls.csv");
    ASSERT_EQ(kalvor_test::run_kalvor(
                  dir.path(), {"--csv", "--tariff", "carriers.tarif"}, to_file)
                  .exit_code,
              0);
    const std::map<std::string, std::int64_t> own =
        csv_money(dir.read("calls.csv"));
    ASSERT_GT(own.size(), 60u) << dialect;
    std::map<std::string, std::int64_t> cheapest = own;
    std::int64_t priced = 0;
    for (const auto& [call, money] : own) priced += money;
    EXPECT_EQ(
        rows["Wie berechnet"],
        std::make_pair(static_cast<std::int64_t>(own.size()), to_cents(priced)))
        << dialect;
    for (const auto& carrier : carriers) {
      std::vector<fonwrite::Station> through;
      for (std::size_t i = 0; i < names.size(); ++i) {
        through.push_back({names[i], carrier.prefix + bare[i]});
      }
      dir.write(telemate ? "tm.fon" : "telix.fon",
                fonwrite::encode(telemate ? fonwrite::Format::kTelemate
                                          : fonwrite::Format::kTelix,
                                 through));
      ASSERT_EQ(
          kalvor_test::run_kalvor(
              dir.path(), {"--csv", "--tariff", "carriers.tarif"}, to_file)
              .exit_code,
          0);
      const std::map<std::string, std::int64_t> carried =
          csv_money(dir.read("calls.csv"));
      std::int64_t count = 0;
      std::int64_t money = 0;
      for (const auto& [call, price] : own) {
        const auto it = carried.find(call);
        money += it != carried.end() ? it->second : price;
        if (it != carried.end()) {
          ++count;
          cheapest[call] = std::min(cheapest[call], it->second);
        }
      }
      EXPECT_EQ(rows[carrier.label], std::make_pair(count, to_cents(money)))
          << dialect << " " << carrier.label;
    }
    std::int64_t least = 0;
    for (const auto& [call, money] : cheapest) least += money;
    EXPECT_EQ(
        rows["Jeweils der g\x81nstigste"],
        std::make_pair(static_cast<std::int64_t>(own.size()), to_cents(least)))
        << dialect;
  }
}

}  // namespace
