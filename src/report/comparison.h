// What every carrier would have charged: each priced call priced again
// through every carrier that could have carried it, summed by carrier and by
// station, and the two tables that show it after the report.
#ifndef KALVOR_REPORT_COMPARISON_H_
#define KALVOR_REPORT_COMPARISON_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "charging/pricing.h"
#include "common/money.h"
#include "common/output.h"
#include "directory/phone_directory.h"
#include "report/statistics.h"

namespace kalvor {

inline constexpr std::size_t kComparedCarriers = kMaxCarriers;

// The labels of the first and the last row of the table of carriers, in code
// page 437.
inline constexpr const char* kAsPricedLabel = "Wie berechnet";
inline constexpr const char* kEachCheapestLabel = "Jeweils der g\x81nstigste";

// The carrier that would have charged least for a call, and what: the call's
// own carrier and price unless another is lower.
struct CheapestCarrier {
  std::int16_t carrier = 0;  // of the tables' carriers
  Money money;
};

struct ComparedCounters {
  std::int64_t calls = 0;
  std::int64_t seconds = 0;
  Money money;
};

// The sums of a run. A carrier's sums and a station's are what its calls
// would have cost through the carrier less what they cost as priced, so that
// the calls it could not carry count at their own price. Every default is
// zero, so that a comparison in static storage takes memory only where it
// is counted. Big (about 320 KB): keep it in static storage.
struct Comparison {
  // The carriers; the run's pricing, the tables' included. Both live as
  // long as the comparison.
  const TariffTables* tables = nullptr;
  TariffOptions tariff;
  DayKindMemo memo;
  // The compared calls as priced ("Wie berechnet"), and each through its
  // cheapest carrier: its money alone, the calls and length being the same.
  ComparedCounters priced;
  Money cheapest;
  // By carrier: the calls it could carry, their length and the difference.
  std::array<ComparedCounters, kComparedCarriers> carriers{};
  // By the entry's place in the sorted directory.
  std::array<Money, PhoneDirectory::kCapacity> station_priced{};
  std::array<std::array<Money, kComparedCarriers>, PhoneDirectory::kCapacity>
      station_differences{};
};

// Prices `call` through every carrier that could carry it, adds it to the
// sums and returns its cheapest carrier. Between equal prices the call's own
// carrier comes first, then the carrier declared first. A call whose date
// or times are not one is compared with no carrier but its own; one that
// has no month counter is not compared (and is its own cheapest).
CheapestCarrier compare_call(Comparison& comparison, const PricedCall& call);

// The name of carrier `carrier` as the tables show it: its quoted name, or
// its id when it has none. Valid while `tables` lives.
const char* carrier_label(const TariffTables& tables, std::int16_t carrier);

// The carriers that could carry a compared call, lowest money first, then in
// the order declared; returns how many.
using ComparedOrder = std::array<std::int16_t, kComparedCarriers>;
std::size_t compared_order(const Comparison& comparison, ComparedOrder& order);

// A station that one carrier would have carried for less, and that carrier:
// the one with the lowest money, the one declared first between equals.
struct StationSaving {
  std::int16_t place = 0;
  std::int16_t carrier = 0;
};
using SavingOrder = std::array<StationSaving, PhoneDirectory::kCapacity>;
// The stations with a saving, the largest first, then by name; returns how
// many.
std::size_t station_savings(const Comparison& comparison,
                            const PhoneDirectory& directory,
                            SavingOrder& order);

// The money of a carrier's row: every compared call, those that it could
// carry through it.
Money compared_money(const Comparison& comparison, std::int16_t carrier);

// The amount with two decimals, and a difference likewise, with its sign
// ("+2.90", "-7.30"), or "0.00" when it rounds to zero.
std::array<char, kMaxMoneyText + 2> money_text(const Money& money,
                                               Currency currency);
std::array<char, kMaxMoneyText + 2> difference_text(const Money& difference,
                                                    Currency currency);

// The table of carriers, "Vergleich", and below it that of the stations
// with a cheaper carrier, each after an empty line; when no call was
// compared, the one line "Vergleich: keine berechnete Verbindung" after it.
void print_comparison(const Output& out, const Comparison& comparison,
                      const PhoneDirectory& directory, Currency currency);

}  // namespace kalvor

#endif  // KALVOR_REPORT_COMPARISON_H_
