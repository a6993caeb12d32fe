// Choosing the tariff of a call.
#include "charging/pricing.h"

#include <algorithm>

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

constexpr std::int64_t kTenthsPerDay = 864000;
constexpr std::int64_t kTenthsPerMinute = 600;

Money in_currency(const RatePeriod& period, std::int64_t millionths) {
  return period.currency == Currency::kEur ? Money(0, millionths)
                                           : Money(millionths, 0);
}

// The row in force at `instant`, tenths of a second after midnight of `date`
// (before the end of the next day); the kind of each day is asked once, and
// the row found last is looked at first.
struct RowFinder {
  const TariffTables& tables;
  const RatePeriod& period;
  const RateTable& table;
  const CallDate& date;
  std::array<std::int8_t, 2>& kinds;
  const RateRow* last = nullptr;
  std::size_t last_day = 0;

  const RateRow* at(std::int64_t instant) {
    const auto day = static_cast<std::size_t>(instant / kTenthsPerDay);
    const auto minute = static_cast<std::int16_t>(instant % kTenthsPerDay /
                                                  kTenthsPerMinute);
    if (last != nullptr && day == last_day && last->start <= minute &&
        minute < last->end) {
      return last;
    }
    if (day >= kinds.size()) return nullptr;
    if (kinds[day] < 0) {
      kinds[day] = static_cast<std::int8_t>(
          day_kind_in(period, day == 0 ? date : day_after(date)));
    }
    last = find_row(tables, table, kinds[day], minute);
    last_day = day;
    return last;
  }
};

}  // namespace

Charge price_by_table(const TariffTables& tables, const RatePeriod& period,
                      const RateTable& table, TariffZone zone,
                      const CallDate& date, std::int64_t start,
                      std::int64_t end, Walk walk,
                      std::array<std::int8_t, 2>& kinds) {
  const bool units = table.billing == Billing::kUnits;
  const bool upto = table.counting == Counting::kUpto;
  const bool first_band = table.banding == Banding::kFirst;
  const auto z = static_cast<std::size_t>(zone);
  RowFinder rows{tables, period, table, date, kinds};
  const RateRow* first = rows.at(start);
  // An interval is charged while it begins before `limit`; the first always.
  const std::int64_t limit = upto ? end + 1 : end;
  std::int64_t count = 0;
  std::int64_t unit_money = 0;    // millionths
  std::int64_t minute_money = 0;  // millionths times seconds per minute
  for (std::int64_t p = start; count == 0 || p < limit;) {
    const RateRow* row = first_band ? first : rows.at(p);
    if (row == nullptr) break;  // a gap, which a table read clean has not
    const std::int64_t cell = row->cells[z];
    const std::int64_t seconds =
        units ? 0 : (count == 0 ? table.first_block : table.next_block);
    const std::int64_t length = units ? cell : seconds * 10;
    if (length <= 0) break;
    // The intervals of this length that begin in the row's stretch: the
    // plain walk takes one at a time, the usual way all at once (after a
    // first block of minutes, which may differ in length).
    std::int64_t n = 1;
    if (walk == Walk::kByStretch && (units || count > 0)) {
      const std::int64_t stretch_end =
          first_band ? limit
                     : p - p % kTenthsPerDay + row->end * kTenthsPerMinute;
      const std::int64_t before = std::min(stretch_end, limit);
      if (before > p) n = (before - p + length - 1) / length;
    }
    n = std::max<std::int64_t>(n, 1);  // every pass moves on
    count += n;
    unit_money += units ? n * table.unit_price : 0;
    minute_money += n * cell * seconds;
    p += n * length;
  }
  // Exact in millionths, the half rounded up where the minutes leave a part.
  const std::int64_t money = unit_money + (minute_money + 30) / 60 + table.fee;
  return {units ? count : 0, in_currency(period, money)};
}

Charge price_call(const CallDate& date, const CallTime& start,
                  const CallTime& end, std::int16_t zone,
                  TariffZone tariff_zone, std::int16_t carrier,
                  TariffOptions options, DayKindMemo& memo) {
  if (options.dated == nullptr || !is_dated_call(date, start, end)) {
    return at_report_price(
        units_for_call(date, start, end, zone, options.holidays));
  }
  if (carrier == kNoCarrier) return {0, Money(), NoTariff::kUndeclaredPrefix};
  const TariffTables& tables = *options.dated;
  // The calls of a log come day by day.
  CarrierMemo scratch;
  CarrierMemo& known = static_cast<std::size_t>(carrier) < memo.carriers.size()
                           ? memo.carriers[static_cast<std::size_t>(carrier)]
                           : scratch;
  if (kPlainPaths || !known.known || !(known.date == date)) {
    known.known = true;
    known.date = date;
    known.period = find_period(tables, carrier, date);
    known.kinds = {-1, -1};
  }
  const RatePeriod* period = known.period;
  if (period == nullptr) {
    if (carrier != find_default_carrier(tables)) {
      return {0, Money(), NoTariff::kBeforeFirstPeriod};
    }
    return at_report_price(units_for_call(date, start, end, zone, true));
  }
  const RateTable* table = find_table(tables, *period, tariff_zone);
  if (table == nullptr) return {0, Money(), NoTariff::kZoneLeftOut};
  const std::int64_t s = std::int64_t{seconds_of_day(start)} * 10;
  Charge charge = price_by_table(
      tables, *period, *table, tariff_zone, date, s,
      s + std::int64_t{call_seconds(start, end)} * 10,
      kPlainPaths ? Walk::kByInterval : Walk::kByStretch, known.kinds);
  charge.period = static_cast<std::int16_t>(period - tables.periods.data());
  return charge;
}

bool is_dated_call(const CallDate& date, const CallTime& start,
                   const CallTime& end) {
  return is_calendar_date(date) && is_time_of_day(start) && is_time_of_day(end);
}

const CallDate* first_day_of(const TariffTables& tables,
                             std::int16_t carrier) {
  const CallDate* first = nullptr;
  for (std::int16_t i = 0; i < tables.period_count; ++i) {
    const RatePeriod& period = tables.periods[static_cast<std::size_t>(i)];
    if (period.carrier == carrier &&
        (first == nullptr || date_key(period.first_day) < date_key(*first))) {
      first = &period.first_day;
    }
  }
  return first;
}

std::int16_t builtin_period(const TariffTables& tables,
                            const CallDate& first_day) {
  for (std::int16_t i = 0; i < tables.period_count; ++i) {
    const RatePeriod& period = tables.periods[static_cast<std::size_t>(i)];
    if (period.place.file_index == 0 &&
        period.place.file == kBuiltinTariffName &&
        period.first_day == first_day) {
      return i;
    }
  }
  return -1;
}

const char* zone_keyword(TariffZone zone) {
  // The keywords are literals, so each ends in a NUL.
  return kZoneKeywords[static_cast<std::size_t>(zone)].data();
}

}  // namespace kalvor
