// The tariff: how many charge units a call costs by weekday, time of day and
// charge zone.
#ifndef KALVOR_CHARGING_TARIFF_H_
#define KALVOR_CHARGING_TARIFF_H_

#include <cstdint>

#include "common/types.h"

namespace kalvor {

// hour * 3600 + minute * 60 + second, whatever the values.
std::int32_t seconds_of_day(const CallTime& time);

// 0 Sunday to 6 Saturday. Every year divisible by 4 is a leap year, so the
// result is the true weekday from 1 March 1900 to 28 February 2100. A month
// outside 1 to 12 uses the month key 0.
std::int16_t day_of_week(std::int16_t day, std::int16_t month,
                         std::int16_t year);

// How long a call lasted in seconds: end minus start, with a day added when
// the end lies before the start (the call ended on the next day).
std::int32_t call_seconds(const CallTime& start, const CallTime& end);

// The units of a call that began on `date`; an end before the start is on
// the next day. Normal rate Monday to Friday 08:00 to 18:00, cheap rate
// otherwise; the weekday of `date` holds for the whole call. With
// `holidays`, a call that began on a public holiday is priced as one that
// began on a Sunday. Each share is rounded up to whole units on its own.
std::int16_t units_for_call(const CallDate& date, const CallTime& start,
                            const CallTime& end, std::int16_t zone,
                            bool holidays = false);

}  // namespace kalvor

#endif  // KALVOR_CHARGING_TARIFF_H_
