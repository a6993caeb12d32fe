// The comparison's amounts and orders: a difference rounded from the exact
// sum with its sign, Mark and euros by their worth, and equal money in the
// order declared.
#include "report/comparison.h"

#include <cstring>
#include <memory>

#include "gtest/gtest.h"

namespace kalvor {
namespace {

TEST(Comparison, ADifferenceHasItsSignOrIsZero) {
  const struct {
    Money difference;  // millionths of a Mark and of a euro
    Currency currency;
    const char* shown;
  } cases[] = {
      {Money(2900000, 0), Currency::kDm, "+2.90"},
      {Money(-7300000, 0), Currency::kDm, "-7.30"},
      {Money(), Currency::kDm, "0.00"},
      {Money(4999, 0), Currency::kDm, "0.00"},
      {Money(-4999, 0), Currency::kDm, "0.00"},
      {Money(5000, 0), Currency::kDm, "+0.01"},
      {Money(-5000, 0), Currency::kDm, "-0.01"},
      // 0.051129 EUR is 0.0999996 DM: 0.10 DM less it is below a Pfennig.
      {Money(-100000, 51129), Currency::kDm, "0.00"},
      {Money(-100000, 51129), Currency::kEur, "0.00"},
      // 1 DM less 0.50 EUR (0.977915 DM) is 0.02 DM, 0.011 EUR.
      {Money(1000000, -500000), Currency::kDm, "+0.02"},
      {Money(1000000, -500000), Currency::kEur, "+0.01"},
      {Money(-1000000, 500000), Currency::kEur, "-0.01"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(difference_text(c.difference, c.currency).data(), c.shown)
        << c.difference.dm << " DM " << c.difference.eur << " EUR";
  }
  EXPECT_STREQ(money_text(Money(2715000, 0), Currency::kDm).data(), "2.72");
  EXPECT_STREQ(money_text(Money(0, 0), Currency::kEur).data(), "0.00");
}

// The carriers by money, equal money in the order declared; the stations by
// saving, equal savings by name, each with its lowest carrier, the one
// declared first between equals, and none without a saving.
TEST(Comparison, OrdersOfCarriersAndStations) {
  auto comparison = std::make_unique<Comparison>();
  Comparison& c = *comparison;
  // Carrier 3 carried nothing and has no row.
  c.carriers[0] = {2, 60, Money(100000, 0)};
  c.carriers[1] = {1, 30, Money(-51129, 0)};
  c.carriers[2] = {1, 30, Money(0, -26142)};  // -0.0511291 DM: lower
  c.carriers[4] = {2, 60, Money(100000, 0)};
  ComparedOrder order;
  ASSERT_EQ(compared_order(c, order), 4u);
  EXPECT_EQ(order[0], 2);
  EXPECT_EQ(order[1], 1);
  EXPECT_EQ(order[2], 0);
  EXPECT_EQ(order[3], 4);

  PhoneDirectory directory;
  directory.count = 4;
  const char* const names[] = {"Aachen", "Bonn", "Celle", "Dresden"};
  for (std::size_t i = 0; i < 4; ++i) {
    std::strcpy(directory.entries[i].name.data(), names[i]);
  }
  // Aachen and Celle save as much, Aachen through carrier 1 or 2 alike;
  // Bonn saves more; Dresden's carriers are dearer or as priced.
  c.station_differences[0][1] = Money(-20000, 0);
  c.station_differences[0][2] = Money(-20000, 0);
  c.station_differences[1][0] = Money(-30000, 0);
  c.station_differences[1][3] = Money(-10000, 0);
  c.station_differences[2][4] = Money(-20000, 0);
  c.station_differences[3][0] = Money(10000, 0);
  SavingOrder savings;
  ASSERT_EQ(station_savings(c, directory, savings), 3u);
  EXPECT_EQ(savings[0].place, 1);
  EXPECT_EQ(savings[0].carrier, 0);
  EXPECT_EQ(savings[1].place, 0);
  EXPECT_EQ(savings[1].carrier, 1);
  EXPECT_EQ(savings[2].place, 2);
  EXPECT_EQ(savings[2].carrier, 4);
}

}  // namespace
}  // namespace kalvor
