// What a call costs: its units and money, by the report's tariff or by the
// tariff in force on the day the call began.
#ifndef KALVOR_CHARGING_PRICING_H_
#define KALVOR_CHARGING_PRICING_H_

#include <cstdint>

#include "common/types.h"

namespace kalvor {

struct TariffOptions {
  bool holidays = false;  // a call on a public holiday priced as on a Sunday
  bool dated = false;     // the tariff of the call's own day
};

struct Charge {
  std::int16_t units = 0;
  std::int64_t money = 0;  // in tenths of a Pfennig
};

// The charge of a call that began on `date` to a number of charge zone `zone`
// and tariff zone `tariff_zone`; an end before the start is on the next day.
// Without `dated`, or for a date or time that is not one, the report's tariff
// at 23 Pfennig a unit. With it, a call that began before 1996 is priced by
// the report's tariff with its public holidays, a later one by the tariff of
// its day.
Charge price_call(const CallDate& date, const CallTime& start,
                  const CallTime& end, std::int16_t zone,
                  TariffZone tariff_zone, TariffOptions options);

}  // namespace kalvor

#endif  // KALVOR_CHARGING_PRICING_H_
