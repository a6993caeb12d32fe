// The tariffs from 1996 on as data: a row for each period, a table of unit
// lengths for each, and the band of every time of day by the kind of day.
#include "charging/dated_tariff.h"

#include <algorithm>

#include "common/calendar.h"

namespace kalvor {
namespace {

constexpr std::int32_t kDay = 86400;  // seconds

// Half seconds a unit. The rows are City, Region 50, Region 200 and Fern;
// the columns Vormittag, Nachmittag, Freizeit, Mondschein, Nacht, weekend
// day and night, holiday day and night.
constexpr std::array<std::int16_t, kBandColumns> kCity = {
    180, 180, 300, 480, 480, 300, 480, 300, 480};  // 90 s to 240 s
constexpr std::array<std::int16_t, kBandColumns> kRegion50 = {
    52, 60, 90, 120, 240, 90, 120, 90, 120};  // 26 s to 120 s

// 1 January 1996.
constexpr UnitLengths kTableA = {{
    kCity,
    kRegion50,
    {24, 27, 43, 60, 240, 43, 60, 43, 60},  // 12 s, 13.5 s, 21.5 s, ...
    {23, 25, 40, 50, 240, 40, 50, 40, 50},  // 11.5 s, 12.5 s, 20 s, ...
}};
// 1 July 1996: holidays have prices of their own.
constexpr UnitLengths kTableB = {{
    kCity,
    kRegion50,
    {26, 28, 45, 72, 240, 45, 72, 72, 72},
    {24, 27, 43, 60, 240, 43, 60, 72, 72},
}};
// 1 March 1998: Fern priced as Region 200.
constexpr std::array<std::int16_t, kBandColumns> kRegion200From1998 = {
    26, 28, 45, 72, 240, 60, 72, 72, 72};
constexpr UnitLengths kTableC = {{
    kCity,
    kRegion50,
    kRegion200From1998,
    kRegion200From1998,
}};
// 1 January 1999: by day 24 and 36 Pfennig a minute, otherwise 12.
constexpr std::array<std::int16_t, kBandColumns> kRegion200From1999 = {
    40, 40, 120, 120, 120, 120, 120, 120, 120};
constexpr UnitLengths kTableD = {{
    kCity,
    {60, 60, 120, 120, 120, 120, 120, 120, 120},
    kRegion200From1999,
    kRegion200From1999,
}};

// In date order; a new tariff is one more row.
constexpr std::array<TariffPeriod, 5> kTariffPeriods = {{
    {{1, 1, 1996}, 120, kTableA},
    {{1, 7, 1996}, 120, kTableB},
    {{1, 3, 1998}, 120, kTableC},
    {{1, 4, 1998}, 121, kTableC},  // VAT from 15 to 16 %
    {{1, 1, 1999}, 120, kTableD},
}};

// The bands of a day, each up to (not including) the second where it ends,
// with its column on a working day, a weekend day and a holiday.
struct BandStretch {
  std::int32_t end;
  std::array<BandColumn, 3> columns;  // by DayKind
};
constexpr std::array<BandStretch, 7> kStretches = {{
    {2 * 3600, {kMondschein, kWeekendNight, kHolidayNight}},
    {5 * 3600, {kNacht, kWeekendNight, kHolidayNight}},
    {9 * 3600, {kFreizeit, kWeekendDay, kHolidayDay}},
    {12 * 3600, {kVormittag, kWeekendDay, kHolidayDay}},
    {18 * 3600, {kNachmittag, kWeekendDay, kHolidayDay}},
    {21 * 3600, {kFreizeit, kWeekendDay, kHolidayDay}},
    {24 * 3600, {kMondschein, kWeekendNight, kHolidayNight}},
}};

// The interval that begins at `p` half seconds after midnight of the call's
// date: its length, and where the stretch of its band ends.
struct Interval {
  std::int32_t length;
  std::int32_t stretch_end;
};
Interval interval_at(const DatedCall& call, std::int32_t p) {
  const std::size_t day = p >= 2 * kDay ? 1 : 0;
  const std::int32_t midnight = static_cast<std::int32_t>(day) * 2 * kDay;
  const std::int32_t second = (p - midnight) / 2;
  const BandStretch* stretch = kStretches.data();
  while (stretch != &kStretches.back() && second >= stretch->end) ++stretch;
  const auto zone =
      std::min(static_cast<std::size_t>(call.zone), kTariffZones - 1);
  const BandColumn column =
      stretch->columns[static_cast<std::size_t>(call.days[day])];
  return {call.period.lengths[zone][column], midnight + 2 * stretch->end};
}

}  // namespace

const TariffPeriod* period_on(const CallDate& date) {
  const std::int32_t key = date_key(date);
  for (auto period = kTariffPeriods.rbegin(); period != kTariffPeriods.rend();
       ++period) {
    if (key >= date_key(period->first_day)) return &*period;
  }
  return nullptr;
}

DayKind day_kind(const CallDate& date) {
  if (is_public_holiday(date, true)) return DayKind::kHoliday;
  const std::int16_t day = weekday(date);
  return day == 0 || day == 6 ? DayKind::kWeekend : DayKind::kWorkingDay;
}

std::int16_t units_by_band(const DatedCall& call) {
  const std::int32_t end = 2 * call.end;
  std::int32_t units = 0;
  for (std::int32_t p = 2 * call.start; p <= end;) {
    const Interval interval = interval_at(call, p);
    if (end < interval.stretch_end) {
      units += (end - p) / interval.length + 1;
      break;
    }
    // The units that begin in the rest of the stretch; the last of their
    // intervals may reach into the next.
    const std::int32_t count =
        (interval.stretch_end - p + interval.length - 1) / interval.length;
    units += count;
    p += count * interval.length;
  }
  return static_cast<std::int16_t>(units);
}

std::int16_t units_by_pulse(const DatedCall& call) {
  std::int32_t units = 0;
  for (std::int32_t p = 2 * call.start; p <= 2 * call.end;
       p += interval_at(call, p).length) {
    ++units;
  }
  return static_cast<std::int16_t>(units);
}

}  // namespace kalvor
