#include "common/platform.h"

#include <string>

#include "gtest/gtest.h"

namespace kalvor {
namespace {

// A name as the user typed it, in UTF-8, shown in a message: as it stands,
// except where names reach the program as UTF-8 from a command line of
// UTF-16 (Windows) and the output is in code page 437.
TEST(ShownName, AsTheOutputShowsIt) {
  const std::string name = "M\xC3\xBCll \xE2\x82\xAC.use";  // "Müll €.use"
  EXPECT_EQ(shown_name(name.c_str(), true), name);
#if defined(_WIN32)
  EXPECT_EQ(shown_name(name.c_str(), false), "M\x81ll ?.use");
  const std::string not_utf8 = std::string("\xFF") + "a";
  EXPECT_EQ(shown_name(not_utf8.c_str(), false), "?a");
#else
  EXPECT_EQ(shown_name(name.c_str(), false), name);
#endif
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
