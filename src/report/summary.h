// Where the units went: the calls, their length, units and price by month of
// each year, by station and by zone, printed as three tables after the
// report.
#ifndef KALVOR_REPORT_SUMMARY_H_
#define KALVOR_REPORT_SUMMARY_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/output.h"
#include "directory/phone_directory.h"
#include "report/statistics.h"

namespace kalvor {

struct SummaryCounters {
  std::int64_t calls = 0;
  std::int64_t seconds = 0;
  std::int64_t units = 0;
  std::int64_t money = 0;  // in tenths of a Pfennig
};

// A log's year is 0 when it was never read, 1891 to 1899 for "-9" to "-1",
// or 1969 to 2068 for a two-digit year: a slot each, in date order.
inline constexpr std::size_t kSummaryYears = 1 + 9 + 100;

// The slot of `year`, or -1 for a year that no log gives.
int summary_year_slot(std::int16_t year);

struct Summary {
  std::array<SummaryCounters, kSummaryYears * 12> months{};
  // Indexed by the entry's place in the sorted directory.
  std::array<SummaryCounters, PhoneDirectory::kCapacity> stations{};
};

// Adds a call. A month outside 1 to 12, or a year that has no slot, has no
// month counter.
void count_in_summary(Summary& summary, const PricedCall& call);

// The three tables: "Monat" with a bar of up to 12 blocks for each month
// that has calls, "Gegenstelle" for each station called, most units first,
// and "Zone" for zones 0 to 2, each the sum of its stations.
void print_summary(const Output& out, const Summary& summary,
                   const PhoneDirectory& directory);

}  // namespace kalvor

#endif  // KALVOR_REPORT_SUMMARY_H_
