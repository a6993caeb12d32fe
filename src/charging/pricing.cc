// Choosing the tariff of a call.
#include "charging/pricing.h"

#include "charging/dated_tariff.h"
#include "charging/tariff.h"
#include "common/calendar.h"

namespace kalvor {
namespace {

constexpr std::int64_t kReportUnitPrice = 230;  // 23 Pfennig

bool is_time_of_day(const CallTime& time) {
  return time.hour >= 0 && time.hour <= 23 && time.minute >= 0 &&
         time.minute <= 59 && time.second >= 0 && time.second <= 59;
}

Charge at_report_price(std::int16_t units) {
  return {units, money_of_tenth_pfennigs(units * kReportUnitPrice)};
}

const std::array<DayKind, 2>& day_kinds(const CallDate& date,
                                        DayKindMemo& memo) {
  if (kPlainPaths || !(memo.date == date)) {
    memo.date = date;
    memo.kinds = {day_kind(date), day_kind(day_after(date))};
  }
  return memo.kinds;
}

}  // namespace

Charge price_call(const CallDate& date, const CallTime& start,
                  const CallTime& end, std::int16_t zone,
                  TariffZone tariff_zone, TariffOptions options,
                  DayKindMemo& memo) {
  if (!options.dated || !is_calendar_date(date) || !is_time_of_day(start) ||
      !is_time_of_day(end)) {
    return at_report_price(
        units_for_call(date, start, end, zone, options.holidays));
  }
  const TariffPeriod* period = period_on(date);
  if (period == nullptr) {
    return at_report_price(units_for_call(date, start, end, zone, true));
  }
  const std::int32_t s = seconds_of_day(start);
  const std::int32_t e = s + call_seconds(start, end);
  const DatedCall call = {*period, tariff_zone, day_kinds(date, memo), s, e};
  const std::int16_t units =
      kPlainPaths ? units_by_pulse(call) : units_by_band(call);
  return {units,
          money_of_tenth_pfennigs(std::int64_t{units} * period->unit_price)};
}

}  // namespace kalvor
