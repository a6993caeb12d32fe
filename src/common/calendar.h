// The calendar that pricing and counting need: month lengths, weekdays, the
// days before and after a date, Easter, and the nationwide public holidays of
// Germany.
#ifndef KALVOR_COMMON_CALENDAR_H_
#define KALVOR_COMMON_CALENDAR_H_

#include <cstdint>

#include "common/types.h"

namespace kalvor {

// Gregorian: every fourth year, but not the centuries that 400 does not
// divide.
constexpr bool is_leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The days of `month` (1 to 12) of `year`; 31 for any other month.
std::int16_t days_in_month(std::int16_t month, std::int16_t year);

// The date as the number yyyymmdd, in the order of the days.
constexpr std::int32_t date_key(const CallDate& date) {
  return std::int32_t{date.year} * 10000 + std::int32_t{date.month} * 100 +
         date.day;
}

// Whether `date` is a day of the calendar from 1 January of the year 1 to
// 31 December 9999.
bool is_calendar_date(const CallDate& date);

// 0 Sunday to 6 Saturday, by the Gregorian calendar, for a date of the
// calendar.
std::int16_t weekday(const CallDate& date);

// The calendar day before and after `date` (Gregorian).
CallDate day_before(const CallDate& date);
CallDate day_after(const CallDate& date);

// Easter Sunday of `year` by the Gregorian computus.
CallDate easter_sunday(std::int16_t year);

// Whether `date` is a nationwide public holiday in Germany, for the years
// 1950 to 2099: 1 January, Good Friday, Easter Monday, 1 May, Ascension Day,
// Whit Monday, 17 June (1954 to 1990), 3 October (from 1990), 31 October
// 2017, the Day of Prayer and Repentance (up to 1994), 25 and 26 December;
// `with_easter_sundays` counts Easter Sunday and Whit Sunday as well. A date
// that is not a calendar date is none.
bool is_public_holiday(const CallDate& date, bool with_easter_sundays = false);

}  // namespace kalvor

#endif  // KALVOR_COMMON_CALENDAR_H_
