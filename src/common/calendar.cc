// Easter by the anonymous Gregorian computus, and a table of the fixed
// holidays with the years they were kept.
#include "common/calendar.h"

#include <array>

namespace kalvor {
namespace {

constexpr std::int16_t kFirstYear = 1950;
constexpr std::int16_t kLastYear = 2099;

struct FixedHoliday {
  std::int16_t month;
  std::int16_t day;
  std::int16_t first_year;
  std::int16_t last_year;
};
constexpr std::array<FixedHoliday, 7> kFixedHolidays = {{
    {1, 1, kFirstYear, kLastYear},    // New Year's Day
    {5, 1, kFirstYear, kLastYear},    // Labour Day
    {6, 17, 1954, 1990},              // Day of German Unity, 17 June
    {10, 3, 1990, kLastYear},         // Day of German Unity, 3 October
    {10, 31, 2017, 2017},             // Reformation Day, once nationwide
    {12, 25, kFirstYear, kLastYear},  // Christmas
    {12, 26, kFirstYear, kLastYear},
}};

// The days that Easter moves, in days after Easter Sunday: Good Friday,
// Easter Sunday, Easter Monday, Ascension Day, Whit Sunday and Whit Monday.
// Two of them are Sundays, holidays that no working day loses.
struct EasterDay {
  int offset;
  bool sunday;
};
constexpr std::array<EasterDay, 6> kEasterDays = {
    {{-2, false}, {0, true}, {1, false}, {39, false}, {49, true}, {50, false}}};
// Easter Sunday falls from 22 March to 25 April, so these days from 20 March
// to 14 June.
constexpr std::int16_t kFirstEasterMonth = 3;
constexpr std::int16_t kLastEasterMonth = 6;

// The Day of Prayer and Repentance: the Wednesday from 16 to 22 November.
constexpr std::int16_t kLastRepentanceDay = 1994;
constexpr std::int16_t kWednesday = 3;

int day_of_year(const CallDate& date) {
  int days = date.day;
  for (std::int16_t month = 1; month < date.month; ++month) {
    days += days_in_month(month, date.year);
  }
  return days;
}

}  // namespace

bool is_calendar_date(const CallDate& date) {
  return date.year >= 1 && date.year <= 9999 && date.month >= 1 &&
         date.month <= 12 && date.day >= 1 &&
         date.day <= days_in_month(date.month, date.year);
}

std::int16_t weekday(const CallDate& date) {
  // Each month's offset from March on, with the year counted from March so
  // that its leap day comes last.
  constexpr std::array<int, 12> kOffsets = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  const bool known_month = date.month >= 1 && date.month <= 12;
  const int month = known_month ? date.month : 1;
  const int year = date.year - (month < 3 ? 1 : 0);
  const int sum = year + year / 4 - year / 100 + year / 400 +
                  kOffsets[static_cast<std::size_t>(month - 1)] + date.day;
  return static_cast<std::int16_t>(((sum % 7) + 7) % 7);
}

CallDate day_before(const CallDate& date) {
  if (date.day > 1) {
    return {static_cast<std::int16_t>(date.day - 1), date.month, date.year};
  }
  if (date.month > 1) {
    const auto month = static_cast<std::int16_t>(date.month - 1);
    return {days_in_month(month, date.year), month, date.year};
  }
  return {31, 12, static_cast<std::int16_t>(date.year - 1)};
}

CallDate day_after(const CallDate& date) {
  if (date.day < days_in_month(date.month, date.year)) {
    return {static_cast<std::int16_t>(date.day + 1), date.month, date.year};
  }
  if (date.month < 12) {
    return {1, static_cast<std::int16_t>(date.month + 1), date.year};
  }
  return {1, 1, static_cast<std::int16_t>(date.year + 1)};
}

std::int16_t days_in_month(std::int16_t month, std::int16_t year) {
  constexpr std::array<std::int16_t, 12> kDays = {31, 28, 31, 30, 31, 30,
                                                  31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  if (month == 2 && is_leap_year(year)) return 29;
  return kDays[static_cast<std::size_t>(month - 1)];
}

CallDate easter_sunday(std::int16_t year) {
  const int y = year;
  const int a = y % 19;  // the year in the 19-year lunar cycle
  const int b = y / 100;
  const int c = y % 100;
  const int d = b / 4;
  const int e = b % 4;
  const int f = (b + 8) / 25;
  const int g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;  // to the paschal full moon
  const int i = c / 4;
  const int k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;  // to the Sunday after it
  const int m = (a + 11 * h + 22 * l) / 451;
  const int month = (h + l - 7 * m + 114) / 31;
  const int day = (h + l - 7 * m + 114) % 31 + 1;
  return {static_cast<std::int16_t>(day), static_cast<std::int16_t>(month),
          year};
}

bool is_public_holiday(const CallDate& date, bool with_easter_sundays) {
  if (date.year < kFirstYear || date.year > kLastYear || date.month < 1 ||
      date.month > 12 || date.day < 1 ||
      date.day > days_in_month(date.month, date.year)) {
    return false;
  }
  for (const FixedHoliday& holiday : kFixedHolidays) {
    if (holiday.month == date.month && holiday.day == date.day &&
        date.year >= holiday.first_year && date.year <= holiday.last_year) {
      return true;
    }
  }
  if (date.month >= kFirstEasterMonth && date.month <= kLastEasterMonth) {
    const int after_easter =
        day_of_year(date) - day_of_year(easter_sunday(date.year));
    for (const EasterDay& easter_day : kEasterDays) {
      if (after_easter == easter_day.offset &&
          (with_easter_sundays || !easter_day.sunday)) {
        return true;
      }
    }
  }
  return date.year <= kLastRepentanceDay && date.month == 11 &&
         date.day >= 16 && date.day <= 22 && weekday(date) == kWednesday;
}

}  // namespace kalvor
