// What a call costs: its units and money, by the report's tariff or by the
// tariff in force on the day the call began.
#ifndef KALVOR_CHARGING_PRICING_H_
#define KALVOR_CHARGING_PRICING_H_

#include <array>
#include <cstdint>

#include "charging/dated_tariff.h"
#include "common/money.h"
#include "common/types.h"

namespace kalvor {

struct TariffOptions {
  bool holidays = false;  // a call on a public holiday priced as on a Sunday
  bool dated = false;     // the tariff of the call's own day
};

struct Charge {
  std::int16_t units = 0;
  Money money;
};

// The kinds of the last date priced and of the day after it, kept from one
// call to the next, since the calls of a log come day by day. It saves work
// and changes no result.
struct DayKindMemo {
  CallDate date;  // none yet while the day is 0
  std::array<DayKind, 2> kinds{};
};

// The charge of a call that began on `date` to a number of charge zone `zone`
// and tariff zone `tariff_zone`; an end before the start is on the next day.
// Without `dated`, or for a date or time that is not one, the report's tariff
// at 23 Pfennig a unit. With it, a call that began before 1996 is priced by
// the report's tariff with its public holidays, a later one by the tariff of
// its day.
Charge price_call(const CallDate& date, const CallTime& start,
                  const CallTime& end, std::int16_t zone,
                  TariffZone tariff_zone, TariffOptions options,
                  DayKindMemo& memo);

}  // namespace kalvor

#endif  // KALVOR_CHARGING_PRICING_H_
