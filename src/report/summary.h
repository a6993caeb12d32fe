// Where the units went: the calls, their length, units and price by month of
// each year and by year, by station and by zone, printed as tables after the
// report.
#ifndef KALVOR_REPORT_SUMMARY_H_
#define KALVOR_REPORT_SUMMARY_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/output.h"
#include "directory/phone_directory.h"
#include "report/statistics.h"
#include "report/unpriced_calls.h"

namespace kalvor {

struct SummaryCounters {
  std::int64_t calls = 0;
  std::int64_t seconds = 0;
  std::int64_t units = 0;
  Money money;
};

// A log's year is 0 when it was never read, 1891 to 1899 for "-9" to "-1",
// or 1969 to 2068 for a two-digit year: a slot each, in date order.
inline constexpr std::size_t kSummaryYears = 1 + 9 + 100;

// The slot of `year`, or -1 for a year that no log gives.
int summary_year_slot(std::int16_t year);

inline constexpr std::size_t kSummaryCarriers = 64;

struct Summary {
  std::array<SummaryCounters, kSummaryYears * 12> months{};
  // Indexed by the entry's place in the sorted directory.
  std::array<SummaryCounters, PhoneDirectory::kCapacity> stations{};
  // With tariff files, by the call's carrier: its label (the carrier's name,
  // or its id without one) and id, NUL-terminated, in code page 437.
  bool by_carrier = false;
  std::array<SummaryCounters, kSummaryCarriers> carriers{};
  std::array<std::array<char, 41>, kSummaryCarriers> carrier_labels{};
  std::array<std::array<char, 17>, kSummaryCarriers> carrier_ids{};
  // The calls that nothing priced, by station and reason, which the scan
  // counts here; nullptr: not counted. Lives as long as the summary.
  UnpricedCalls* unpriced = nullptr;
};

// Whether a call that began on `date` has a month counter: its month is 1
// to 12 and its year has a slot.
bool has_month_counter(const CallDate& date);

// Adds a call. A month outside 1 to 12, or a year that has no slot, has no
// month counter.
void count_in_summary(Summary& summary, const PricedCall& call);

// The rows of the tables, as the summary prints them and the page shows
// them. A month row is one of `months` that has calls, labelled "MM/YYYY"
// by its index there.
std::array<char, 16> month_label(std::size_t index);

// The months of each year added up, a row for each of its slots, and how
// many of them have calls. A year row is labelled "YYYY" by its slot.
struct YearRows {
  std::array<SummaryCounters, kSummaryYears> rows{};
  std::size_t count = 0;
};
YearRows year_rows(const Summary& summary);
std::array<char, 16> year_label(std::size_t slot);

// The places of the stations called, most money first (then most units, then
// by name); returns how many.
using StationOrder = std::array<std::int16_t, PhoneDirectory::kCapacity>;
std::size_t station_order(const Summary& summary,
                          const PhoneDirectory& directory, StationOrder& order);

// The carriers with calls, most money first, then most units, then by id;
// returns how many.
using CarrierOrder = std::array<std::int16_t, kSummaryCarriers>;
std::size_t carrier_order(const Summary& summary, CarrierOrder& order);

// Zones 0 to 2, each the sum of its stations, and their labels "Zone 0" to
// "Zone 2".
std::array<SummaryCounters, 3> zone_rows(const Summary& summary,
                                         const PhoneDirectory& directory);
const char* zone_label(std::size_t zone);

// A length in seconds as "h:mm:ss", a minus sign before a negative one.
std::array<char, 32> call_length(std::int64_t seconds);

// The tables: "Monat" with a bar of up to 12 blocks by money for each
// month that has calls, and "Jahr" likewise for each year when they lie in
// two or more, "Gegenstelle" for each station called, most money first,
// and "Zone" for zones 0 to 2, each the sum of its stations; by carrier,
// "Anbieter" for each carrier with calls; and "Nicht berechnet" for each
// station and reason of the unpriced calls, when there are any.
void print_summary(const Output& out, const Summary& summary,
                   const PhoneDirectory& directory, Currency currency);

}  // namespace kalvor

#endif  // KALVOR_REPORT_SUMMARY_H_
