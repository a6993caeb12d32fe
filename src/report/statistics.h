// The unit counters of a run, the line of the per-call list and the report.
#ifndef KALVOR_REPORT_STATISTICS_H_
#define KALVOR_REPORT_STATISTICS_H_

#include <array>
#include <cstdint>

#include "common/money.h"
#include "common/output.h"
#include "common/types.h"
#include "directory/phone_directory.h"

namespace kalvor {

// Units and money are added in 64 bits, so no log is long enough to overflow
// them. Money is counted exactly.
struct UnitStatistics {
  std::array<std::int64_t, 12> monthly_units{};  // January is element 0
  std::int64_t total_units = 0;
  std::int64_t yesterday_units = 0;
  std::int64_t today_units = 0;
  std::int64_t last_call_units = 0;
  std::int64_t this_month_units = 0;
  std::int64_t range_units = 0;
  std::array<Money, 12> monthly_money{};
  Money total_money;
  Money yesterday_money;
  Money today_money;
  Money last_call_money;
  Money this_month_money;
  Money range_money;
  std::int16_t range_active = 0;
  CallDate range_from;
  CallDate range_to;
  CallDate today;
  CallDate yesterday;
};

// The German name of month 1 to 12, in code page 437.
const char* month_name(int month);

// One priced call, as every output of the run is given it.
struct PricedCall {
  const DirectoryEntry* entry = nullptr;  // the station, in the directory
  std::int16_t place = 0;                 // its place in the sorted directory
  CallDate date;                          // the day the call began
  CallTime start;
  CallTime end;
  std::int32_t seconds = 0;  // the length that the tariff counted
  std::int16_t zone = 0;     // the zone that priced it
  std::int64_t units = 0;
  Money money;
  std::int16_t carrier = 0;  // of the tariff file's carriers; 0 without one
  // The index in the tariff tables' periods of the period that priced it; -1
  // for the report's tariff.
  std::int16_t period = -1;
};

// Whether every number of `call` has the usual size: a four-digit year, two
// digits of the others, up to five of the seconds and four of the units; the
// writers take a shorter way for such a call.
bool is_usual_call(const PricedCall& call);

// Zeroes every counter, clears the range and fixes `today` as the local date
// at `now` (seconds since 1970), `yesterday` as the calendar day before it.
void reset_statistics(UnitStatistics& stats, std::int64_t now);

void set_date_range(UnitStatistics& stats, const CallDate& from,
                    const CallDate& to);

// -1, 0 or 1 as `a` lies before, on or after the day `b`.
std::int16_t compare_dates(const CallDate& a, const CallDate& b);

// Whether a range is set and holds `date`, both end days included.
bool in_date_range(const UnitStatistics& stats, const CallDate& date);

// Adds a call that began on `date`, its units and money, to every counter it
// belongs to. A month outside 1 to 12 has no monthly counter.
void count_call(UnitStatistics& stats, const CallDate& date, std::int64_t units,
                const Money& money);

// Replaces the units and money of the last call.
void set_last_call(UnitStatistics& stats, std::int64_t units,
                   const Money& money);

// One line of the per-call list: name, date, times, zone, units and money.
void print_call_line(const Output& out, const DirectoryEntry& entry,
                     const CallDate& date, const CallTime& start,
                     const CallTime& end, std::int64_t units,
                     const Money& money, Currency currency);

// The value column of a report line: units and what they cost.
void print_value_line(const Output& out, std::int64_t units, const Money& money,
                      Currency currency);

void print_report(const Output& out, const UnitStatistics& stats,
                  Currency currency);

}  // namespace kalvor

#endif  // KALVOR_REPORT_STATISTICS_H_
