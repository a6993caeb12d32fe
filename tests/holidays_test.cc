// --holidays end to end: calls on and around public holidays in all three
// dialects, priced without and with the option.
#include <string>
#include <vector>

#include "fon_writer.h"
#include "gtest/gtest.h"
#include "test_util.h"

namespace {

using fonwrite::Format;
using kalvor_test::RunResult;
using kalvor_test::TempDir;

// One call a line: "yy-mm-dd hh:mm:ss hh:mm:ss station".
struct Call {
  const char* date;  // yy-mm-dd
  const char* start;
  const char* end;
  const char* station;
};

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

std::string telix_log(const std::vector<Call>& calls, bool german) {
  std::string log;
  for (const Call& c : calls) {
    const std::string stamp = std::string(c.date) + "  ";
    log += stamp + c.start +
           (german ? "  Verbunden mit    " : "  Connected with   ") +
           c.station + "\r\n";
    log += stamp + c.start + "  CONNECT 14400\r\n";
    log += stamp + c.end +
           (german ? "  Vergangene          " : "  Elapsed             ") +
           "00:30:00\r\n";
  }
  return log;
}

std::string telemate_log(const std::vector<Call>& calls) {
  std::string log;
  for (const Call& c : calls) {
    const std::string date = std::string(c.date).substr(3, 2) + "-" +
                             std::string(c.date).substr(6, 2) + "-" +
                             std::string(c.date).substr(0, 2);
    log += std::string(c.start) + " " + date + "  Online\r\n";
    log += std::string(c.start) + " " + date + "  Connect to " + c.station +
           "\r\n";
    log += std::string(c.end) + " " + date + "  Offline\r\n";
  }
  return log;
}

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
    const bool telemate = std::string(dialect) == "TELEMATE";
    dir.write("kalvor.cfg",
              std::string("#TERMPROG\n") + dialect + "\n#ZONE1\n0711\n");
    const std::vector<fonwrite::Station> stations = {
        {"Nah", "4711"}, {"Regional", "0711 1"}, {"Fern", "030 1"}};
    dir.write(telemate ? "tm.fon" : "telix.fon",
              fonwrite::encode(telemate ? Format::kTelemate : Format::kTelix,
                               stations));
    dir.write(telemate ? "tm.use" : "telix.use",
              telemate
                  ? telemate_log(kCalls)
                  : telix_log(kCalls, std::string(dialect) == "TELIXDEUTSCH"));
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
