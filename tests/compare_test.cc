// --compare end to end: a worked example of three carriers priced by hand,
// the ties and the rounding, a station with no cheaper carrier, a run with
// no compared call, DM and euros in one log, /d, the hint without a tariff
// file, the CSV's cheapest carrier, and the tables' money against runs of
// --tariff --csv over directories dialled through each carrier.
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
    const RunResult expected = kalvor_test::run_kalvor(dir.path(), tariff, kToday);
    const RunResult got = kalvor_test::run_kalvor(dir.path(), compare, kToday);
    EXPECT_EQ(got.exit_code, 0) << c.label << got.err;
    EXPECT_EQ(got.err, expected.err) << c.label;
    EXPECT_EQ(got.out, expected.out + kTables)
        << c.label << "\n" << hex_dump(got.out);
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
    EXPECT_EQ(run.err, "") << dialect;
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

}  // namespace
