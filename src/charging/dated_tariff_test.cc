#include "charging/dated_tariff.h"

#include <random>

#include "gtest/gtest.h"

namespace kalvor {
namespace {

TEST(PeriodOn, FirstDaysAndTheDaysBefore) {
  const struct {
    CallDate date;
    int first_year;  // of the period found; 0 for none
    int first_month;
    std::int16_t unit_price;
  } cases[] = {
      {{31, 12, 1995}, 0, 0, 0},      {{1, 1, 1996}, 1996, 1, 120},
      {{30, 6, 1996}, 1996, 1, 120},  {{1, 7, 1996}, 1996, 7, 120},
      {{28, 2, 1998}, 1996, 7, 120},  {{1, 3, 1998}, 1998, 3, 120},
      {{31, 3, 1998}, 1998, 3, 120},  {{1, 4, 1998}, 1998, 4, 121},
      {{31, 12, 1998}, 1998, 4, 121}, {{1, 1, 1999}, 1999, 1, 120},
      {{31, 12, 9999}, 1999, 1, 120}, {{1, 1, 1}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const TariffPeriod* period = period_on(c.date);
    const int year = period != nullptr ? period->first_day.year : 0;
    EXPECT_EQ(year, c.first_year) << c.date.day << "." << c.date.month;
    if (period == nullptr) continue;
    EXPECT_EQ(period->first_day.month, c.first_month);
    EXPECT_EQ(period->unit_price, c.unit_price);
  }
}

TEST(DayKind, HolidaysWeekendsAndWorkingDays) {
  const struct {
    CallDate date;
    DayKind kind;
  } cases[] = {
      {{9, 1, 1996}, DayKind::kWorkingDay},
      {{13, 1, 1996}, DayKind::kWeekend},
      {{14, 1, 1996}, DayKind::kWeekend},
      {{7, 4, 1996}, DayKind::kHoliday},
      {{26, 5, 1996}, DayKind::kHoliday},
      {{27, 5, 1996}, DayKind::kHoliday},
      {{24, 12, 1996}, DayKind::kWorkingDay},
      {{31, 12, 1996}, DayKind::kWorkingDay},
      {{26, 12, 1998}, DayKind::kHoliday},  // a Saturday
      {{3, 10, 1999}, DayKind::kHoliday},   // a Sunday
  };
  for (const auto& c : cases) {
    EXPECT_EQ(day_kind(c.date), c.kind) << c.date.day << "." << c.date.month;
  }
}

// Band by band and unit by unit count the same, in every period, zone and
// pair of days, for calls of any length up to a day.
TEST(DatedUnits, ByBandAsByPulse) {
  std::mt19937 random(18);
  const CallDate first_days[] = {
      {1, 1, 1996}, {1, 7, 1996}, {1, 3, 1998}, {1, 4, 1998}, {1, 1, 1999}};
  for (int i = 0; i < 50000; ++i) {
    const TariffPeriod* period = period_on(first_days[random() % 5]);
    ASSERT_NE(period, nullptr);
    const auto start = static_cast<std::int32_t>(random() % 86400);
    // Short calls most often, some up to the longest.
    const std::int32_t length = static_cast<std::int32_t>(
        random() % 4 == 0 ? random() % 86400 : random() % 3600);
    const DatedCall call = {*period,
                            static_cast<TariffZone>(random() % 4),
                            {static_cast<DayKind>(random() % 3),
                             static_cast<DayKind>(random() % 3)},
                            start,
                            start + length};
    ASSERT_EQ(units_by_band(call), units_by_pulse(call))
        << call.start << " to " << call.end << " zone "
        << static_cast<int>(call.zone);
  }
}

}  // namespace
}  // namespace kalvor
