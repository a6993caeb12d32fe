#include "charging/calendar.h"

#include <set>
#include <string>

#include "charging/tariff.h"
#include "gtest/gtest.h"

namespace kalvor {
namespace {

std::string text(const CallDate& d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
         std::to_string(d.day);
}

// Every holiday of a year, found by asking for each of its days.
std::set<std::string> holidays_of(std::int16_t year) {
  std::set<std::string> found;
  for (std::int16_t month = 1; month <= 12; ++month) {
    for (std::int16_t day = 1; day <= days_in_month(month, year); ++day) {
      if (is_public_holiday({day, month, year})) {
        found.insert(text({day, month, year}));
      }
    }
  }
  return found;
}

TEST(Calendar, TheHolidaysOfTwoWholeYears) {
  EXPECT_EQ(holidays_of(1995),
            (std::set<std::string>{"1995-1-1", "1995-4-14", "1995-4-17",
                                   "1995-5-1", "1995-5-25", "1995-6-5",
                                   "1995-10-3", "1995-12-25", "1995-12-26"}));
  EXPECT_EQ(holidays_of(1996),
            (std::set<std::string>{"1996-1-1", "1996-4-5", "1996-4-8",
                                   "1996-5-1", "1996-5-16", "1996-5-27",
                                   "1996-10-3", "1996-12-25", "1996-12-26"}));
}

TEST(Calendar, EasterSunday) {
  // OEIS A060958: Easter Sunday of 2001 to 2066 as days after the last of
  // February (32 is 1 April).
  constexpr int kPublished[] = {
      46, 31, 51, 42, 27, 47, 39, 23, 43, 35, 55, 39, 31, 51, 36, 27, 47,
      32, 52, 43, 35, 48, 40, 31, 51, 36, 28, 47, 32, 52, 44, 28, 48, 40,
      25, 44, 36, 56, 41, 32, 52, 37, 29, 48, 40, 25, 45, 36, 49, 41, 33,
      52, 37, 29, 49, 33, 53, 45, 30, 49, 41, 26, 46, 37, 29, 42};
  for (int i = 0; i < 66; ++i) {
    const auto year = static_cast<std::int16_t>(2001 + i);
    const CallDate easter = easter_sunday(year);
    EXPECT_EQ((easter.month - 3) * 31 + easter.day, kPublished[i]) << year;
    EXPECT_EQ(easter.year, year);
  }
  const CallDate earlier[] = {{9, 4, 1950},  {18, 4, 1954}, {2, 4, 1961},
                              {19, 4, 1981}, {15, 4, 1990}, {16, 4, 1995},
                              {7, 4, 1996},  {23, 4, 2000}};
  for (const CallDate& date : earlier) {
    EXPECT_EQ(text(easter_sunday(date.year)), text(date));
    EXPECT_EQ(day_of_week(date.day, date.month, date.year), 0) << text(date);
  }
}

TEST(Calendar, DaysOfTheirOwnYears) {
  const struct {
    CallDate date;
    bool holiday;
  } cases[] = {
      {{17, 6, 1953}, false},  {{17, 6, 1954}, true},   // 17 June
      {{17, 6, 1990}, true},   {{17, 6, 1991}, false},  //
      {{3, 10, 1989}, false},  {{3, 10, 1990}, true},   // 3 October
      {{17, 11, 1993}, true},  {{16, 11, 1994}, true},  // Prayer, Wednesdays
      {{22, 11, 1995}, false}, {{23, 11, 1994}, false},
      {{15, 11, 1989}, false}, {{22, 11, 1989}, true},
      {{31, 10, 2016}, false}, {{31, 10, 2017}, true},
      {{31, 10, 2018}, false}, {{1, 1, 1950}, true},
      {{31, 12, 1949}, false}, {{25, 12, 2099}, true},
      {{1, 1, 2100}, false},   {{16, 4, 1995}, false},  // Easter Sunday
      {{1, 13, 1995}, false},  {{0, 1, 1995}, false},
      {{31, 4, 1995}, false},  {{-1, 5, 1995}, false},
      {{1, 1, 0}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_public_holiday(c.date), c.holiday) << text(c.date);
  }
}

TEST(Calendar, AHolidayIsPricedAsASundayOnRequest) {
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
