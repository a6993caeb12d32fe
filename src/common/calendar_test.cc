#include "common/calendar.h"

#include <set>
#include <string>

#include "gtest/gtest.h"

namespace kalvor {
namespace {

std::string text(const CallDate& d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
         std::to_string(d.day);
}

// Every holiday of a year, found by asking for each of its days.
std::set<std::string> holidays_of(std::int16_t year,
                                  bool with_easter_sundays = false) {
  std::set<std::string> found;
  for (std::int16_t month = 1; month <= 12; ++month) {
    for (std::int16_t day = 1; day <= days_in_month(month, year); ++day) {
      if (is_public_holiday({day, month, year}, with_easter_sundays)) {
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
  // With Easter and Whit Sunday: Easter in March (and Ascension on 1 May),
  // and Whit Sunday and Monday in June.
  EXPECT_EQ(
      holidays_of(2008, true),
      (std::set<std::string>{"2008-1-1", "2008-3-21", "2008-3-23", "2008-3-24",
                             "2008-5-1", "2008-5-11", "2008-5-12", "2008-10-3",
                             "2008-12-25", "2008-12-26"}));
  EXPECT_EQ(
      holidays_of(2011, true),
      (std::set<std::string>{"2011-1-1", "2011-4-22", "2011-4-24", "2011-4-25",
                             "2011-5-1", "2011-6-2", "2011-6-12", "2011-6-13",
                             "2011-10-3", "2011-12-25", "2011-12-26"}));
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
    EXPECT_EQ(weekday(date), 0) << text(date);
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

// The day after and the weekday, walked day by day from 1 March 1900 to
// 1 January 10000: each day follows the one before it, and its weekday the
// one before that; the spans of 28, 29, 30 and 31 days come as the calendar
// has them.
TEST(Calendar, DaysFollowEachOtherAndTheirWeekdays) {
  CallDate date = {1, 3, 1900};
  EXPECT_EQ(weekday(date), 4);  // a Thursday
  int days = 0;
  while (date.year < 10000) {
    const CallDate next = day_after(date);
    ASSERT_EQ(text(day_before(next)), text(date));
    ASSERT_EQ(weekday(next), (weekday(date) + 1) % 7) << text(next);
    ASSERT_TRUE(is_calendar_date(date)) << text(date);
    if (next.month != date.month) {
      ASSERT_EQ(date.day, days_in_month(date.month, date.year));
      ASSERT_EQ(next.day, 1);
    }
    date = next;
    ++days;
  }
  EXPECT_EQ(text(date), "10000-1-1");
  EXPECT_EQ(days, 2958405);  // as Python's date.toordinal() counts them
  EXPECT_FALSE(is_calendar_date(date));
  EXPECT_EQ(weekday({1, 1, 1}), 1);       // a Monday
  EXPECT_EQ(weekday({29, 2, 2000}), 2);   // a Tuesday, a leap day
  EXPECT_EQ(weekday({1, 3, 2100}), 1);    // 2100 has no leap day
  EXPECT_EQ(weekday({31, 12, 9999}), 5);  // a Friday
  EXPECT_EQ(text(day_before({1, 1, 1996})), "1995-12-31");
  EXPECT_EQ(text(day_after({28, 2, 1900})), "1900-3-1");
  for (const CallDate& not_one :
       {CallDate{0, 1, 1996}, CallDate{32, 1, 1996}, CallDate{29, 2, 1997},
        CallDate{1, 0, 1996}, CallDate{1, 13, 1996}, CallDate{1, 1, 0},
        CallDate{30, 2, 2000}, CallDate{29, 2, 1900}}) {
    EXPECT_FALSE(is_calendar_date(not_one)) << text(not_one);
  }
}

}  // namespace
}  // namespace kalvor
