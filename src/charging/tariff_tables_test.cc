#include "charging/tariff_tables.h"

#include <memory>
#include <string_view>
#include <vector>

#include "charging/tariff_cases.h"
#include "gtest/gtest.h"

namespace kalvor {
namespace {

using namespace tariff_cases;

// The lookups on tables filled by hand: a carrier's latest period on or
// before a day, whatever the order its periods were read in, and the first
// row in force.
TEST(TariffTables, LookupsInTablesFilledByHand) {
  const auto tables = std::make_unique<TariffTables>();
  TariffTables& t = *tables;
  const char* const ids[] = {"telekom", "FirstTel"};
  const char* const prefixes[] = {"", "01039"};
  for (std::size_t i = 0; i < 2; ++i) {
    std::string_view(ids[i]).copy(t.carriers[i].id.data(), kMaxCarrierId);
    std::string_view(prefixes[i]).copy(t.carriers[i].prefix.data(), kMaxPrefix);
  }
  t.carrier_count = 2;
  EXPECT_EQ(find_carrier(t, "firsttel"), 1);
  EXPECT_EQ(find_carrier(t, "TELEKOM"), 0);
  EXPECT_EQ(find_carrier(t, "first"), -1);
  EXPECT_EQ(find_default_carrier(t), 0);

  // FirstTel from 1999 in one file, from 1998 in a later one.
  t.periods[0] = {};
  t.periods[0].carrier = 1;
  t.periods[0].first_day = {1, 1, 1999};
  t.periods[1] = t.periods[0];
  t.periods[1].first_day = {1, 1, 1998};
  t.periods[2] = t.periods[0];
  t.periods[2].carrier = 0;
  t.periods[2].first_day = {1, 6, 1999};
  t.period_count = 3;
  const struct {
    std::int16_t carrier;
    CallDate date;
    int period;  // -1 for none
  } periods[] = {
      {1, {31, 12, 1997}, -1}, {1, {1, 1, 1998}, 1}, {1, {31, 12, 1998}, 1},
      {1, {1, 1, 1999}, 0},    {1, {1, 7, 1999}, 0}, {0, {31, 5, 1999}, -1},
      {0, {1, 6, 1999}, 2},
  };
  for (const auto& c : periods) {
    const RatePeriod* found = find_period(t, c.carrier, c.date);
    EXPECT_EQ(found == nullptr ? -1 : found - t.periods.data(), c.period)
        << c.carrier << " " << c.date.day << "." << c.date.month << "."
        << c.date.year;
  }

  // One table for region50 and fern: the weekdays until 18:00, then all
  // days; the holidays left out.
  t.tables[0].zones = 0x0A;
  t.tables[0].first_row = 0;
  t.tables[0].row_count = 2;
  t.rows[0] = {0x1F, 0, 1080, {0, 60, 0, 30}};
  t.rows[1] = {0x7F, 600, kMinutesPerDay, {0, 90, 0, 45}};
  t.table_count = 1;
  t.row_count = 2;
  t.periods[0].table_of_zone = {0, 1, 0, 1};
  EXPECT_EQ(find_table(t, t.periods[0], TariffZone::kCity), nullptr);
  EXPECT_EQ(find_table(t, t.periods[0], TariffZone::kFern), &t.tables[0]);
  EXPECT_EQ(find_table(t, t.periods[0], TariffZone::kRegion50), &t.tables[0]);
  const struct {
    int kind;
    std::int16_t minute;
    int row;  // -1 for none
  } rows[] = {
      {0, 0, 0},    {4, 1079, 0}, {4, 1080, 1}, {2, 700, 0},
      {5, 599, -1}, {5, 600, 1},  {6, 1439, 1}, {kHolidayKind, 700, -1},
  };
  for (const auto& c : rows) {
    const RateRow* found = find_row(t, t.tables[0], c.kind, c.minute);
    EXPECT_EQ(found == nullptr ? -1 : found - t.rows.data(), c.row)
        << c.kind << " " << c.minute;
  }
}

TEST(TariffTables, Holidays) {
  const std::vector<File> files = {
      {"t", kCarrierX +
                "holidays standard +24.12 -26.12.1999 +29.02 -01.05 "
                "+01.05.2001\n" +
                kCity + kAllDay + "period 01.01.2010 x DM\nholidays none\n" +
                kCity + kAllDay}};
  const Reading reading = read(files);
  ASSERT_EQ(reading.written, "");
  const TariffTables& tables = *reading.tables;
  const std::int16_t x = find_carrier(tables, "x");
  const RatePeriod& period = *find_period(tables, x, {1, 1, 2000});
  const struct {
    CallDate date;
    bool holiday;
  } cases[] = {
      {{24, 12, 2000}, true}, {{26, 12, 1999}, false}, {{26, 12, 2000}, true},
      {{29, 2, 2000}, true},  {{28, 2, 2001}, false},  {{1, 5, 2000}, false},
      {{1, 5, 2001}, true},   {{23, 4, 2000}, true},   {{31, 12, 2000}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_period_holiday(period, c.date), c.holiday)
        << c.date.day << "." << c.date.month << "." << c.date.year;
  }
  EXPECT_EQ(day_kind_in(period, {23, 4, 2000}), kHolidayKind);  // Easter
  EXPECT_EQ(day_kind_in(period, {22, 4, 2000}), 5);             // Saturday
  const RatePeriod& none = *find_period(tables, x, {1, 1, 2010});
  EXPECT_FALSE(is_period_holiday(none, {25, 12, 2010}));
  EXPECT_EQ(day_kind_in(none, {25, 12, 2010}), 5);
}

// The period of a date, from its first day to the day before the next, and
// the kinds of day it gives.
TEST(TariffTables, PeriodsAndKindsOfDayOfTheBuiltInText) {
  const Reading reading = read({});
  const TariffTables& tables = *reading.tables;
  const struct {
    CallDate date;
    int first_year;  // of the period found; 0 for none
    int first_month;
  } periods[] = {
      {{31, 12, 1995}, 0, 0},    {{1, 1, 1996}, 1996, 1},
      {{30, 6, 1996}, 1996, 1},  {{1, 7, 1996}, 1996, 7},
      {{28, 2, 1998}, 1996, 7},  {{1, 3, 1998}, 1998, 3},
      {{31, 3, 1998}, 1998, 3},  {{1, 4, 1998}, 1998, 4},
      {{31, 12, 1998}, 1998, 4}, {{1, 1, 1999}, 1999, 1},
      {{31, 12, 9999}, 1999, 1}, {{1, 1, 1}, 0, 0},
  };
  for (const auto& c : periods) {
    const RatePeriod* period = find_period(tables, 0, c.date);
    EXPECT_EQ(period != nullptr ? period->first_day.year : 0, c.first_year)
        << c.date.day << "." << c.date.month << "." << c.date.year;
    if (period != nullptr) {
      EXPECT_EQ(period->first_day.month, c.first_month);
    }
  }
  const RatePeriod& period = *find_period(tables, 0, {1, 1, 1999});
  const struct {
    CallDate date;
    int kind;
  } days[] = {
      {{9, 1, 1996}, 1},              // a Tuesday
      {{13, 1, 1996}, 5},             // Saturday
      {{14, 1, 1996}, 6},             // Sunday
      {{7, 4, 1996}, kHolidayKind},   // Easter Sunday
      {{26, 5, 1996}, kHolidayKind},  // Whit Sunday
      {{27, 5, 1996}, kHolidayKind},  // Whit Monday
      {{24, 12, 1996}, 1},            // not a holiday
      {{31, 12, 1996}, 1},
      {{26, 12, 1998}, kHolidayKind},  // a Saturday
      {{3, 10, 1999}, kHolidayKind},   // a Sunday
  };
  for (const auto& c : days) {
    EXPECT_EQ(day_kind_in(period, c.date), c.kind)
        << c.date.day << "." << c.date.month << "." << c.date.year;
  }
}
}  // namespace
}  // namespace kalvor
