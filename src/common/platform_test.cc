#include "common/platform.h"

#include <string>

#include "gtest/gtest.h"

namespace kalvor {
namespace {

// A name as the user typed it, in UTF-8, shown in a message in UTF-8: as it
// stands; an ASCII name as it stands in code page 437 too. (What else code
// page 437 shows is each platform's own.)
TEST(ShownName, AsTheOutputShowsIt) {
  const std::string name = "M\xC3\xBCll \xE2\x82\xAC.use";  // "Müll €.use"
  EXPECT_EQ(shown_name(name.c_str(), true), name);
  EXPECT_EQ(shown_name("telix.use", false), "telix.use");
}

// The clock and the date of the local zone, which the tests run in.
TEST(LocalDate, TheClockIsTodayInTheLocalZone) {
  const std::int64_t now = clock_seconds();
  EXPECT_GT(now, 1700000000);  // after November 2023
  const CallDate today = local_date(now);
  EXPECT_GE(today.year, 2023);
  EXPECT_GE(today.month, 1);
  EXPECT_LE(today.month, 12);
  EXPECT_GE(today.day, 1);
  EXPECT_LE(today.day, 31);
}

}  // namespace
}  // namespace kalvor
