// --holidays end to end: calls on and around public holidays in all three
// dialects, priced without and with the option.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_util.h"

namespace {

using kalvor_test::Call;
using kalvor_test::RunResult;
using kalvor_test::TempDir;

const std::vector<Call> kCalls = {
    // Whit Monday 1995, 10:00 for half an hour, in each zone.
    {"95-06-05", "10:00:00", "10:30:00", "Nah"},
    {"95-06-05", "10:00:00", "10:30:00", "Regional"},
    {"95-06-05", "10:00:00", "10:30:00", "Fern"},
    // From the evening before 3 October into the holiday: a weekday call.
    {"95-10-02", "23:30:00", "09:00:00", "Nah"},
    // From the evening of 3 October into the next working day.
    {"95-10-03", "23:30:00", "09:00:00", "Nah"},
};

// The units column of each CSV record.
std::vector<std::string> units(const std::string& csv) {
  std::vector<std::string> found;
  std::size_t at = csv.find('\n') + 1;
  while (at < csv.size()) {
    const std::size_t end = csv.find('\n', at);
    const std::string record = csv.substr(at, end - at);
    const std::size_t last = record.rfind(',');
    found.push_back(record.substr(record.rfind(',', last - 1) + 1,
                                  last - record.rfind(',', last - 1) - 1));
    at = end + 1;
  }
  return found;
}

TEST(Holidays, CheapThroughoutWhenTheCallBeginsOnOne) {
  for (const char* dialect : {"TELIX", "TELIXDEUTSCH", "TELEMATE"}) {
    TempDir dir;
    kalvor_test::write_dialect_run(
        dir, dialect, "#ZONE1\n0711\n",
        {{"Nah", "4711"}, {"Regional", "0711 1"}, {"Fern", "030 1"}}, kCalls);
    const RunResult usual = kalvor_test::run_kalvor(dir.path(), {"--csv"});
    EXPECT_EQ(usual.exit_code, 0) << dialect << usual.err;
    EXPECT_EQ(units(usual.out),
              (std::vector<std::string>{"5", "30", "86", "53", "53"}))
        << dialect << "\n"
        << usual.out;
    const RunResult holidays =
        kalvor_test::run_kalvor(dir.path(), {"--holidays", "--csv"});
    EXPECT_EQ(units(holidays.out),
              (std::vector<std::string>{"3", "15", "43", "53", "48"}))
        << dialect << "\n"
        << holidays.out;
    // The list and the report count the same units.
    const RunResult listed =
        kalvor_test::run_kalvor(dir.path(), {"/l", "--holidays"});
    EXPECT_NE(listed.out.find("Regional                   5.06  10.00-10.30  "
                              "Z:1  G:  15 = DM   3.45\n"),
              std::string::npos)
        << dialect << "\n"
        << listed.out;
    EXPECT_NE(listed.out.find("Einheiten total           162 = DM   37.26\n"),
              std::string::npos)
        << dialect << "\n"
        << listed.out;
    const RunResult after_dash =
        kalvor_test::run_kalvor(dir.path(), {"--csv", "--", "--holidays"});
    EXPECT_EQ(after_dash.exit_code, 255) << dialect;
  }
}

}  // namespace
