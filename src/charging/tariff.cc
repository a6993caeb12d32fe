// Splitting a call into cheap-rate and normal-rate seconds, and those into
// units.
#include "charging/tariff.h"

#include <array>

#include "common/calendar.h"

namespace kalvor {
namespace {

constexpr std::int32_t kNormalStart = 28800;   // 08:00:00
constexpr std::int32_t kNormalEnd = 64800;     // 18:00:00
constexpr std::int32_t kNormalLength = 36000;  // 10 hours
constexpr std::int32_t kDay = 86400;
constexpr std::int32_t kNextMorning = 115200;  // 08:00:00 of the next day

constexpr std::array<std::int16_t, 12> kMonthKeys = {0, 3, 3, 6, 1, 4,
                                                     6, 2, 5, 0, 3, 5};

struct UnitLength {
  std::int32_t cheap;   // seconds one unit buys at the cheap rate
  std::int32_t normal;  // and at the normal rate
};
constexpr std::array<UnitLength, 3> kUnitLengths = {{
    {720, 360},  // zone 0
    {120, 60},   // zone 1
    {42, 21},    // zone 2
}};

struct Shares {
  std::int32_t cheap;
  std::int32_t normal;
};

// A weekday call from S to E seconds after midnight of its date.
Shares split_weekday(std::int32_t s, std::int32_t e) {
  if (s < kNormalStart) {
    if (e < kNormalStart) return {e - s, 0};
    if (e < kNormalEnd) return {kNormalStart - s, e - kNormalStart};
    if (e < kNextMorning) {
      return {(kNormalStart - s) + (e - kNormalEnd), kNormalLength};
    }
  }
  if (s < kNormalEnd) {
    if (e < kNormalEnd) return {0, e - s};
    return {e - kNormalEnd, kNormalEnd - s};
  }
  if (e <= kNextMorning) return {e - s, 0};
  return {kNextMorning - s, e - kNextMorning};
}

std::int32_t round_up(std::int32_t seconds, std::int32_t per_unit) {
  return (seconds + per_unit - 1) / per_unit;
}

}  // namespace

std::int32_t seconds_of_day(const CallTime& time) {
  return std::int32_t{time.hour} * 3600 + std::int32_t{time.minute} * 60 +
         time.second;
}

std::int16_t day_of_week(std::int16_t day, std::int16_t month,
                         std::int16_t year) {
  const bool known_month = month >= 1 && month <= 12;
  const std::int16_t key =
      known_month ? kMonthKeys[static_cast<std::size_t>(month - 1)] : 0;
  const std::int16_t leap_correction = month < 3 && year % 4 == 0 ? 1 : 0;
  // The sum is taken to 16 bits as the formula is defined.
  const auto sum = static_cast<std::int16_t>(year + year / 4 - leap_correction +
                                             key + day + 5);
  return static_cast<std::int16_t>(sum % 7);
}

std::int32_t call_seconds(const CallTime& start, const CallTime& end) {
  const std::int32_t s = seconds_of_day(start);
  const std::int32_t e = seconds_of_day(end);
  return e < s ? e + kDay - s : e - s;
}

std::int16_t units_for_call(const CallDate& date, const CallTime& start,
                            const CallTime& end, std::int16_t zone,
                            bool holidays) {
  const std::int32_t s = seconds_of_day(start);
  const std::int32_t e = s + call_seconds(start, end);
  const std::int16_t weekday = day_of_week(date.day, date.month, date.year);
  const bool cheap_all_day =
      weekday == 0 || weekday == 6 || (holidays && is_public_holiday(date));
  const Shares shares = cheap_all_day ? Shares{e - s, 0} : split_weekday(s, e);
  const UnitLength& length =
      kUnitLengths[zone >= 0 && zone <= 2 ? static_cast<std::size_t>(zone) : 2];
  // The 16-bit sum wraps; the conversion is defined to do so.
  return static_cast<std::int16_t>(round_up(shares.cheap, length.cheap) +
                                   round_up(shares.normal, length.normal));
}

}  // namespace kalvor
