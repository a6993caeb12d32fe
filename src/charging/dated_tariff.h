// The telephone tariffs from 1 January 1996 on: four distance zones, five
// time bands by the kind of day, and a unit at the start of every interval,
// whose length is that of the band and day in which it begins.
#ifndef KALVOR_CHARGING_DATED_TARIFF_H_
#define KALVOR_CHARGING_DATED_TARIFF_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/types.h"

namespace kalvor {

// The columns of a table of unit lengths: the five bands of a working day,
// then day (05:00 to 21:00) and night of a weekend day and of a holiday.
enum BandColumn : std::uint8_t {
  kVormittag,   // 09:00 to 12:00
  kNachmittag,  // 12:00 to 18:00
  kFreizeit,    // 05:00 to 09:00 and 18:00 to 21:00
  kMondschein,  // 21:00 to 02:00
  kNacht,       // 02:00 to 05:00
  kWeekendDay,
  kWeekendNight,
  kHolidayDay,
  kHolidayNight,
  kBandColumns,
};

inline constexpr std::size_t kTariffZones = 4;

// The length of a unit in half seconds, by tariff zone and band column.
using UnitLengths =
    std::array<std::array<std::int16_t, kBandColumns>, kTariffZones>;

// A tariff from its first day on, up to the first day of the next one.
struct TariffPeriod {
  CallDate first_day;
  std::int16_t unit_price;  // in tenths of a Pfennig
  UnitLengths lengths;
};

// The period in force on `date`, a calendar date; nullptr before the first.
const TariffPeriod* period_on(const CallDate& date);

// What a day is for these tariffs: the holidays are the public holidays and
// Easter and Whit Sunday, also when they fall on a Saturday or Sunday.
enum class DayKind : std::uint8_t { kWorkingDay, kWeekend, kHoliday };
DayKind day_kind(const CallDate& date);

// A call for one period: `start` and `end` are seconds after midnight of the
// call's date (0 <= start <= end < start + 86400), `days` the kinds of that
// date and of the day after it.
struct DatedCall {
  const TariffPeriod& period;
  TariffZone zone;
  std::array<DayKind, 2> days;
  std::int32_t start;
  std::int32_t end;
};

// The number of units charged from `start` to `end`, both included: one at
// the start and one at the start of every interval after it. The first takes
// a division for each stretch of a band; the second walks from unit to unit,
// the plain way.
std::int16_t units_by_band(const DatedCall& call);
std::int16_t units_by_pulse(const DatedCall& call);

}  // namespace kalvor

#endif  // KALVOR_CHARGING_DATED_TARIFF_H_
