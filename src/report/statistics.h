// The unit counters of a run, the line of the per-call list and the report.
#ifndef KALVOR_REPORT_STATISTICS_H_
#define KALVOR_REPORT_STATISTICS_H_

#include <array>
#include <cstdint>

#include "common/output.h"
#include "common/types.h"
#include "directory/phone_directory.h"

namespace kalvor {

// Units and money are added in 64 bits, so no log is long enough to overflow
// them. Money is counted in tenths of a Pfennig, exactly.
struct UnitStatistics {
  std::array<std::int64_t, 12> monthly_units{};  // January is element 0
  std::int64_t total_units = 0;
  std::int64_t yesterday_units = 0;
  std::int64_t today_units = 0;
  std::int64_t last_call_units = 0;
  std::int64_t this_month_units = 0;
  std::int64_t range_units = 0;
  std::array<std::int64_t, 12> monthly_money{};
  std::int64_t total_money = 0;
  std::int64_t yesterday_money = 0;
  std::int64_t today_money = 0;
  std::int64_t last_call_money = 0;
  std::int64_t this_month_money = 0;
  std::int64_t range_money = 0;
  std::int16_t range_active = 0;
  CallDate range_from;
  CallDate range_to;
  CallDate today;
  CallDate yesterday;
};

// An amount as every line with two decimals shows it: rounded to the Pfennig,
// half away from zero, then whole Mark and the Pfennig after them, both of
// truncating integer division (so -23 Pfennig show as 0 and -23).
struct ShownMoney {
  long long mark;
  long long pfennig;
};
std::int64_t rounded_pfennig(std::int64_t money);
ShownMoney shown_money(std::int64_t money);

// Writes an amount in Mark as a decimal, a minus sign before a negative one:
// rounded to the Pfennig with two places, or `exact` with three. Returns the
// end; at most 24 bytes.
char* put_money(char* out, std::int64_t money, bool exact);
inline constexpr std::size_t kMaxMoneyText = 24;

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
  std::int16_t units = 0;
  std::int64_t money = 0;  // in tenths of a Pfennig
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
void count_call(UnitStatistics& stats, const CallDate& date, std::int16_t units,
                std::int64_t money);

// Replaces the units and money of the last call.
void set_last_call(UnitStatistics& stats, std::int16_t units,
                   std::int64_t money);

// One line of the per-call list: name, date, times, zone, units and money.
void print_call_line(const Output& out, const DirectoryEntry& entry,
                     const CallDate& date, const CallTime& start,
                     const CallTime& end, std::int16_t units,
                     std::int64_t money);

// The value column of a report line: units and what they cost.
void print_value_line(const Output& out, std::int64_t units,
                      std::int64_t money);

void print_report(const Output& out, const UnitStatistics& stats);

}  // namespace kalvor

#endif  // KALVOR_REPORT_STATISTICS_H_
