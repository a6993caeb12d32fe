/*
 * Checks the summary by counting made-up calls into it and comparing either the printed tables,
 * byte for byte, or the order and slots behind them. The calls go through count_in_summary as
 * PricedCall records whose place is their index in a small directory, so the directory must be
 * complete before they are counted. The printed texts fix widths, row order, bars and the tables
 * that are left out. The other tests look at ties between stations and at the years that have a
 * slot.
 */
#include "report/summary.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "capture.h"
#include "gtest/gtest.h"

namespace kalvor {
namespace {

// Fills the entries in the order given, without sorting, so an index in the list is the station's
// place. Each name must fit the entry's name array with its NUL, as strcpy does not check.
PhoneDirectory directory_of(std::initializer_list<const char*> names) {
  PhoneDirectory directory;
  for (const char* name : names) {
    std::strcpy(directory.entries[directory.count++].name.data(), name);
  }
  return directory;
}

std::string printed(const Summary& summary, const PhoneDirectory& directory) {
  kalvor_test::Capture out;
  print_summary(out.file(), summary, directory, Currency::kDm);
  return out.text();
}

// Three entries share the name Beta, so that stations have to be told apart by place. The calls
// are out of date order and include an unread year, a year before 1900, a negative length,
// negative units and a month 13, each of which must end up in its proper row or in none.
TEST(Summary, RowsOrderAndBars) {
  PhoneDirectory directory =
      directory_of({"Alpha", "Beta", "Beta", "Beta", "Gamma"});
  // A station's calls count in its zone.
  constexpr std::int16_t kZones[] = {0, 1, 2, 1, 0};
  for (std::size_t i = 0; i < std::size(kZones); ++i) {
    directory.entries[i].zone = kZones[i];
  }
  const DirectoryEntry* const e = directory.entries.data();
  const struct {
    std::size_t entry;
    CallDate date;
    std::int32_t seconds;
    std::int16_t units;
  } calls[] = {
      {1, {2, 5, 1995}, 600, 12},    {0, {3, 5, 1995}, 60, 6},
      {2, {1, 6, 1995}, 3600, 7},    {0, {9, 5, 1994}, 30, 1},
      {0, {31, 12, 2068}, -3661, 0}, {1, {1, 1, 0}, 100, -3},
      {0, {1, 13, 1995}, 10, 2},  // no month row
      {2, {2, 2, 1895}, 90061, 3},   {3, {4, 3, 1995}, 120, 9},
  };
  Summary summary;
  for (const auto& c : calls) {
    PricedCall call;
    call.entry = e + c.entry;
    call.place = static_cast<std::int16_t>(c.entry);
    call.date = c.date;
    call.seconds = c.seconds;
    call.zone = call.entry->zone;
    call.units = c.units;
    // 23 Pfennig are 230 tenths, so 12 units cost 2760 tenths or DM 2.76, and -3 units cost DM
    // -0.69.
    call.money = money_of_tenth_pfennigs(c.units * 230);  // 23 Pfennig a unit
    count_in_summary(summary, call);
  }
  // The call of month 13 is in no month or year, so 1995 has 12 + 6 + 7 + 9 = 34 units; yet it is
  // one of Alpha's four calls, whose seconds 60 + 30 - 3661 + 10 = -3561 print as -0:59:21. Alpha
  // and two of the Betas tie at 9 units and DM 2.07: the name puts Alpha first, then the place
  // puts the second entry before the fourth. The bars are measured within each table, so 1995 is
  // full at DM 7.82 and May 1995 at DM 4.14.
  EXPECT_EQ(
      printed(summary, directory),
      "\n"
      "Monat                    Anrufe      Dauer Einheiten           DM\n"
      "01/0000                       1    0:01:40        -3         0.-69\n"
      "02/1895                       1   25:01:01         3         0.69 "
      "\xDB\xDB\n"
      "05/1994                       1    0:00:30         1         0.23 "
      "\xDB\n"
      "03/1995                       1    0:02:00         9         2.07 "
      "\xDB\xDB\xDB\xDB\xDB\xDB\n"
      "05/1995                       2    0:11:00        18         4.14 "
      "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\n"
      "06/1995                       1    1:00:00         7         1.61 "
      "\xDB\xDB\xDB\xDB\xDB\n"
      "12/2068                       1   -1:01:01         0         0.00\n"
      "\n"
      "Jahr                     Anrufe      Dauer Einheiten           DM\n"
      "0000                          1    0:01:40        -3         0.-69\n"
      "1895                          1   25:01:01         3         0.69 "
      "\xDB\xDB\n"
      "1994                          1    0:00:30         1         0.23 "
      "\xDB\n"
      "1995                          4    1:13:00        34         7.82 "
      "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\n"
      "2068                          1   -1:01:01         0         0.00\n"
      "\n"
      "Gegenstelle              Anrufe      Dauer Einheiten           DM\n"
      "Beta                          2   26:01:01        10         2.30\n"
      "Alpha                         4   -0:59:21         9         2.07\n"
      "Beta                          2    0:11:40         9         2.07\n"
      "Beta                          1    0:02:00         9         2.07\n"
      "\n"
      "Zone                     Anrufe      Dauer Einheiten           DM\n"
      "Zone 0                        4   -0:59:21         9         2.07\n"
      "Zone 1                        3    0:13:40        18         4.14\n"
      "Zone 2                        2   26:01:01        10         2.30\n");
}

// The bars of months and years by the exact money, Mark and euros by their
// worth, whatever the units and the printed amounts: a month by the minute
// has a bar, one of units but no money none, and one a millionth above half
// the most a block more than half. The same in either currency.
TEST(Summary, TheBarsAreByMoney) {
  // One station is enough, as only the months and years are compared; each call keeps the default
  // place 0.
  const PhoneDirectory directory = directory_of({"Alpha"});
  const struct {
    CallDate date;
    std::int16_t units;
    Money money;
  } calls[] = {
      {{3, 9, 2001}, 0, Money(0, 2000000)},
      {{3, 10, 2001}, 50, Money()},
      {{3, 11, 2001}, 0, Money(1955830, 0)},  // one euro
      {{3, 12, 2001}, 0, Money(0, 1000001)},
      {{3, 1, 2002}, 0, Money(0, 2000000)},
  };
  Summary summary;
  for (const auto& c : calls) {
    PricedCall call;
    call.entry = directory.entries.data();
    call.date = c.date;
    call.seconds = 60;
    call.units = c.units;
    call.money = c.money;
    count_in_summary(summary, call);
  }
  // The amounts are those of the five months in date order, then of the two years. The bars are
  // not listed by currency, because they must not depend on it.
  const struct {
    Currency currency;
    const char* name;
    std::array<const char*, 7> amounts;
  } currencies[] = {
      {Currency::kDm,
       "DM",
       {"3.91", "0.00", "1.96", "1.96", "3.91", "7.82", "3.91"}},
      {Currency::kEur,
       "EUR",
       {"2.00", "0.00", "1.00", "1.00", "2.00", "4.00", "2.00"}},
  };
  for (const auto& c : currencies) {
    kalvor_test::Capture out;
    print_summary(out.file(), summary, directory, c.currency);
    const std::string text = out.text();
    // A row with its amount and its bar of `blocks`.
    const auto row = [&](const char* label, const char* calls,
                         const char* units, std::size_t amount, int blocks) {
      char line[80];
      // Each call lasts 60 seconds, and only the row of 2001 has four of them, so the first digit
      // of the calls is enough to choose the length.
      std::snprintf(line, sizeof line, "%-25s%6s %10s %9s %12s", label, calls,
                    calls[0] == '4' ? "0:04:00" : "0:01:00", units,
                    c.amounts[amount]);
      return std::string(line) + (blocks > 0 ? " " : "") +
             std::string(static_cast<std::size_t>(blocks), '\xDB') + "\n";
    };
    const auto head = [&](const char* first) {
      char line[80];
      std::snprintf(line, sizeof line, "\n%-25s%6s %10s %9s %12s\n", first,
                    "Anrufe", "Dauer", "Einheiten", c.name);
      return std::string(line);
    };
    // The most in a month is 2 euros. One euro is exactly half and has 6 of the 12 blocks; a
    // millionth more is rounded up to 7, though both print the same amount. The year 2001 adds up
    // to 4.000001 euros, so the 2 euros of 2002 come to just under 6 blocks and round up to 6.
    const std::string expected =
        head("Monat") + row("09/2001", "1", "0", 0, 12) +
        row("10/2001", "1", "50", 1, 0) + row("11/2001", "1", "0", 2, 6) +
        row("12/2001", "1", "0", 3, 7) + row("01/2002", "1", "0", 4, 12) +
        head("Jahr") + row("2001", "4", "50", 5, 12) +
        row("2002", "1", "0", 6, 6);
    // Cuts the text before the blank line that precedes the stations, keeping the line end of the
    // last year's row. Were that heading missing, the whole text would be compared and the check
    // would fail.
    EXPECT_EQ(text.substr(0, text.find("\nGegenstelle")), expected)
        << c.name << "\n"
        << text;
  }
}

// With the tariff of each call's day, equal money need not be equal units:
// most money first, then most units, then by name.
TEST(Summary, StationsOfEqualMoney) {
  // The names are in ascending order, as are their places, so Beta before Delta agrees with both;
  // Alpha comes after them because its equal money has fewer units, 12 against 23.
  const PhoneDirectory directory =
      directory_of({"Alpha", "Beta", "Delta", "Gamma", "Omega"});
  const struct {
    std::int16_t units;
    std::int64_t money;
  } stations[] = {
      {12, 12 * 230},  // Alpha: DM 2.76 in 1995
      {23, 23 * 120},  // Beta: DM 2.76 in 1996
      {23, 23 * 120},  // Delta: the same as Beta
      {1, 2770},       // Gamma: a tenth of a Pfennig more
      {0, 0},          // Omega: not called
  };
  Summary summary;
  for (std::size_t i = 0; i < std::size(stations); ++i) {
    // Omega is never counted, so its row has no calls and must not appear in the order.
    if (stations[i].units == 0) continue;
    PricedCall call;
    call.entry = directory.entries.data() + i;
    call.place = static_cast<std::int16_t>(i);
    call.date = {2, 1, 1996};
    call.units = stations[i].units;
    call.money = money_of_tenth_pfennigs(stations[i].money);
    count_in_summary(summary, call);
  }
  StationOrder order;
  // Stops the test when the count is wrong, since the elements beyond it are unset and the loop
  // below reads four.
  ASSERT_EQ(station_order(summary, directory, order), 4u);
  const std::int16_t expected[] = {3, 1, 2, 0};  // Gamma, Beta, Delta, Alpha
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(order[i], expected[i]) << i;
  }
}

// The heading "Monat" stands without rows, "Jahr" is missing as fewer than two years have calls,
// and "Gegenstelle" has no row for Alpha. The default summary has neither carriers nor unpriced
// calls, so those tables are missing too.
TEST(Summary, NoCallsLeavesTheZoneRows) {
  const PhoneDirectory directory = directory_of({"Alpha"});
  EXPECT_EQ(
      printed(Summary{}, directory),
      "\n"
      "Monat                    Anrufe      Dauer Einheiten           DM\n"
      "\n"
      "Gegenstelle              Anrufe      Dauer Einheiten           DM\n"
      "\n"
      "Zone                     Anrufe      Dauer Einheiten           DM\n"
      "Zone 0                        0    0:00:00         0         0.00\n"
      "Zone 1                        0    0:00:00         0         0.00\n"
      "Zone 2                        0    0:00:00         0         0.00\n");
}

TEST(Summary, EveryYearALogCanGiveHasItsOwnSlot) {
  // A read year is -9 to 99 before completion; an unread one stays 0.
  int previous = -1;
  // The years ascend and each slot must be greater than the one before, which shows both that the
  // slots differ and that they keep date order. The last, 2068, must still lie below
  // kSummaryYears, or its months would fall outside the array.
  for (int year : {0, 1891, 1895, 1899, 1969, 1999, 2000, 2068}) {
    const int slot = summary_year_slot(static_cast<std::int16_t>(year));
    EXPECT_GT(slot, previous) << year;
    EXPECT_LT(slot, static_cast<int>(kSummaryYears)) << year;
    previous = slot;
  }
  // The values next to both ends of each range, where an error of one would show, and a few far
  // from them.
  for (int year : {1, 1890, 1900, 1968, 2069, -1, 32767}) {
    EXPECT_EQ(summary_year_slot(static_cast<std::int16_t>(year)), -1) << year;
  }
}

}  // namespace
}  // namespace kalvor
