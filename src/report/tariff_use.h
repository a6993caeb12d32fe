// Which tariff priced the calls of a run, counted for the hints after the
// output: calls from 1996 on at the report's 23 Pfennig, and calls of later
// years at the last prices that the built-in text knows.
#ifndef KALVOR_REPORT_TARIFF_USE_H_
#define KALVOR_REPORT_TARIFF_USE_H_

#include <cstdint>

#include "common/output.h"
#include "common/types.h"
#include "report/statistics.h"

namespace kalvor {

// The first day of the built-in text's last period, January 1999, and the
// day from which a call it prices may have cost otherwise: no later change
// of the prices is known.
inline constexpr CallDate kLastBuiltinPeriod = {1, 1, 1999};
inline constexpr CallDate kAfterLastBuiltinPeriod = {1, 4, 1999};

struct TariffUse {
  // With the tariff tables, the index among their periods of the built-in
  // text's period of kLastBuiltinPeriod; -1 without them.
  std::int16_t last_builtin_period = -1;
  // Priced by the report's tariff, on a calendar day from 01.01.1996 on.
  std::int64_t report_tariff_from_1996 = 0;
  // Priced by last_builtin_period, on a day from kAfterLastBuiltinPeriod on.
  std::int64_t last_builtin_after = 0;
};

// Counts `call` where it belongs, whatever date range is set.
void count_tariff_use(TariffUse& use, const PricedCall& call);

// Writes the hints of `use` to `out`, a line each, and nothing when none
// applies. `tariff_named`: an option chose the tariffs (--dated, --tariff),
// rather than the report's tariff alone.
void write_tariff_hints(const Output& out, const TariffUse& use,
                        bool tariff_named);

}  // namespace kalvor

#endif  // KALVOR_REPORT_TARIFF_USE_H_
