// The lookups in the tariff tables that pricing makes.
#include "charging/tariff_tables.h"

#include "charging/tariff_lexer.h"
#include "common/calendar.h"

namespace kalvor {

// Finds the row that prices a call by narrowing the filled tables step by step. A carrier's index
// and a date give the period, the period and a zone the table, and the table with a day kind and a
// minute the row. The searches are linear over the counted records and change nothing. A failed
// step gives -1 or nullptr, which the caller has to check before going on.
std::int16_t find_carrier(const TariffTables& tables, std::string_view id) {
  for (std::int16_t i = 0; i < tables.carrier_count; ++i) {
    if (same_word(id, tables.carriers[static_cast<std::size_t>(i)].id.data())) {
      return i;
    }
  }
  return -1;
}

std::int16_t find_default_carrier(const TariffTables& tables) {
  for (std::int16_t i = 0; i < tables.carrier_count; ++i) {
    if (tables.carriers[static_cast<std::size_t>(i)].prefix[0] == '\0')
      return i;
  }
  return -1;
}

const RatePeriod* find_period(const TariffTables& tables, std::int16_t carrier,
                              const CallDate& date) {
  const std::int32_t key = date_key(date);
  const RatePeriod* found = nullptr;
  for (std::int16_t i = 0; i < tables.period_count; ++i) {
    const RatePeriod& period = tables.periods[static_cast<std::size_t>(i)];
    if (period.carrier != carrier) continue;
    const std::int32_t first = date_key(period.first_day);
    // The strict comparison keeps the period read first when two begin on the same day.
    if (first <= key &&
        (found == nullptr || first > date_key(found->first_day))) {
      found = &period;
    }
  }
  return found;
}

bool is_period_holiday(const RatePeriod& period, const CallDate& date) {
  bool holiday = !period.holidays_none && is_public_holiday(date, true);
  for (std::int16_t i = 0; i < period.holiday_item_count; ++i) {
    const HolidayItem& item = period.holiday_items[static_cast<std::size_t>(i)];
    if (item.day == date.day && item.month == date.month &&
        (item.year == 0 || item.year == date.year)) {
      // The last item that fits decides. With "-01.05 +01.05.2001", 1 May 2001 goes from true to
      // false and back to true, while 1 May 2000 stays false.
      holiday = item.add;
    }
  }
  return holiday;
}

int day_kind_in(const RatePeriod& period, const CallDate& date) {
  if (is_period_holiday(period, date)) return kHolidayKind;
  // Shifts a week that starts with Sunday as 0 to one that starts with Monday: 0 becomes 6, and 1
  // becomes 0.
  return (weekday(date) + 6) % 7;
}

const RateTable* find_table(const TariffTables& tables,
                            const RatePeriod& period, TariffZone zone) {
  const std::int32_t place =
      period.table_of_zone[static_cast<std::size_t>(zone)];
  // Places count from 1, so place 1 is tables[0].
  return place == 0 ? nullptr
                    : &tables.tables[static_cast<std::size_t>(place - 1)];
}

const RateRow* find_row(const TariffTables& tables, const RateTable& table,
                        int day_kind, std::int16_t minute) {
  for (std::int32_t i = 0; i < table.row_count; ++i) {
    const RateRow& row =
        tables.rows[static_cast<std::size_t>(table.first_row + i)];
    if ((row.days >> day_kind & 1) != 0 && row.start <= minute &&
        minute < row.end) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace kalvor
