#include "charging/tariff.h"

#include "common/calendar.h"
#include "gtest/gtest.h"

namespace kalvor {
namespace {

CallTime at(int h, int m, int s) {
  return {static_cast<std::int16_t>(h), static_cast<std::int16_t>(m),
          static_cast<std::int16_t>(s)};
}

TEST(DayOfWeek, WorkedExamples) {
  EXPECT_EQ(day_of_week(1, 1, 1995), 0);
  EXPECT_EQ(day_of_week(29, 2, 1996), 4);
  EXPECT_EQ(day_of_week(1, 3, 1996), 5);
  EXPECT_EQ(day_of_week(1, 1, 2000), 6);
  EXPECT_EQ(day_of_week(15, 5, 1995), 1);
  EXPECT_EQ(day_of_week(24, 12, 2026), 4);
  // Months outside 1 to 12 use the key 0 and never index out of the table.
  EXPECT_EQ(day_of_week(1, 0, 1995), day_of_week(1, 1, 1995));
  EXPECT_EQ(day_of_week(1, 13, 1995), day_of_week(1, 1, 1995));
  EXPECT_EQ(day_of_week(1, -32768, 1995), day_of_week(1, 1, 1995));
}

TEST(UnitsForCall, RowsOfTheTariff) {
  const CallDate monday = {15, 5, 1995};
  const struct {
    CallDate date;
    CallTime start, end;
    std::int16_t zone;
    std::int16_t units;
  } cases[] = {
      {monday, at(7, 50, 0), at(8, 10, 0), 1, 15},         // row 2
      {monday, at(17, 55, 0), at(18, 5, 0), 0, 2},         // row 5
      {monday, at(7, 59, 59), at(8, 0, 1), 0, 2},          // row 2
      {monday, at(10, 0, 0), at(10, 0, 1), 0, 1},          // row 4
      {monday, at(10, 0, 0), at(10, 0, 0), 0, 0},          // zero length
      {monday, at(8, 0, 0), at(18, 0, 0), 1, 600},         // row 5
      {monday, at(7, 0, 0), at(19, 0, 0), 0, 110},         // row 3
      {monday, at(6, 0, 0), at(7, 0, 0), 2, 86},           // row 1
      {monday, at(23, 30, 0), at(0, 30, 0), 2, 86},        // row 6
      {monday, at(20, 0, 0), at(8, 0, 0), 0, 60},          // row 6, up to 08:00
      {monday, at(20, 0, 0), at(8, 0, 1), 0, 61},          // row 7
      {monday, at(20, 0, 0), at(9, 0, 0), 0, 70},          // row 7
      {monday, at(10, 0, 0), at(9, 0, 0), 0, 155},         // row 5, unbounded
      {monday, at(18, 0, 0), at(18, 0, 0), 2, 0},          // zero length
      {monday, at(0, 0, 0), at(8, 0, 0), 1, 240},          // row 2, N = 0
      {{13, 5, 1995}, at(10, 0, 0), at(11, 0, 0), 0, 5},   // Saturday
      {{14, 5, 1995}, at(23, 0, 0), at(9, 0, 0), 1, 300},  // Sunday
      {{12, 5, 1995}, at(20, 0, 0), at(9, 0, 0), 0, 70},   // Friday, row 7
      {{12, 5, 1995}, at(18, 30, 0), at(19, 5, 30), 1, 18},  // one call's road
  };
  for (const auto& c : cases) {
    EXPECT_EQ(units_for_call(c.date, c.start, c.end, c.zone), c.units)
        << c.date.day << "." << c.date.month << " " << c.start.hour << ":"
        << c.start.minute << ":" << c.start.second << "-" << c.end.hour << ":"
        << c.end.minute << ":" << c.end.second << " zone " << c.zone;
  }
}

// Times that no clock shows still get the shares of the rows above, each
// region of the start taken as it stands.
TEST(UnitsForCall, TimesOutsideTheDay) {
  const CallDate monday = {15, 5, 1995};
  const struct {
    CallTime start, end;
    std::int16_t units;
  } cases[] = {
      {at(6, 0, 0), at(40, 0, 0), 230},    // 22 h cheap, 12 h normal
      {at(7, 0, 0), at(31, 59, 59), 175},  // up to the next morning: row 3
      {at(23, 0, 0), at(22, 0, 0), 185},   // 9 h cheap, 14 h normal
      {at(-5, 0, 0), at(2, 0, 0), 35},     // 7 h cheap
      {at(-5, 0, 0), at(9, 0, 0), 75},     // 13 h cheap, 1 h normal
      {at(99, 0, 0), at(1, 0, 0), -369},   // a negative length, all cheap
      {at(12, 0, 0), at(99, 0, 0), 465},   // 81 h cheap, 6 h normal
  };
  for (const auto& c : cases) {
    EXPECT_EQ(units_for_call(monday, c.start, c.end, 0), c.units)
        << c.start.hour << "-" << c.end.hour;
  }
}

TEST(UnitsForCall, TheSumWrapsToSixteenBits) {
  const CallDate sunday = {14, 5, 1995};
  const std::int32_t seconds = 9000 * 3600;  // far beyond a day
  EXPECT_EQ(units_for_call(sunday, at(0, 0, 0), at(9000, 0, 0), 2),
            static_cast<std::int16_t>((seconds + 41) / 42));
  EXPECT_EQ(units_for_call(sunday, at(-5, 0, 0), at(-5, 0, 0), 0), 0);
}

TEST(UnitsForCall, AHolidayIsPricedAsASundayOnRequest) {
  const CallDate whit_monday = {5, 6, 1995};
  for (const auto& [zone, weekday, holiday] :
       {std::tuple{0, 5, 3}, std::tuple{1, 30, 15}, std::tuple{2, 86, 43}}) {
    const auto z = static_cast<std::int16_t>(zone);
    EXPECT_EQ(units_for_call(whit_monday, {10, 0, 0}, {10, 30, 0}, z), weekday);
    EXPECT_EQ(units_for_call(whit_monday, {10, 0, 0}, {10, 30, 0}, z, true),
              holiday);
    EXPECT_EQ(units_for_call({6, 6, 1995}, {10, 0, 0}, {10, 30, 0}, z, true),
              weekday);
  }
}

}  // namespace
}  // namespace kalvor
