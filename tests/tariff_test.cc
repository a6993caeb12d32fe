// Tariff files end to end: the worked examples of the manual, the built-in
// text against --dated, carriers by prefix, euros, --show-tariff and the
// stops of the tariff options.
#include <cmath>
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
using kalvor_test::RunOptions;
using kalvor_test::RunResult;
using kalvor_test::TempDir;

// Stuttgart: 0711 is zone 1; no #ZONE2 prefix, so 030 is Fern.
const std::string kStuttgart = "#ZONE1\n0711\n";

// The price list that most tests here load or vary. A minute costs 0.15 by day on weekdays and
// 0.10 from 18:00 to 21:00, so a call across 18:00 shows which rate each minute takes. The period
// starts on 01.12.1999, which leaves earlier calls by this carrier without a price.
const char* const kFirstTel =
    "kalvor-tarif 1\n"
    "carrier firsttel 01039 \"First Telecom\"\n"
    "period 01.12.1999 firsttel DM\n"
    "table city,region50,region200,fern minutes 60/60 fee 0.02\n"
    "W    00:00-08:00   0.07\n"
    "W    08:00-18:00   0.15\n"
    "W    18:00-21:00   0.10\n"
    "W    21:00-24:00   0.07\n"
    "E,H  00:00-08:00   0.07\n"
    "E,H  08:00-21:00   0.10\n"
    "E,H  21:00-24:00   0.07\n";

// `text` with its first `from` replaced by `to`.
std::string changed(std::string text, const std::string& from,
                    const std::string& to) {
  // `from` has to occur in the text: find() would otherwise give npos, and replace() throws
  // out_of_range for a position past the end. A variant can therefore not silently equal the
  // unchanged tariff.
  text.replace(text.find(from), from.size(), to);
  return text;
}

// The record lines of a CSV, without its header.
std::vector<std::string> records(const std::string& csv) {
  std::vector<std::string> list;
  // `at` stays on the newline before the next record, beginning with the one that ends the header.
  // The test at + 1 < size keeps the final newline from adding an empty record. A last record
  // without a newline is still taken whole, because substr() cuts an oversized count at the end of
  // the text.
  std::size_t at = csv.find('\n');
  while (at != std::string::npos && at + 1 < csv.size()) {
    const std::size_t end = csv.find('\n', at + 1);
    list.push_back(csv.substr(at + 1, end - at - 1));
    at = end;
  }
  return list;
}

// The report's line that begins with `label`.
std::string report_line(const std::string& out, const std::string& label) {
  const std::size_t at = out.find(label);
  // A missing label gives a text that no expectation equals, so the failed comparison itself names
  // the line that was looked for.
  if (at == std::string::npos) return "(no line " + label + ")";
  return out.substr(at, out.find('\n', at) - at);
}

TEST(Tariff, ACarrierByTheMinuteWithAFee) {
  TempDir dir;
  kalvor_test::write_dialect_run(
      dir, "TELIX", kStuttgart,
      {{"Berlin Online", "01039 030 9876543"}, {"Berlin Telekom", "030 9876543"}},
      {{"99-12-15", "17:58:30", "18:01:10", "Berlin Online"},
       {"99-12-15", "17:58:30", "18:01:10", "Berlin Telekom"},
       {"99-11-30", "17:58:30", "18:01:10", "Berlin Online"}});
  const RunOptions today = at("1999-12-16 12:00:00");
  const struct {
    const char* label;
    std::string file;
    const char* csv;   // the first call's record
    const char* line;  // its list line
  } cases[] = {
      {"60/60 with a fee", kFirstTel,
       "1999-12-15,17:58:30,18:01:10,160,Berlin Online,01039 030 9876543,2,0,"
       "0.420000,firsttel",
       "Berlin Online             15.12  17.58-18.01  Z:2  G:   0 = DM   0.42"},
      {"band first", changed(kFirstTel, "fee 0.02", "fee 0.02 band first"),
       "1999-12-15,17:58:30,18:01:10,160,Berlin Online,01039 030 9876543,2,0,"
       "0.470000,firsttel",
       "Berlin Online             15.12  17.58-18.01  Z:2  G:   0 = DM   0.47"},
      {"60/1", changed(kFirstTel, "60/60", "60/1"),
       "1999-12-15,17:58:30,18:01:10,160,Berlin Online,01039 030 9876543,2,0,"
       "0.361667,firsttel",
       "Berlin Online             15.12  17.58-18.01  Z:2  G:   0 = DM   0.36"},
  };
  for (const auto& c : cases) {
    dir.write("firsttel.tarif", c.file);
    RunOptions to_file = today;
    to_file.stdout_path = dir.path("calls.csv");
    const RunResult csv = kalvor_test::run_kalvor(
        dir.path(), {"--csv", "--tariff", "firsttel.tarif"}, to_file);
    EXPECT_EQ(csv.exit_code, 0) << c.label << csv.err;
    EXPECT_EQ(csv.err,
              "Kein Tarif f\xC3\xBCr: 'Berlin Online' (firsttel erst ab "
              "01.12.1999)\n" +
                  kalvor_test::january_1999_hint("1 Verbindung"))
        << c.label;
    const std::string written = dir.read("calls.csv");
    EXPECT_EQ(written.substr(0, written.find('\n')),
              "date,start,end,seconds,name,number,zone,units,dm,carrier")
        << c.label;
    // The same call without the prefix: Telekom's tariff of 1 January 1999,
    // Fern, 20 s a unit to 18:00, then 60 s.
    EXPECT_EQ(records(written),
              (std::vector<std::string>{
                  c.csv,
                  "1999-12-15,17:58:30,18:01:10,160,Berlin Telekom,"
                  "030 9876543,2,7,0.840000,telekom"}))
        << c.label;
    const RunResult listed = kalvor_test::run_kalvor(
        dir.path(), {"/l", "/i", "--tariff=firsttel.tarif"}, today);
    EXPECT_EQ(listed.exit_code, 0) << c.label;
    EXPECT_EQ(listed.out.substr(0, listed.out.find("\n\n")),
              std::string(c.line) +
                  "\n"
                  "Berlin Telekom            15.12  17.58-18.01  Z:2  G:   7 "
                  "= DM   0.84\n"
                  "Kein Tarif f\x81r: 'Berlin Online' (firsttel erst ab "
                  "01.12.1999)")
        << c.label << "\n"
        << hex_dump(listed.out);
  }
}

// The summary's bars by money: a month of calls by the minute, which have no
// units, has its bar; Mark and euros alike. The years get a table of their
// own.
TEST(Tariff, TheSummarysBarsByMoney) {
  TempDir dir;
  kalvor_test::write_dialect_run(
      dir, "TELIX", kStuttgart,
      {{"Berlin Online", "01039 030 9876543"},
       {"Berlin Telekom", "030 9876543"}},
      {{"99-11-15", "10:00:00", "10:10:00", "Berlin Telekom"},
       {"99-12-15", "17:58:30", "18:01:10", "Berlin Online"},
       {"00-01-04", "10:00:00", "10:20:00", "Berlin Online"}});
  dir.write("firsttel.tarif", kFirstTel);
  // The bars are those of the amounts' ratio: 0.42 and 3.02 of 3.72, 3.02
  // of 4.14; by units the minutes would have none.
  const auto tables = [](const char* currency,
                         const std::vector<std::string>& amounts) {
    const auto row = [&](const char* label, const char* calls,
                         const char* length, const char* units,
                         std::size_t amount, int blocks) {
      char line[80];
      std::snprintf(line, sizeof line, "%-25s%6s %10s %9s %12s ", label, calls,
                    length, units, amounts[amount].c_str());
      return line + std::string(static_cast<std::size_t>(blocks), '\xDB') +
             "\n";
    };
    char head[80];
    std::snprintf(head, sizeof head, "%-25s%6s %10s %9s %12s\n", "Monat",
                  "Anrufe", "Dauer", "Einheiten", currency);
    std::string year_head = head;
    year_head.replace(0, 5, "Jahr ");
    return "\n" + std::string(head) +
           row("11/1999", "1", "0:10:00", "31", 0, 12) +
           row("12/1999", "1", "0:02:40", "0", 1, 2) +
           row("01/2000", "1", "0:20:00", "0", 2, 10) + "\n" + year_head +
           row("1999", "2", "0:12:40", "31", 3, 12) +
           row("2000", "1", "0:20:00", "0", 2, 9);
  };
  const struct {
    std::vector<std::string> args;
    std::string tables;
  } cases[] = {
      {{"--summary", "--tariff", "firsttel.tarif"},
       tables("DM", {"3.72", "0.42", "3.02", "4.14"})},
      {{"--summary", "--euro", "--tariff", "firsttel.tarif"},
       tables("EUR", {"1.90", "0.21", "1.54", "2.12"})},
  };
  for (const auto& c : cases) {
    const RunResult result =
        kalvor_test::run_kalvor(dir.path(), c.args, at("2000-01-05 12:00:00"));
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const std::size_t from = result.out.find("\nMonat ");
    ASSERT_NE(from, std::string::npos) << result.out;
    EXPECT_EQ(result.out.substr(from, result.out.find("\nGegenstelle") - from),
              c.tables)
        << kalvor_test::kalvor_command(c.args) << "\n"
        << hex_dump(result.out);
  }
}

// The page with tariff files: a column of the carrier in the calls table and
// a table of the carriers, as the summary has; in euros with --euro.
TEST(Tariff, ThePageNamesTheCarriers) {
  const RunOptions today = at("2002-01-08 12:00:00");
  const RunResult page = kalvor_test::run_kalvor(
      example("tarif"), {"--html", "/l", "--tariff", "firsttel.tarif"}, today);
  EXPECT_EQ(page.exit_code, 0) << page.err;
  EXPECT_EQ(page.err,
            "Kein Tarif f\xC3\xBCr: 'Berlin Online' (firsttel erst ab "
            "01.12.1999)\n" +
                kalvor_test::january_1999_hint("2 Verbindungen"));
  const std::string& html = page.out;
  EXPECT_NE(html.find("<th>Zone</th><th>Einheiten</th><th>DM</th>"
                      "<th>Anbieter</th></tr>"),
            std::string::npos);
  EXPECT_NE(html.find("<td>Berlin Online</td><td>01039 030 9876543</td><td>2"
                      "</td><td>0</td><td>0.42</td><td>First Telecom</td>"),
            std::string::npos)
      << html;
  // Shown after the zones.
  EXPECT_NE(html.find("<section id=\"anbieter\" style=\"order:5\">"),
            std::string::npos);
  EXPECT_LT(html.find("<section id=\"zone\">"), html.find("id=\"anbieter\""));
  EXPECT_NE(html.find("<tr><th>Deutsche Telekom</th><td>4</td><td>0:16:40</td>"
                      "<td>27</td><td>3.46</td></tr>\n"
                      "<tr><th>First Telecom</th><td>1</td><td>0:02:40</td>"
                      "<td>0</td><td>0.42</td></tr>"),
            std::string::npos)
      << html;
  // Without a tariff file, no carrier; with --euro, euros.
  const RunResult plain = kalvor_test::run_kalvor(
      example("tarif"), {"--html", "/l", "--dated", "--euro"}, today);
  EXPECT_EQ(plain.out.find("Anbieter"), std::string::npos);
  EXPECT_NE(plain.out.find("<th>Einheiten</th><th>EUR</th></tr>"),
            std::string::npos);
  EXPECT_EQ(plain.out.find(">DM<"), std::string::npos);
}

TEST(Tariff, EurosFrom2002) {
  TempDir dir;
  // One call is from 1995 and one from 2002, so a single report covers both the old prices and
  // those of the euro file. The two-digit year 02 has to be read as 2002 for the second call to
  // find its period.
  kalvor_test::write_dialect_run(
      dir, "TELIX", kStuttgart, {{"Nah", "4711"}, {"Regional", "0711 1"}},
      {{"95-06-06", "10:00:00", "10:10:00", "Regional"},
       {"02-01-07", "09:00:00", "09:03:00", "Nah"}});
  dir.write("euro.tarif",
            kalvor_test::file_text(example("tarif") + "/euro-2002.tarif"));
  const RunOptions today = at("2002-01-08 12:00:00");
  const RunResult dm =
      kalvor_test::run_kalvor(dir.path(), {"/l", "--tariff", "euro.tarif"}, today);
  EXPECT_EQ(dm.exit_code, 0) << dm.err;
  // The inner find() gives the first newline and the outer one the second, so exactly the first
  // two lines are compared.
  EXPECT_EQ(dm.out.substr(0, dm.out.find('\n', dm.out.find('\n') + 1)),
            "Regional                   6.06  10.00-10.10  Z:1  G:  10 = DM   "
            "2.30\n"
            "Nah                        7.01   9.00- 9.03  Z:0  G:   3 = DM   "
            "0.36")
      << hex_dump(dm.out);
  EXPECT_EQ(report_line(dm.out, "Einheiten total"),
            "Einheiten total            13 = DM    2.66");
  const RunResult euro = kalvor_test::run_kalvor(
      dir.path(), {"/l", "--euro", "--tariff", "euro.tarif"}, today);
  EXPECT_EQ(euro.out.substr(0, euro.out.find('\n', euro.out.find('\n') + 1)),
            "Regional                   6.06  10.00-10.10  Z:1  G:  10 = EUR   "
            "1.18\n"
            "Nah                        7.01   9.00- 9.03  Z:0  G:   3 = EUR   "
            "0.18")
      << hex_dump(euro.out);
  // Here the rounded lines, 1.18 and 0.18, happen to add up to the rounded total. That does not
  // hold for every set of calls, which is why the CSV below is summed with more places.
  EXPECT_EQ(report_line(euro.out, "Einheiten total"),
            "Einheiten total            13 = EUR    1.36");
  // The CSV in euros, to the millionth, so that it adds up to the total.
  RunOptions to_file = today;
  to_file.stdout_path = dir.path("calls.csv");
  const RunResult csv = kalvor_test::run_kalvor(
      dir.path(), {"--csv", "--euro", "--tariff", "euro.tarif"}, to_file);
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  const std::string written = dir.read("calls.csv");
  EXPECT_EQ(written.substr(0, written.find('\n')),
            "date,start,end,seconds,name,number,zone,units,eur,carrier");
  // sqlite3 imports the file by its header, so the column is asked for as eur. The sum 1.359715
  // rounds to the 1.36 of the report's total.
  EXPECT_EQ(kalvor_test::sqlite_sum(dir.path(), "calls.csv", "eur"),
            "1.359715\n");
}

// The Telix example in euros: each amount of the report divided by 1.95583,
// rounded once.
TEST(Tariff, TheTelixExampleInEuros) {
  const RunOptions today = at("1995-05-13 12:00:00");
  const RunResult dm = kalvor_test::run_kalvor(example("telix"), {"/i"}, today);
  const RunResult euro =
      kalvor_test::run_kalvor(example("telix"), {"/i", "--euro"}, today);
  EXPECT_EQ(euro.exit_code, 0);
  // `a` and `b` walk the two reports line by line, each with its own position, because a line with
  // an amount is one character longer in euros than in DM.
  std::size_t a = 0;
  std::size_t b = 0;
  int lines = 0;
  while (a < dm.out.size() && b < euro.out.size()) {
    const std::string dm_line = dm.out.substr(a, dm.out.find('\n', a) - a);
    const std::string eur_line = euro.out.substr(b, euro.out.find('\n', b) - b);
    // The extra one steps over the newline. If the last line has none, the position lands past the
    // end and the loop stops.
    a += dm_line.size() + 1;
    b += eur_line.size() + 1;
    const std::size_t mark = dm_line.find("= DM");
    if (mark == std::string::npos) {
      EXPECT_EQ(eur_line, dm_line);
      continue;
    }
    ++lines;
    // The amount starts after the four characters of "= DM", and stod() skips the blanks in front
    // of it. llround() is needed because a product such as 0.29 * 100 comes out just below 29 and
    // would be cut to 28. For 2.30 DM the whole-number formula below gives (46000000 + 195583) /
    // 391166 = 118, that is 1.18 EUR.
    const long long pfennig = std::llround(
        std::stod(dm_line.substr(mark + 4)) * 100);
    // Cents of Pfennig / 1.95583, half away from zero, in whole numbers.
    const long long cents = (pfennig * 100000 * 2 + 195583) / (195583 * 2);
    char value[32];
    std::snprintf(value, sizeof value, "%5lld.%02lld", cents / 100,
                  cents % 100);
    // What stands before the amount must be unchanged, so the units are checked to be the same in
    // both currencies.
    EXPECT_EQ(eur_line, dm_line.substr(0, mark) + "= EUR" + value) << dm_line;
  }
  // Without the count, a report with no amounts at all would pass the loop. The seventeen are the
  // twelve months and the five totals, the layout that empty_report() also has.
  EXPECT_EQ(lines, 17);
}

// The built-in text prices every call as --dated does, in every dialect.
TEST(Tariff, TheBuiltInTextAloneIsTheDatedTariff) {
  // The calls pick out the awkward dates: two that run past midnight, one of them into the next
  // year, a 30 February, and 30 March 1997, when summer time began. The others fall in different
  // years and zones.
  const std::vector<Call> calls = {
      {"95-06-05", "10:00:00", "10:30:00", "Regional"},
      {"96-05-14", "11:58:00", "12:01:00", "Region"},  // 10 + 5 units
      {"96-01-09", "10:00:00", "10:10:00", "Fern"},
      {"98-04-07", "10:00:00", "10:10:00", "Fern"},
      {"96-01-12", "23:00:00", "03:00:00", "Regional"},
      {"99-12-31", "23:50:00", "00:10:00", "Regional"},
      {"96-02-30", "10:00:00", "10:10:00", "Fern"},
      {"97-03-30", "10:00:00", "10:10:00", "Nah"},
  };
  const RunOptions new_year = at("2000-01-01 12:00:00");
  for (const char* dialect : {"TELIX", "TELIXDEUTSCH", "TELEMATE"}) {
    TempDir dir;
    kalvor_test::write_dialect_run(
        dir, dialect, "#ZONE1\n0711\n#ZONE2\n0621\n",
        {{"Nah", "4711"},
         {"Regional", "0711 1"},
         {"Region", "0621 1"},
         {"Fern", "030 1"}},
        calls);
    // Only the heading line, so the file adds no carrier and no period and the built-in text has
    // to price every call.
    dir.write("none.tarif", "kalvor-tarif 1\n");
    const RunResult dated = kalvor_test::run_kalvor(
        dir.path(), {"/l", "--dated", "--summary"}, new_year);
    const RunResult tariff = kalvor_test::run_kalvor(
        dir.path(), {"/l", "--tariff", "none.tarif", "--summary"}, new_year);
    // These stop the test rather than just record a failure, as the comparisons below cut
    // tariff.out at the length of dated.out and substr() throws if it is shorter.
    ASSERT_EQ(dated.exit_code, 0) << dialect << "\n" << dated.err;
    ASSERT_EQ(tariff.exit_code, 0) << dialect << "\n" << tariff.err;
    EXPECT_NE(dated.out.find("Region                    14.05  11.58-12.01  "
                             "Z:2  G:  15 = DM   1.80\n"),
              std::string::npos)
        << dialect << "\n"
        << dated.out;
    // The same, and then the carriers: one, with every call.
    EXPECT_EQ(tariff.out.substr(0, dated.out.size()), dated.out) << dialect;
    // The expected row takes its units and amount from the --dated report, so the carrier table is
    // checked against the other way of pricing. A blank in the sscanf() format matches any run of
    // blanks, which absorbs the padding of the columns.
    long long units = 0;
    double mark = 0;
    std::sscanf(report_line(dated.out, "Einheiten total").c_str(),
                "Einheiten total %lld = DM %lf", &units, &mark);
    char row[128];
    // All eight calls belong to the one carrier. Their lengths of 30, 3, 10, 10, 240, 20, 10 and
    // 10 minutes add up to 333, hence 5:33:00.
    std::snprintf(row, sizeof row, "%-25s%6d %10s %9lld %12.2f\n",
                  "Deutsche Telekom", 8, "5:33:00", units, mark);
    EXPECT_EQ(tariff.out.substr(dated.out.size()),
              "\nAnbieter                 Anrufe      Dauer Einheiten          "
              " DM\n" +
                  std::string(row))
        << dialect;
  }
}

TEST(Tariff, CarrierByTheLongestPrefix) {
  TempDir dir;
  kalvor_test::write_dialect_run(
      dir, "TELIX", kStuttgart,
      {{"Lang", "01019 030 1"}, {"Kurz", "0101 8030 1"}, {"Ohne", "030 1"},
       {"Ortsnetz", "01019 6851234"}, {"Lang mit Leerzeichen", "0101 9030 1"}},
      {{"99-12-15", "10:00:00", "10:01:00", "Lang"},
       {"99-12-15", "10:00:00", "10:01:00", "Kurz"},
       {"99-12-15", "10:00:00", "10:01:00", "Ohne"},
       {"99-12-15", "10:00:00", "10:01:00", "Ortsnetz"},
       {"99-12-15", "10:00:00", "10:01:00", "Lang mit Leerzeichen"}});
  dir.write("two.tarif",
            "kalvor-tarif 1\n"
            "carrier kurz 0101\n"
            "carrier lang 01019\n"
            "period 01.01.1999 kurz DM\n"
            "table city,region50,region200,fern minutes 60/60\n"
            "1-7,H 00:00-24:00 0.01\n"
            "period 01.01.1999 lang DM\n"
            "table city,region50,region200,fern minutes 60/60\n"
            "1-7,H 00:00-24:00 0.02 0.03 0.04 0.05\n");
  const RunResult csv = kalvor_test::run_kalvor(
      dir.path(), {"--csv", "--tariff", "two.tarif"}, at("1999-12-16 12:00:00"));
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  EXPECT_EQ(records(csv.out),
            (std::vector<std::string>{
                "1999-12-15,10:00:00,10:01:00,60,Lang,01019 030 1,2,0,"
                "0.050000,lang",
                "1999-12-15,10:00:00,10:01:00,60,Kurz,0101 8030 1,0,0,"
                "0.010000,kurz",
                "1999-12-15,10:00:00,10:01:00,60,Ohne,030 1,2,4,0.480000,"
                "telekom",
                "1999-12-15,10:00:00,10:01:00,60,Ortsnetz,01019 6851234,0,0,"
                "0.020000,lang",
                // The number's digits with the blanks between them passed
                // over: 01019, then 030 1.
                "1999-12-15,10:00:00,10:01:00,60,Lang mit Leerzeichen,"
                "0101 9030 1,2,0,0.050000,lang"}))
      << csv.out;
}

TEST(Tariff, ShowTariffAndTheStops) {
  TempDir dir;
  dir.write("firsttel.tarif", kFirstTel);
  dir.write("bad.tarif",
            "kalvor-tarif 1\n"
            "perod 01.01.1999 telekom DM\n"
            "period 01.01.1999 telekom\n"
            "period 31.02.1999 telekom DM\n");
  const RunResult builtin = kalvor_test::run_kalvor(dir.path(), {"--show-tariff"});
  EXPECT_EQ(builtin.exit_code, 0);
  EXPECT_EQ(builtin.out.rfind("kalvor-tarif 1\n", 0), 0u) << builtin.out;
  EXPECT_NE(builtin.out.find("carrier telekom - \"Deutsche Telekom\""),
            std::string::npos);
  // The built-in text parses back without a message.
  dir.write("builtin.tarif", builtin.out);
  const RunResult again = kalvor_test::run_kalvor(
      dir.path(), {"--show-tariff", "--tariff", "builtin.tarif"});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_EQ(again.out, "");
  EXPECT_NE(again.err.find("schon in eingebaut:"), std::string::npos)
      << again.err;
  const RunResult with = kalvor_test::run_kalvor(
      dir.path(), {"--tariff", "firsttel.tarif", "--show-tariff"});
  EXPECT_EQ(with.exit_code, 0) << with.err;
  EXPECT_EQ(with.out, builtin.out + "; firsttel.tarif\n" + kFirstTel);

  const struct {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int code;
  } stops[] = {
      {{"--tariff"}, "", "--tariff ohne Datei\n", 1},
      {{"--tariff", "--", "x.use"}, "", "--tariff ohne Datei\n", 1},
      {{"--tariff="}, "", "--tariff ohne Datei\n", 1},
      // The argument after --tariff is the file's name, unless it begins
      // with "--": then it is an option, known or not.
      {{"--tariff", "--dated"}, "", "--tariff ohne Datei\n", 1},
      {{"--tariff", "--datd", "--farbe"},
       "",
       "Unbekannte Option '--datd', gemeint '--dated'?\n",
       1},
      {{"--tariff", "-x.tarif"}, "Error opening '-x.tarif'\nEXIT!\n", "", 255},
      {{"--tariff=./--x"}, "Error opening './--x'\nEXIT!\n", "", 255},
      {{"-tariff=firsttel.tarif"},
       "",
       "Unbekannte Option '-tariff=firsttel.tarif', gemeint '--tariff'?\n",
       1},
      {{"--tariff=nothere.tarif"},
       "Error opening 'nothere.tarif'\nEXIT!\n",
       "",
       255},
      {{"--show-tariff", "--tariff", "nothere.tarif"},
       "",
       "Error opening 'nothere.tarif'\nEXIT!\n",
       255},
      {{"--tariff", "bad.tarif"},
       "",
       "bad.tarif:2:1: unbekanntes Wort 'perod', gemeint 'period'?\n"
       "bad.tarif:3:26: W\x84hrung erwartet (DM oder EUR)\n"
       "bad.tarif:4:8: kein g\x81ltiges Datum '31.02.1999'\n",
       1},
      {{"--csv", "--tariff", "bad.tarif"},
       "",
       "bad.tarif:2:1: unbekanntes Wort 'perod', gemeint 'period'?\n"
       "bad.tarif:3:26: W\xC3\xA4hrung erwartet (DM oder EUR)\n"
       "bad.tarif:4:8: kein g\xC3\xBCltiges Datum '31.02.1999'\n",
       1},
      {{"--csv", "--summary", "--tariff"},
       "",
       "Die Optionen --csv und --summary schlie\xC3\x9F"
       "en einander aus\n",
       1},
  };
  const RunResult help = kalvor_test::run_kalvor(dir.path(), {"--help"});
  const RunResult tariff_help =
      kalvor_test::run_kalvor(dir.path(), {"--tariff", "--help"});
  EXPECT_EQ(tariff_help.out, help.out);
  EXPECT_EQ(tariff_help.exit_code, 0);
  for (const auto& stop : stops) {
    const RunResult result = kalvor_test::run_kalvor(dir.path(), stop.args);
    const std::string label = kalvor_test::kalvor_command(stop.args);
    EXPECT_EQ(result.out, stop.out) << label;
    EXPECT_EQ(result.err, stop.err) << label;
    EXPECT_EQ(result.exit_code, stop.code) << label;
  }
}

// A period with "holidays none" has no holidays, and no rows of H: Easter
// Monday is priced as a Monday.
TEST(Tariff, HolidaysNoneNeedNoRowsOfH) {
  TempDir dir;
  kalvor_test::write_dialect_run(
      dir, "TELIX", kStuttgart, {{"Berlin Online", "01039 030 9876543"}},
      {{"00-04-24", "10:00:00", "10:01:00", "Berlin Online"}});
  std::string none = changed(kFirstTel, "DM\n", "DM\nholidays none\n");
  for (int i = 0; i < 3; ++i) none = changed(none, "E,H ", "E   ");
  dir.write("none.tarif", none);
  dir.write("standard.tarif", kFirstTel);
  const RunOptions today = at("2000-04-25 12:00:00");
  const struct {
    const char* file;
    const char* line;
  } cases[] = {
      {"none.tarif",
       "Berlin Online             24.04  10.00-10.01  Z:2  G:   0 = DM   0.17"},
      {"standard.tarif",
       "Berlin Online             24.04  10.00-10.01  Z:2  G:   0 = DM   0.12"},
  };
  for (const auto& c : cases) {
    const RunResult listed =
        kalvor_test::run_kalvor(dir.path(), {"/l", "--tariff", c.file}, today);
    EXPECT_EQ(listed.exit_code, 0) << c.file << listed.err;
    EXPECT_EQ(listed.err, "") << c.file;
    EXPECT_EQ(listed.out.substr(0, listed.out.find('\n')), c.line)
        << c.file << "\n"
        << listed.out;
  }
}

// A price that is surely a slip: a warning on standard error, and the run
// goes on with its report; an error in any file lists the errors alone.
TEST(Tariff, WarningsAndTheRunGoesOn) {
  TempDir dir;
  kalvor_test::write_dialect_run(
      dir, "TELIX", kStuttgart, {{"Berlin Online", "01039 030 9876543"}},
      {{"99-12-15", "17:58:30", "18:01:10", "Berlin Online"}});
  const std::string slip = changed(kFirstTel, "0.15", "15");
  dir.write("firsttel.tarif", slip);
  dir.write("bad.tarif", "kalvor-tarif 1\nperiod 01.01.2000 telekom\n");
  const char* const warning =
      "firsttel.tarif:6:20: Warnung: 15 DM je Minute, gemeint 0.15?\n";
  const RunOptions today = at("1999-12-16 12:00:00");
  const RunResult listed = kalvor_test::run_kalvor(
      dir.path(), {"/l", "--tariff", "firsttel.tarif"}, today);
  EXPECT_EQ(listed.exit_code, 0);
  EXPECT_EQ(listed.err, warning);
  // Three minutes begun, two of them before 18:00 at 15 DM, and the fee.
  EXPECT_EQ(listed.out.substr(0, listed.out.find('\n')),
            "Berlin Online             15.12  17.58-18.01  Z:2  G:   0 = DM  "
            "30.12")
      << listed.out;
  EXPECT_NE(listed.out.find("Einheiten total"), std::string::npos);

  const RunResult shown = kalvor_test::run_kalvor(
      dir.path(), {"--tariff", "firsttel.tarif", "--show-tariff"}, today);
  EXPECT_EQ(shown.exit_code, 0);
  EXPECT_EQ(shown.err, warning);
  EXPECT_NE(shown.out.find("; firsttel.tarif\n" + slip), std::string::npos);

  const RunResult with_error = kalvor_test::run_kalvor(
      dir.path(), {"--tariff", "firsttel.tarif", "--tariff", "bad.tarif"},
      today);
  EXPECT_EQ(with_error.exit_code, 1);
  EXPECT_EQ(with_error.out, "");
  EXPECT_EQ(with_error.err,
            "bad.tarif:2:26: W\x84hrung erwartet (DM oder EUR)\n");

  // A file in Pfennig: each value of a row warned, and the fee; the calls
  // priced as written.
  dir.write("pfennig.tarif",
            "kalvor-tarif 1\n"
            "carrier firsttel 01039 \"First Telecom\"\n"
            "period 01.12.1999 firsttel DM\n"
            "table city,region50,region200,fern minutes 60/60 fee 2\n"
            "1-7,H 00:00-18:00 5 5 5 5\n"
            "1-7,H 18:00-24:00 0.05 19 24 29\n");
  const RunResult in_pfennig = kalvor_test::run_kalvor(
      dir.path(), {"/l", "--tariff", "pfennig.tarif"}, today);
  EXPECT_EQ(in_pfennig.exit_code, 0);
  EXPECT_EQ(in_pfennig.err,
            "pfennig.tarif:4:54: Warnung: 2 DM je Verbindung, gemeint 0.02?\n"
            "pfennig.tarif:5:19: Warnung: 5 DM je Minute, gemeint 0.05?\n"
            "pfennig.tarif:5:21: Warnung: 5 DM je Minute, gemeint 0.05?\n"
            "pfennig.tarif:5:23: Warnung: 5 DM je Minute, gemeint 0.05?\n"
            "pfennig.tarif:5:25: Warnung: 5 DM je Minute, gemeint 0.05?\n"
            "pfennig.tarif:6:24: Warnung: 19 DM je Minute, gemeint 0.19?\n"
            "pfennig.tarif:6:27: Warnung: 24 DM je Minute, gemeint 0.24?\n"
            "pfennig.tarif:6:30: Warnung: 29 DM je Minute, gemeint 0.29?\n");
  // Fern: two minutes begun before 18:00 at 5 DM, one at 29 DM, the fee.
  EXPECT_EQ(in_pfennig.out.substr(0, in_pfennig.out.find('\n')),
            "Berlin Online             15.12  17.58-18.01  Z:2  G:   0 = DM  "
            "41.00")
      << in_pfennig.out;

  // Twenty listed, then how many more.
  std::string many =
      "kalvor-tarif 1\ncarrier x 01019\nperiod 01.01.1999 x DM\n"
      "table city,region50,region200,fern minutes 60/60\n";
  std::string twenty;
  for (int i = 0; i < 21; ++i) {
    char row[48];
    std::snprintf(row, sizeof row, "1-7,H %02d:00-%02d:00 %d\n", i,
                  i == 20 ? 24 : i + 1, 10 + i);
    many += row;
    if (i < 20) {
      twenty += "many.tarif:" + std::to_string(5 + i) +
                ":19: Warnung: " + std::to_string(10 + i) +
                " DM je Minute, gemeint 0." + std::to_string(10 + i) + "?\n";
    }
  }
  dir.write("many.tarif", many);
  const RunResult many_run = kalvor_test::run_kalvor(
      dir.path(), {"--csv", "--tariff", "many.tarif"}, today);
  EXPECT_EQ(many_run.exit_code, 0);
  // The example's call through 01039 has no carrier here.
  EXPECT_EQ(many_run.err,
            twenty + "... und 1 weitere Warnung\n"
                     "Kein Tarif f\xC3\xBCr: 'Berlin Online' "
                     "(Vorwahl 01039 ohne 'carrier')\n");
  EXPECT_EQ(many_run.out.rfind("date,start,end,", 0), 0u) << many_run.out;

  // Four warnings a row: five rows listed, the sixth counted.
  std::string four =
      "kalvor-tarif 1\ncarrier x 01019\nperiod 01.01.1999 x DM\n"
      "table city,region50,region200,fern minutes 60/60\n";
  std::string five_rows;
  for (int i = 0; i < 6; ++i) {
    char row[48];
    std::snprintf(row, sizeof row, "1-7,H %02d:00-%02d:00 9 9 9 9\n", i,
                  i == 5 ? 24 : i + 1);
    four += row;
    for (int column = 19; i < 5 && column <= 25; column += 2) {
      five_rows += "four.tarif:" + std::to_string(5 + i) + ":" +
                   std::to_string(column) +
                   ": Warnung: 9 DM je Minute, gemeint 0.09?\n";
    }
  }
  dir.write("four.tarif", four);
  const RunResult four_run =
      kalvor_test::run_kalvor(dir.path(), {"--tariff", "four.tarif"}, today);
  EXPECT_EQ(four_run.exit_code, 0);
  EXPECT_EQ(four_run.err, five_rows + "... und 4 weitere Warnungen\n");
  EXPECT_NE(four_run.out.find("Einheiten total"), std::string::npos);
}

// UTF-8 with a byte order mark or without: a name in code page 437, shown
// in UTF-8 with --utf8; a character beyond code page 437 refused, the euro
// sign of either encoding named with the fix. UTF-16 in either order is one
// message.
TEST(Tariff, EncodingsOfTheFile) {
  TempDir dir;
  kalvor_test::write_dialect_run(
      dir, "TELIX", kStuttgart, {{"Berlin Online", "01039 030 9876543"}},
      {{"99-12-15", "17:58:30", "18:01:10", "Berlin Online"}});
  const std::string boerse =
      changed(kFirstTel, "First Telecom", "Telefonb\xC3\xB6rse");
  const RunOptions today = at("1999-12-16 12:00:00");
  for (const std::string& mark : {std::string("\xEF\xBB\xBF"), std::string()}) {
    dir.write("boerse.tarif", mark + boerse);
    const RunResult utf8 = kalvor_test::run_kalvor(
        dir.path(), {"--utf8", "--summary", "--tariff", "boerse.tarif"}, today);
    EXPECT_EQ(utf8.exit_code, 0) << utf8.err;
    EXPECT_EQ(utf8.err, "");
    EXPECT_NE(utf8.out.find("\nTelefonb\xC3\xB6rse "), std::string::npos)
        << utf8.out;
    const RunResult cp437 = kalvor_test::run_kalvor(
        dir.path(), {"--summary", "--tariff", "boerse.tarif"}, today);
    EXPECT_NE(cp437.out.find("\nTelefonb\x94rse "), std::string::npos)
        << hex_dump(cp437.out);
  }
  dir.write("euro.tarif",
            changed(kFirstTel, "First Telecom", "First \xE2\x82\xAC"));
  const RunResult euro =
      kalvor_test::run_kalvor(dir.path(), {"--tariff", "euro.tarif"}, today);
  EXPECT_EQ(euro.exit_code, 1);
  EXPECT_EQ(euro.err,
            "euro.tarif:2:31: Zeichen nicht in Codepage 437 (U+20AC)\n");
  EXPECT_EQ(euro.out, "");
  // The euro sign as a currency, in UTF-8; and with a price as Windows'
  // "ANSI" writes it, the byte 0x80, in a file read as code page 437.
  const struct {
    std::string text;
    const char* err;
  } signs[] = {
      {changed(kFirstTel, "firsttel DM", "firsttel \xE2\x82\xAC"),
       "sign.tarif:3:28: Euro als EUR schreiben\n"},
      {changed(kFirstTel, "0.15", "0.15\x80"),
       "sign.tarif:6:24: Preis ohne W\x84hrungszeichen schreiben: 0.15\n"},
  };
  for (const auto& sign : signs) {
    dir.write("sign.tarif", sign.text);
    const RunResult result =
        kalvor_test::run_kalvor(dir.path(), {"--tariff", "sign.tarif"}, today);
    EXPECT_EQ(result.exit_code, 1) << sign.err;
    EXPECT_EQ(result.err, sign.err);
    EXPECT_EQ(result.out, "");
  }

  for (const bool little_end_first : {true, false}) {
    std::string utf16 = little_end_first ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : std::string(kFirstTel)) {
      utf16 += little_end_first ? std::string{c, '\0'} : std::string{'\0', c};
    }
    dir.write("utf16.tarif", utf16);
    const RunResult result =
        kalvor_test::run_kalvor(dir.path(), {"--tariff", "utf16.tarif"}, today);
    EXPECT_EQ(result.exit_code, 1) << little_end_first;
    EXPECT_EQ(result.err,
              "utf16.tarif:1:1: Datei in UTF-16: als UTF-8 speichern\n")
        << little_end_first;
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
