#include "charging/pricing.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <string>

#include "gtest/gtest.h"

namespace kalvor_test {
std::string_view firsttel_tarif();
std::string_view euro_2002_tarif();
}  // namespace kalvor_test

namespace kalvor {
namespace {

constexpr TariffZone kCity = TariffZone::kCity;
constexpr TariffZone kRegion50 = TariffZone::kRegion50;
constexpr TariffZone kRegion200 = TariffZone::kRegion200;
constexpr TariffZone kFern = TariffZone::kFern;

// The tables of the built-in tariff text, by which --dated prices.
const TariffTables& builtin_tables() {
  static const TariffTables* tables = [] {
    auto* read = new TariffTables;  // too large for the stack
    TariffMessages messages;
    read_tariff_file(builtin_tariff_text(), kBuiltinTariffName, *read,
                     messages);
    EXPECT_EQ(messages.count, 0);
    return read;
  }();
  return *tables;
}

TariffOptions by_date(bool holidays = false) {
  return {holidays, &builtin_tables()};
}

// The charge zone of each tariff zone.
std::int16_t zone_of(TariffZone tariff_zone) {
  return tariff_zone == kCity ? 0 : tariff_zone == kRegion50 ? 1 : 2;
}

struct Case {
  const char* label;
  TariffZone zone;
  CallDate date;
  CallTime start;
  CallTime end;
  std::int16_t units;
  std::int64_t money;  // tenths of a Pfennig
};

// Each call with a memo of its own, and all of them with one, as a log's
// calls are priced.
Charge price(const CallDate& date, const CallTime& start, const CallTime& end,
             std::int16_t zone, TariffZone tariff_zone, TariffOptions options) {
  static DayKindMemo shared_memo;
  DayKindMemo memo;
  const Charge alone =
      price_call(date, start, end, zone, tariff_zone, 0, options, memo);
  const Charge shared =
      price_call(date, start, end, zone, tariff_zone, 0, options,
                 shared_memo);
  EXPECT_EQ(alone.units, shared.units);
  EXPECT_EQ(alone.money, shared.money);
  return alone;
}

Charge dated(const Case& c) {
  return price(c.date, c.start, c.end, zone_of(c.zone), c.zone, by_date());
}

void check(const Case& c) {
  const Charge charge = dated(c);
  EXPECT_EQ(charge.units, c.units) << c.label;
  EXPECT_EQ(charge.money, money_of_tenth_pfennigs(c.money)) << c.label;
}

TEST(PriceCall, WorkedExamples) {
  const Case cases[] = {
      {"City, Tue 9 Jan 1996",
       kCity,
       {9, 1, 1996},
       {10, 0, 0},
       {10, 10, 0},
       7,
       840},
      {"Region 50, same",
       kRegion50,
       {9, 1, 1996},
       {10, 0, 0},
       {10, 10, 0},
       24,
       2880},
      {"Region 200, same",
       kRegion200,
       {9, 1, 1996},
       {10, 0, 0},
       {10, 10, 0},
       51,
       6120},
      {"Fern, same", kFern, {9, 1, 1996}, {10, 0, 0}, {10, 10, 0}, 53, 6360},
      {"Region 50 across noon",
       kRegion50,
       {10, 1, 1996},
       {11, 59, 0},
       {12, 1, 0},
       5,
       600},
      {"Region 50, Friday into Nacht",
       kRegion50,
       {12, 1, 1996},
       {1, 58, 0},
       {2, 3, 0},
       4,
       480},
      {"Region 50, weekend night",
       kRegion50,
       {13, 1, 1996},
       {1, 58, 0},
       {2, 3, 0},
       6,
       720},
      {"Region 50, Friday night into Saturday",
       kRegion50,
       {12, 1, 1996},
       {23, 0, 0},
       {3, 0, 0},
       241,
       28920},
      {"Region 50, Sunday night into Monday",
       kRegion50,
       {14, 1, 1996},
       {23, 0, 0},
       {3, 0, 0},
       211,
       25320},
      {"City into Mondschein",
       kCity,
       {9, 1, 1996},
       {20, 59, 50},
       {21, 0, 30},
       1,
       120},
      {"City, no length", kCity, {9, 1, 1996}, {10, 0, 0}, {10, 0, 0}, 1, 120},
      {"City, Mondschein 240 s",
       kCity,
       {9, 1, 1996},
       {21, 0, 0},
       {22, 0, 0},
       16,
       1920},
      {"Region 200, Tue 2 Jul 1996",
       kRegion200,
       {2, 7, 1996},
       {10, 0, 0},
       {10, 10, 0},
       47,
       5640},
      {"Fern, Easter Sunday 1996",
       kFern,
       {7, 4, 1996},
       {10, 0, 0},
       {10, 10, 0},
       31,
       3720},
      {"Fern, Easter Sunday 1997",
       kFern,
       {30, 3, 1997},
       {10, 0, 0},
       {10, 10, 0},
       17,
       2040},
      {"Fern, Sunday 6 Apr 1997",
       kFern,
       {6, 4, 1997},
       {10, 0, 0},
       {10, 10, 0},
       28,
       3360},
      {"Fern, Christmas 1996",
       kFern,
       {25, 12, 1996},
       {10, 0, 0},
       {10, 10, 0},
       17,
       2040},
      {"Region 200, Saturday 7 Mar 1998",
       kRegion200,
       {7, 3, 1998},
       {10, 0, 0},
       {10, 10, 0},
       21,
       2520},
      {"Fern, Tue 7 Apr 1998",
       kFern,
       {7, 4, 1998},
       {10, 0, 0},
       {10, 10, 0},
       47,
       5687},
      {"Region 50, Mon 11 Jan 1999",
       kRegion50,
       {11, 1, 1999},
       {10, 0, 0},
       {10, 10, 0},
       21,
       2520},
      {"Fern, same", kFern, {11, 1, 1999}, {10, 0, 0}, {10, 10, 0}, 31, 3720},
      {"Region 50, New Year's Eve 1999",
       kRegion50,
       {31, 12, 1999},
       {23, 50, 0},
       {0, 10, 0},
       21,
       2520},
      {"zone 1, Whit Monday 1995",
       kRegion50,
       {5, 6, 1995},
       {10, 0, 0},
       {10, 30, 0},
       15,
       3450},
  };
  for (const Case& c : cases) check(c);
}

// Every cell of the four tables as the published tariffs give it, in
// seconds a unit: a call of exactly two units' length costs three units, one
// a second shorter two.
TEST(PriceCall, EveryCellOfTheTables) {
  // A working day, a weekend day and a holiday of each table's time.
  const struct {
    char table;
    std::array<CallDate, 3> days;
  } tables[] = {
      {'A', {{{9, 1, 1996}, {13, 1, 1996}, {8, 4, 1996}}}},
      {'B', {{{2, 7, 1996}, {6, 7, 1996}, {3, 10, 1996}}}},
      {'C', {{{3, 3, 1998}, {7, 3, 1998}, {1, 5, 1998}}}},
      {'D', {{{5, 1, 1999}, {9, 1, 1999}, {5, 4, 1999}}}},
  };
  // Vormittag, Nachmittag, Freizeit, Mondschein, Nacht, weekend day and
  // night, holiday day and night: a time in each and its kind of day.
  const struct {
    CallTime start;
    std::size_t day;  // into `days`
  } bands[] = {
      {{10, 0, 0}, 0}, {{13, 0, 0}, 0}, {{6, 0, 0}, 0},
      {{22, 0, 0}, 0}, {{3, 0, 0}, 0},  {{10, 0, 0}, 1},
      {{22, 0, 0}, 1}, {{10, 0, 0}, 2}, {{22, 0, 0}, 2},
  };
  const struct {
    char table;
    TariffZone zone;
    std::array<double, 9> seconds;
  } rows[] = {
      {'A', kCity, {90, 90, 150, 240, 240, 150, 240, 150, 240}},
      {'A', kRegion50, {26, 30, 45, 60, 120, 45, 60, 45, 60}},
      {'A', kRegion200, {12, 13.5, 21.5, 30, 120, 21.5, 30, 21.5, 30}},
      {'A', kFern, {11.5, 12.5, 20, 25, 120, 20, 25, 20, 25}},
      {'B', kCity, {90, 90, 150, 240, 240, 150, 240, 150, 240}},
      {'B', kRegion50, {26, 30, 45, 60, 120, 45, 60, 45, 60}},
      {'B', kRegion200, {13, 14, 22.5, 36, 120, 22.5, 36, 36, 36}},
      {'B', kFern, {12, 13.5, 21.5, 30, 120, 21.5, 30, 36, 36}},
      {'C', kCity, {90, 90, 150, 240, 240, 150, 240, 150, 240}},
      {'C', kRegion50, {26, 30, 45, 60, 120, 45, 60, 45, 60}},
      {'C', kRegion200, {13, 14, 22.5, 36, 120, 30, 36, 36, 36}},
      {'C', kFern, {13, 14, 22.5, 36, 120, 30, 36, 36, 36}},
      {'D', kCity, {90, 90, 150, 240, 240, 150, 240, 150, 240}},
      {'D', kRegion50, {30, 30, 60, 60, 60, 60, 60, 60, 60}},
      {'D', kRegion200, {20, 20, 60, 60, 60, 60, 60, 60, 60}},
      {'D', kFern, {20, 20, 60, 60, 60, 60, 60, 60, 60}},
  };
  for (const auto& row : rows) {
    const auto& days =
        std::find_if(std::begin(tables), std::end(tables), [&](const auto& t) {
          return t.table == row.table;
        })->days;
    for (std::size_t band = 0; band < std::size(bands); ++band) {
      const CallDate date = days[bands[band].day];
      const CallTime start = bands[band].start;
      const auto after = [&](int seconds) {
        return CallTime{start.hour, static_cast<std::int16_t>(seconds / 60),
                        static_cast<std::int16_t>(seconds % 60)};
      };
      const int two_units = static_cast<int>(2 * row.seconds[band]);
      const auto units = [&](int seconds) {
        return price(date, start, after(seconds), zone_of(row.zone), row.zone,
                     by_date())
            .units;
      };
      const std::string label = std::string(1, row.table) + " zone " +
                                std::to_string(zone_of(row.zone)) + " band " +
                                std::to_string(band);
      EXPECT_EQ(units(two_units), 3) << label << ", " << two_units << " s";
      EXPECT_EQ(units(two_units - 1), 2) << label << ", " << two_units - 1;
    }
  }
}

// Fern from 10:00 to 10:10 on the last and the first day of each period.
TEST(PriceCall, EdgesOfThePeriods) {
  const CallTime ten = {10, 0, 0};
  const CallTime ten_past = {10, 10, 0};
  const Case cases[] = {
      {"Sun 31 Dec 1995: 42 s", kFern, {31, 12, 1995}, ten, ten_past, 15, 3450},
      {"New Year 1996: holiday 20 s",
       kFern,
       {1, 1, 1996},
       ten,
       ten_past,
       31,
       3720},
      {"Sun 30 Jun 1996: weekend 20 s",
       kFern,
       {30, 6, 1996},
       ten,
       ten_past,
       31,
       3720},
      {"Mon 1 Jul 1996: Vormittag 12 s",
       kFern,
       {1, 7, 1996},
       ten,
       ten_past,
       51,
       6120},
      {"Sat 28 Feb 1998: weekend 21.5 s",
       kFern,
       {28, 2, 1998},
       ten,
       ten_past,
       28,
       3360},
      {"Sun 1 Mar 1998: weekend 30 s",
       kFern,
       {1, 3, 1998},
       ten,
       ten_past,
       21,
       2520},
      {"Tue 31 Mar 1998: 13 s at 12 Pf",
       kFern,
       {31, 3, 1998},
       ten,
       ten_past,
       47,
       5640},
      {"Wed 1 Apr 1998: 13 s at 12.1 Pf",
       kFern,
       {1, 4, 1998},
       ten,
       ten_past,
       47,
       5687},
      {"Thu 31 Dec 1998: 13 s at 12.1 Pf",
       kFern,
       {31, 12, 1998},
       ten,
       ten_past,
       47,
       5687},
      {"New Year 1999: holiday 60 s",
       kFern,
       {1, 1, 1999},
       ten,
       ten_past,
       11,
       1320},
  };
  for (const Case& c : cases) check(c);
}

// Region 50 on a working day of 1996 has a length of its own in every band:
// each band takes its first second and leaves its last.
TEST(PriceCall, EveryBandBoundaryOnce) {
  const struct {
    std::int16_t hour;
    std::int16_t before;  // seconds a unit up to the hour
    std::int16_t after;   // and from it on
  } boundaries[] = {
      {2, 60, 120},  // Mondschein, Nacht
      {5, 120, 45},  // Freizeit
      {9, 45, 26},   // Vormittag
      {12, 26, 30},  // Nachmittag
      {18, 30, 45},  // Freizeit
      {21, 45, 60},  // Mondschein
  };
  const CallDate tuesday = {9, 1, 1996};
  const auto at = [](std::int32_t second) {
    return CallTime{static_cast<std::int16_t>(second / 3600),
                    static_cast<std::int16_t>(second / 60 % 60),
                    static_cast<std::int16_t>(second % 60)};
  };
  for (const auto& b : boundaries) {
    const std::int32_t hour = b.hour * 3600;
    const auto units = [&](std::int32_t from, std::int32_t to) {
      return price(tuesday, at(from), at(to), 1, kRegion50, by_date()).units;
    };
    EXPECT_EQ(units(hour, hour + b.after - 1), 1) << b.hour;
    EXPECT_EQ(units(hour, hour + b.after), 2) << b.hour;
    EXPECT_EQ(units(hour - b.before, hour - 1), 1) << b.hour;
    // The interval begun at the last second before the hour runs its length.
    EXPECT_EQ(units(hour - 1, hour - 1 + b.before), 2) << b.hour;
    EXPECT_EQ(units(hour - 1, hour - 2 + b.before), 1) << b.hour;
  }
}

// The kind of day changes at midnight; the start date keeps its period.
TEST(PriceCall, TheNextDayFromMidnight) {
  const Case cases[] = {
      // Mondschein 30 s, then holiday night 36 s (table B).
      {"Christmas Eve into Christmas",
       kFern,
       {24, 12, 1996},
       {23, 0, 0},
       {1, 0, 0},
       120 + 100 + 1,
       221 * 120},
      // Table C at 12.1 Pf all through, the holiday night of 1999 too.
      {"New Year's Eve 1998 into 1999",
       kFern,
       {31, 12, 1998},
       {23, 0, 0},
       {1, 0, 0},
       201,
       201 * 121},
      // Holiday night 60 s, then Mondschein 60 s and Nacht 120 s from 02:00
      // on the Friday.
      {"a holiday into a working day",
       kRegion50,
       {26, 12, 1996},
       {23, 0, 0},
       {3, 0, 0},
       60 + 120 + 30 + 1,
       211 * 120},
      {"a call before 1996 into 1996 keeps the report's tariff",
       kRegion50,
       {31, 12, 1995},
       {23, 0, 0},
       {1, 0, 0},
       60,
       60 * 230},
  };
  for (const Case& c : cases) check(c);
}

// A row that runs to midnight ends there, though the next day's row has the
// same times: from midnight the next day's kind finds its own row.
TEST(PriceCall, ARowUpToMidnightIsNotTheNextDays) {
  auto tables = std::make_unique<TariffTables>();
  TariffMessages messages;
  read_tariff_file(
      "kalvor-tarif 1\n"
      "carrier telekom -\n"
      "period 01.01.2002 telekom DM\n"
      "table city units 0.12\n"
      "1-5    00:00-24:00    60\n"
      "6,7,H  00:00-24:00   120\n"
      "table region50,region200,fern units 0.12\n"
      "1-7,H  00:00-24:00    60\n",
      "midnight", *tables, messages);
  ASSERT_EQ(messages.count, 0);
  const TariffOptions options = {false, tables.get()};
  // Friday 3 January 2003, 23:50 to 00:30: ten minutes at 60 s a unit, then
  // half an hour of Saturday at 120 s.
  DayKindMemo memo;
  const Charge charge = price_call({3, 1, 2003}, {23, 50, 0}, {0, 30, 0}, 0,
                                   kCity, 0, options, memo);
  EXPECT_EQ(charge.units, 26);
  EXPECT_EQ(charge.money, money_of_tenth_pfennigs(3120));
  // Interval by interval as well.
  const RatePeriod& period = tables->periods[0];
  std::array<std::int8_t, 2> kinds = {-1, -1};
  const Charge by_interval = price_by_table(
      *tables, period, *find_table(*tables, period, kCity), kCity, {3, 1, 2003},
      23 * 36000 + 50 * 600, 24 * 36000 + 30 * 600, Walk::kByInterval, kinds);
  EXPECT_EQ(by_interval.units, 26);
  EXPECT_EQ(by_interval.money, charge.money);
}

// One memo for calls of many days, as a log's are priced: a day of the same
// number in another month or year has a kind of its own, and so has the day
// after it.
TEST(PriceCall, OneMemoForTheCallsOfManyDays) {
  const Case calls[] = {
      {"Easter Sunday 1996: holiday 20 s",
       kFern,
       {7, 4, 1996},
       {10, 0, 0},
       {10, 10, 0},
       31,
       3720},
      {"Mon 7 Apr 1997: Vormittag 12 s",
       kFern,
       {7, 4, 1997},
       {10, 0, 0},
       {10, 10, 0},
       51,
       6120},
      {"Sun 6 Apr 1997: weekend 21.5 s",
       kFern,
       {6, 4, 1997},
       {10, 0, 0},
       {10, 10, 0},
       28,
       3360},
      {"Tue 6 May 1997: Vormittag 12 s",
       kFern,
       {6, 5, 1997},
       {10, 0, 0},
       {10, 10, 0},
       51,
       6120},
      {"Wed 30 Apr 1997 into the holiday night of 1 May",
       kFern,
       {30, 4, 1997},
       {23, 50, 0},
       {0, 10, 0},
       20 + 17,
       37 * 120},
      {"Fri 30 May 1997 into the weekend night",
       kFern,
       {30, 5, 1997},
       {23, 50, 0},
       {0, 10, 0},
       20 + 21,
       41 * 120},
  };
  DayKindMemo memo;
  for (const Case& c : calls) {
    const Charge charge = price_call(c.date, c.start, c.end, zone_of(c.zone),
                                     c.zone, 0, by_date(), memo);
    EXPECT_EQ(charge.units, c.units) << c.label;
    EXPECT_EQ(charge.money, money_of_tenth_pfennigs(c.money)) << c.label;
  }
}

// A date or time that is not one is priced as without the option, with the
// holidays as asked.
TEST(PriceCall, NoCalendarDateOrTimeOfDayTakesTheReportsTariff) {
  const CallDate whit_monday_1996 = {27, 5, 1996};
  const CallTime ten = {10, 0, 0};
  const CallTime half_past = {10, 30, 0};
  const struct {
    CallDate date;
    CallTime start;
    CallTime end;
  } cases[] = {
      {{30, 2, 1996}, ten, half_past},
      {{0, 6, 1996}, ten, half_past},
      {{1, 13, 1996}, ten, half_past},
      {{1, 1, 0}, ten, half_past},
      {{1, 1, 10000}, ten, half_past},
      {{29, 2, 1997}, ten, half_past},
      {whit_monday_1996, {24, 0, 0}, half_past},
      {whit_monday_1996, {10, 60, 0}, half_past},
      {whit_monday_1996, {10, 0, -1}, half_past},
      {whit_monday_1996, ten, {10, 30, 60}},
      {whit_monday_1996, ten, {-1, 30, 0}},
  };
  for (const auto& c : cases) {
    for (const bool holidays : {false, true}) {
      const Charge without = price(c.date, c.start, c.end, 2, kFern,
                                   TariffOptions{holidays, nullptr});
      const Charge with =
          price(c.date, c.start, c.end, 2, kFern, by_date(holidays));
      EXPECT_EQ(with.units, without.units) << c.date.day << "." << c.date.month;
      EXPECT_EQ(with.money,
                money_of_tenth_pfennigs(std::int64_t{without.units} * 230));
      EXPECT_EQ(without.money, with.money);
    }
  }
  // The same Whit Monday with its times as they are: the tariff of 1996.
  EXPECT_EQ(price(whit_monday_1996, ten, half_past, 2, kFern, by_date()).units,
            1800 / 20 + 1);
}

// Why no tariff holds a call: before its carrier's first period, in a zone
// the period leaves out, dialled through a prefix that no carrier declares;
// a date that is not one takes the report's tariff whatever the carrier.
TEST(PriceCall, WhyNoTariffHoldsACall) {
  auto tables = std::make_unique<TariffTables>();
  TariffMessages messages;
  read_tariff_file(builtin_tariff_text(), kBuiltinTariffName, *tables,
                   messages);
  read_tariff_file("kalvor-tarif 1\n"
                   "carrier telezwo 01013\n"
                   "carrier leer 01088\n"
                   "period 01.01.1999 telezwo DM\n"
                   "table region50,region200,fern minutes 60/60\n"
                   "1-7,H 00:00-24:00 0.09\n",
                   "two", *tables, messages);
  // A file read later may give the carrier an earlier period.
  read_tariff_file("kalvor-tarif 1\n"
                   "period 01.01.1998 telezwo DM\n"
                   "table region50,region200,fern minutes 60/60\n"
                   "1-7,H 00:00-24:00 0.10\n",
                   "three", *tables, messages);
  ASSERT_EQ(messages.count, 0);
  const std::int16_t telezwo = find_carrier(*tables, "telezwo");
  const std::int16_t leer = find_carrier(*tables, "leer");
  const CallTime ten = {10, 0, 0};
  const CallTime past = {10, 1, 0};
  const struct {
    std::int16_t carrier;
    CallDate date;
    TariffZone zone;
    NoTariff why;
    std::int64_t money;  // millionths of a Mark
  } cases[] = {
      {telezwo, {31, 12, 1997}, kFern, NoTariff::kBeforeFirstPeriod, 0},
      {telezwo, {1, 1, 1998}, kFern, NoTariff::kNone, 100000},
      {telezwo, {1, 1, 1999}, kCity, NoTariff::kZoneLeftOut, 0},
      {telezwo, {1, 1, 1999}, kFern, NoTariff::kNone, 90000},
      {leer, {1, 1, 1999}, kFern, NoTariff::kBeforeFirstPeriod, 0},
      {kNoCarrier, {1, 1, 1999}, kFern, NoTariff::kUndeclaredPrefix, 0},
      {kNoCarrier, {1, 1, 1990}, kCity, NoTariff::kUndeclaredPrefix, 0},
      // Not a date: 23 Pfennig a unit.
      {kNoCarrier, {30, 2, 1999}, kFern, NoTariff::kNone, 690000},
      {telezwo, {30, 2, 1999}, kCity, NoTariff::kNone, 230000},
  };
  // Each with a memo of its own, then all with one, twice round, the
  // carriers taking turns as a comparison of the carriers prices them.
  DayKindMemo shared;
  for (int round = 0; round < 3; ++round) {
    for (const auto& c : cases) {
      DayKindMemo own;
      const Charge charge = price_call(
          c.date, ten, past, c.zone == kCity ? 0 : 2, c.zone, c.carrier,
          TariffOptions{false, tables.get()}, round == 0 ? own : shared);
      EXPECT_EQ(charge.unpriced, c.why)
          << c.carrier << " " << c.date.year << " round " << round;
      EXPECT_EQ(charge.money, Money(c.money, 0))
          << c.carrier << " " << c.date.year << " round " << round;
    }
  }
  // The earliest period, whatever the order declared.
  const CallDate* first = first_day_of(*tables, telezwo);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, (CallDate{1, 1, 1998}));
  EXPECT_EQ(first_day_of(*tables, leer), nullptr);
  EXPECT_STREQ(zone_keyword(kCity), "city");
  EXPECT_STREQ(zone_keyword(TariffZone::kRegion50), "region50");
  EXPECT_STREQ(zone_keyword(TariffZone::kRegion200), "region200");
  EXPECT_STREQ(zone_keyword(kFern), "fern");
}

// A priced call tells which period priced it; the report's tariff is none.
// Of two periods that begin on one day, the built-in text's is its own.
TEST(PriceCall, ThePeriodThatPricedTheCall) {
  auto tables = std::make_unique<TariffTables>();
  TariffMessages messages;
  read_tariff_file(builtin_tariff_text(), kBuiltinTariffName, *tables,
                   messages);
  read_tariff_file(
      "kalvor-tarif 1\n"
      "carrier telezwo 01013\n"
      "period 01.01.1999 telezwo DM\n"
      "table city,region50,region200,fern minutes 60/60\n"
      "1-7,H 00:00-24:00 0.09\n"
      "period 01.01.2002 telekom DM\n"
      "table city,region50,region200,fern minutes 60/60\n"
      "1-7,H 00:00-24:00 0.05\n",
      "later", *tables, messages);
  ASSERT_EQ(messages.count, 0);
  const std::int16_t telekom = find_carrier(*tables, "telekom");
  const std::int16_t telezwo = find_carrier(*tables, "telezwo");
  constexpr CallDate kLastBuiltinDay = {1, 1, 1999};
  const std::int16_t last_builtin = builtin_period(*tables, kLastBuiltinDay);
  ASSERT_GE(last_builtin, 0);
  EXPECT_EQ(builtin_period(*tables, {1, 1, 2002}), -1);
  EXPECT_EQ(builtin_period(*tables, {2, 1, 1999}), -1);
  const struct {
    std::int16_t carrier;
    CallDate date;
    std::int16_t hour;
    const char* file;  // of the period; nullptr: none
    CallDate first_day;
  } cases[] = {
      {telekom, {31, 12, 1995}, 10, nullptr, {}},
      {telekom, {1, 1, 1996}, 10, "eingebaut", {1, 1, 1996}},
      {telekom, {31, 12, 1998}, 10, "eingebaut", {1, 4, 1998}},
      {telekom, {1, 1, 1999}, 10, "eingebaut", {1, 1, 1999}},
      {telekom, {31, 12, 2001}, 10, "eingebaut", {1, 1, 1999}},
      {telekom, {1, 1, 2002}, 10, "later", {1, 1, 2002}},
      {telezwo, {1, 4, 1999}, 10, "later", {1, 1, 1999}},
      {telekom, {1, 4, 1999}, 24, nullptr, {}},  // not a time: 23 Pfennig
      {telekom, {30, 2, 1999}, 10, nullptr, {}},
      {kNoCarrier, {1, 4, 1999}, 10, nullptr, {}},
  };
  for (const auto& c : cases) {
    const std::string label =
        std::to_string(c.carrier) + " " + std::to_string(c.date.day) + "." +
        std::to_string(c.date.month) + "." + std::to_string(c.date.year);
    DayKindMemo memo;
    const Charge charge =
        price_call(c.date, {c.hour, 0, 0}, {c.hour, 1, 0}, 2, kFern, c.carrier,
                   TariffOptions{false, tables.get()}, memo);
    if (c.file == nullptr) {
      EXPECT_EQ(charge.period, -1) << label;
      continue;
    }
    ASSERT_GE(charge.period, 0) << label;
    ASSERT_LT(charge.period, tables->period_count) << label;
    const RatePeriod& period =
        tables->periods[static_cast<std::size_t>(charge.period)];
    EXPECT_EQ(period.place.file, c.file) << label;
    EXPECT_EQ(period.first_day, c.first_day) << label;
    EXPECT_EQ(charge.period == last_builtin,
              c.carrier == telekom && c.first_day == kLastBuiltinDay)
        << label;
  }
  // By the report's tariff alone.
  DayKindMemo memo;
  EXPECT_EQ(price_call({1, 4, 1999}, {10, 0, 0}, {10, 1, 0}, 2, kFern, telekom,
                       TariffOptions{}, memo)
                .period,
            -1);
}

// Stretch by stretch as interval by interval, for calls of any length up to a
// day in every table of the built-in text and of the examples, and in their
// tables with the other ways of counting and banding and blocks of a second.
TEST(PriceByTable, ByStretchAsByInterval) {
  const std::string firsttel(kalvor_test::firsttel_tarif());
  // Each copy one day later, with its options; and blocks of one second.
  std::string text = "kalvor-tarif 1\ncarrier firsttel 01039\n";
  const char* const kOptions[] = {"", "count upto", "band first",
                                  "count upto band first"};
  for (int i = 0; i < 4; ++i) {
    for (const char* blocks : {"60/60", "60/1"}) {
      std::string period = firsttel.substr(firsttel.find("period"));
      period.replace(period.find("01.12.1999"), 10,
                     "0" + std::to_string(1 + 2 * i + (blocks[3] == '1')) +
                         ".01.2000");
      period.replace(period.find("60/60"), 5, blocks);
      period.replace(period.find("fee 0.02"), 8,
                     std::string("fee 0.02 ") + kOptions[i]);
      text += period;
    }
  }
  auto tables = std::make_unique<TariffTables>();
  TariffMessages messages;
  read_tariff_file(builtin_tariff_text(), kBuiltinTariffName, *tables,
                   messages);
  read_tariff_file(text, "variants", *tables, messages);
  read_tariff_file(kalvor_test::euro_2002_tarif(), "euro", *tables, messages);
  ASSERT_EQ(messages.count, 0);
  std::mt19937 random(18);
  for (int i = 0; i < 50000; ++i) {
    const RatePeriod& period = tables->periods[random() % tables->period_count];
    const auto zone = static_cast<TariffZone>(random() % 4);
    const RateTable* table = find_table(*tables, period, zone);
    if (table == nullptr) continue;
    const std::int64_t start = random() % 864000;
    // Short calls most often, some up to the longest.
    const std::int64_t length =
        random() % 4 == 0 ? random() % 864000 : random() % 36000;
    std::array<std::int8_t, 2> kinds = {static_cast<std::int8_t>(random() % 8),
                                        static_cast<std::int8_t>(random() % 8)};
    std::array<std::int8_t, 2> same_kinds = kinds;
    const Charge by_interval =
        price_by_table(*tables, period, *table, zone, period.first_day, start,
                       start + length, Walk::kByInterval, kinds);
    const Charge by_stretch =
        price_by_table(*tables, period, *table, zone, period.first_day, start,
                       start + length, Walk::kByStretch, same_kinds);
    ASSERT_EQ(by_stretch.units, by_interval.units)
        << start << " for " << length << " zone " << static_cast<int>(zone);
    ASSERT_EQ(by_stretch.money, by_interval.money)
        << start << " for " << length << " zone " << static_cast<int>(zone);
  }
}

}  // namespace
}  // namespace kalvor
