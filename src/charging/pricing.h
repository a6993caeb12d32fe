// What a call costs: its units and money, by the report's tariff or by the
// tariff in force on the day the call began.
#ifndef KALVOR_CHARGING_PRICING_H_
#define KALVOR_CHARGING_PRICING_H_

#include <array>
#include <cstdint>

#include "charging/tariff_file.h"
#include "common/money.h"
#include "common/types.h"

namespace kalvor {

struct TariffOptions {
  bool holidays = false;  // a call on a public holiday priced as on a Sunday
  // The tariff of the call's own day, by the tables of the built-in text and
  // of the tariff files read after it.
  const TariffTables* dated = nullptr;
};

// Why no tariff holds a call: it began before its carrier's first period,
// its zone is one that the carrier's period leaves out, or it was dialled
// through a call-by-call prefix that no carrier declares.
enum class NoTariff : std::uint8_t {
  kNone,
  kBeforeFirstPeriod,
  kZoneLeftOut,
  kUndeclaredPrefix,
};

struct Charge {
  std::int64_t units = 0;  // of the report's tariff, 16 bits of them
  Money money;
  NoTariff unpriced = NoTariff::kNone;  // priced unless it says why not
  // The index in the tables' periods of the period that priced the call; -1
  // for the report's tariff and for a call not priced.
  std::int16_t period = -1;
};

// For each carrier, the date of the last call priced through it by the
// tables, its period, and the day kinds of that date and the next in it (-1:
// not asked yet), kept from one call to the next, since the calls of a log
// come day by day and a comparison prices each through every carrier. It
// saves work and changes no result. Every default is zero, as the period and
// kinds are set when the first call is priced.
struct CarrierMemo {
  bool known = false;
  CallDate date;
  const RatePeriod* period = nullptr;
  std::array<std::int8_t, 2> kinds{};
};
struct DayKindMemo {
  std::array<CarrierMemo, kMaxCarriers> carriers{};
};

// The charge of a call that began on `date` to a number of charge zone `zone`
// and tariff zone `tariff_zone`; an end before the start is on the next day.
// Without `dated`, or for a date or time that is not one, the report's tariff
// at 23 Pfennig a unit. With it, the call of carrier `carrier` (an index of
// the tables' carriers) is priced by its carrier's period of the call's first
// day, and that period's table for `tariff_zone`. A call of the carrier
// declared with "-" before its first period (1996 for the built-in text) is
// priced by the report's tariff with its public holidays; of another carrier
// before its first period, in a zone its period leaves out, or of kNoCarrier
// on any day, the call is not priced.
Charge price_call(const CallDate& date, const CallTime& start,
                  const CallTime& end, std::int16_t zone,
                  TariffZone tariff_zone, std::int16_t carrier,
                  TariffOptions options, DayKindMemo& memo);

// Whether the tables price a call that began on `date` from `start` to
// `end`: a calendar date and times of day. Another is priced by the report's
// tariff whatever its carrier.
bool is_dated_call(const CallDate& date, const CallTime& start,
                   const CallTime& end);

// The first day of `carrier`'s earliest period; nullptr when it has none.
// Valid while `tables` lives.
const CallDate* first_day_of(const TariffTables& tables, std::int16_t carrier);

// The index in `tables`' periods of the period of the built-in text, read
// first, that begins on `first_day`; -1 when it has none.
std::int16_t builtin_period(const TariffTables& tables,
                            const CallDate& first_day);

// The keyword of `zone` in a tariff file: city, region50, region200, fern.
const char* zone_keyword(TariffZone zone);

// How price_by_table goes: from interval to interval, which defines the
// charge, or a stretch of a row at a time, which gives the same faster.
enum class Walk : std::uint8_t { kByInterval, kByStretch };

// The charge of a call to tariff zone `zone` by `table` of `period`, from
// `start` to `end`, tenths of a second after midnight of `date` (start <=
// end < start + 864000). `kinds` holds the day kinds of `date` and of the
// day after it in `period`, -1 for one not known yet, which is filled in.
Charge price_by_table(const TariffTables& tables, const RatePeriod& period,
                      const RateTable& table, TariffZone zone,
                      const CallDate& date, std::int64_t start,
                      std::int64_t end, Walk walk,
                      std::array<std::int8_t, 2>& kinds);

}  // namespace kalvor

#endif  // KALVOR_CHARGING_PRICING_H_
