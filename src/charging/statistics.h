// The unit counters of a run, the line of the per-call list and the report.
#ifndef KALVOR_CHARGING_STATISTICS_H_
#define KALVOR_CHARGING_STATISTICS_H_

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "common/types.h"
#include "directory/phone_directory.h"

namespace kalvor {

// Units are added in 64 bits, so no log is long enough to overflow them.
struct UnitStatistics {
  std::array<std::int64_t, 12> monthly_units{};  // January is element 0
  std::int64_t total_units = 0;
  std::int64_t yesterday_units = 0;
  std::int64_t today_units = 0;
  std::int64_t last_call_units = 0;
  std::int64_t this_month_units = 0;
  std::int64_t range_units = 0;
  std::int16_t range_active = 0;
  CallDate range_from;
  CallDate range_to;
  CallDate today;
  CallDate yesterday;
};

// Zeroes every counter, clears the range and fixes `today` as the local date
// of `now`, `yesterday` as the calendar day before it.
void reset_statistics(UnitStatistics& stats, std::time_t now);

// The calendar day before `date` (Gregorian).
CallDate day_before(const CallDate& date);

void set_date_range(UnitStatistics& stats, const CallDate& from,
                    const CallDate& to);

// -1, 0 or 1 as `a` lies before, on or after the day `b`.
std::int16_t compare_dates(const CallDate& a, const CallDate& b);

// Adds a call that began on `date` to every counter it belongs to. A month
// outside 1 to 12 has no monthly counter.
void count_call(UnitStatistics& stats, const CallDate& date,
                std::int16_t units);

// Replaces the units of the last call.
void set_last_call(UnitStatistics& stats, std::int16_t units);

// One line of the per-call list: name, date, times, zone, units and money.
void print_call_line(std::FILE* out, const DirectoryEntry& entry,
                     const CallDate& date, const CallTime& start,
                     const CallTime& end, std::int16_t units);

// The value column of a report line: units and what they cost.
void print_value_line(std::FILE* out, std::int64_t units);

void print_report(std::FILE* out, const UnitStatistics& stats);

}  // namespace kalvor

#endif  // KALVOR_CHARGING_STATISTICS_H_
