#include "common/money.h"

#include <limits>
#include <string>

#include "gtest/gtest.h"

namespace kalvor {
namespace {

std::string shown(const Money& money, Currency currency, int places) {
  char text[kMaxMoneyText];
  return std::string(text, put_money(text, money, currency, places));
}

// Each part converted exactly at 1.95583 Mark to the euro, the sum rounded
// once, half away from zero.
TEST(Money, ShownInEitherCurrency) {
  const struct {
    const char* label;
    Money money;
    const char* dm2;
    const char* eur2;
    const char* dm6;
    const char* eur6;
  } cases[] = {
      {"euros alone", Money(0, 183744), "0.36", "0.18", "0.359372",
       "0.183744"},  // 0.183744 x 1.95583 = 0.35937...
      {"both", Money(2300000, 183744), "2.66", "1.36", "2.659372", "1.359715"},
      {"Mark alone", Money(2300000, 0), "2.30", "1.18", "2.300000",
       "1.175971"},  // 2.30 / 1.95583 = 1.17597...
      {"a millionth", Money(1, 0), "0.00", "0.00", "0.000001", "0.000001"},
      {"half a cent up", Money(0, 5000), "0.01", "0.01", "0.009779",
       "0.005000"},
      {"below half a cent", Money(0, 4999), "0.01", "0.00", "0.009777",
       "0.004999"},
      {"one euro", Money(0, 1000000), "1.96", "1.00", "1.955830", "1.000000"},
      {"one Mark", Money(1000000, 0), "1.00", "0.51", "1.000000", "0.511292"},
      {"a minus", Money(-2300000, -183744), "-2.66", "-1.36", "-2.659372",
       "-1.359715"},
      {"nothing", Money(), "0.00", "0.00", "0.000000", "0.000000"},
      {"a sum that cancels", Money(-1955830, 1000000), "0.00", "0.00",
       "0.000000", "0.000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown(c.money, Currency::kDm, 2), c.dm2) << c.label;
    EXPECT_EQ(shown(c.money, Currency::kEur, 2), c.eur2) << c.label;
    EXPECT_EQ(shown(c.money, Currency::kDm, 6), c.dm6) << c.label;
    EXPECT_EQ(shown(c.money, Currency::kEur, 6), c.eur6) << c.label;
  }
  EXPECT_EQ(shown(money_of_tenth_pfennigs(605), Currency::kDm, 3), "0.605");
  EXPECT_EQ(shown_amount(Money(0, 183744), Currency::kDm, 2), 36);
  const ShownMoney minus = shown_money(Money(-230000, 0), Currency::kDm);
  EXPECT_EQ(minus.mark, 0);
  EXPECT_EQ(minus.pfennig, -23);
}

TEST(Money, ComparedByWorth) {
  EXPECT_EQ(compare_money(Money(1955830, 0), Money(0, 1000000)), 0);
  EXPECT_GT(compare_money(Money(1955831, 0), Money(0, 1000000)), 0);
  EXPECT_LT(compare_money(Money(0, 999999), Money(1955830, 0)), 0);
  EXPECT_LT(compare_money(Money(-1, 0), Money()), 0);
  EXPECT_GT(compare_money(Money(5, 0), Money(4, 0)), 0);
  EXPECT_EQ(Money(1, 2) + Money(3, 4), Money(4, 6));
  // Held at the limits, not past them.
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(Money(kMost - 1, kLeast + 1) + Money(5, -5), Money(kMost, kLeast));
  EXPECT_EQ(shown(Money(kMost, 0), Currency::kDm, 2), "9223372036854.78");
  EXPECT_EQ(shown(Money(kLeast, 0), Currency::kDm, 6),
            "-9223372036854.775808");
  EXPECT_EQ(shown(Money(kMost, kMost), Currency::kEur, 2), "13939207276550.85");
}

// A bar's blocks: twelve times the share, rounded up, of worths exact to
// the millionth at 1.95583 Mark to the euro, where a product of doubles
// may fall a hair above a whole number.
TEST(Money, ShareRoundedUp) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  const struct {
    const char* label;
    Money part;
    Money whole;
    std::int64_t blocks;
  } cases[] = {
      {"the whole", Money(2300000, 0), Money(2300000, 0), 12},
      {"a Mark of two", Money(1000000, 0), Money(2000000, 0), 6},
      {"a millionth more", Money(1000001, 0), Money(2000000, 0), 7},
      {"a millionth of a lot", Money(1, 0), Money(kMost, 0), 1},
      {"one euro of two in Mark", Money(1955830, 0), Money(0, 2000000), 6},
      {"a millionth of a Mark more", Money(1955831, 0), Money(0, 2000000), 7},
      {"a euro against its Mark", Money(0, 1000000), Money(1955830, 0), 12},
      {"a millionth below", Money(0, 999999), Money(1955830, 0), 12},
      {"a twelfth in both", Money(1955830, 0), Money(0, 12000000), 1},
      {"a twelfth and a millionth", Money(1955830, 1), Money(0, 12000000), 2},
      {"of both currencies", Money(1955830, 1000000), Money(0, 6000000), 4},
      {"nothing", Money(), Money(2300000, 0), 0},
      {"less than nothing", Money(-2300000, 0), Money(2300000, 0), 0},
      {"a whole of nothing", Money(2300000, 0), Money(), 0},
      {"more than the whole", Money(kMost, kMost), Money(1, 0), 12},
      {"the most of both", Money(kMost, kMost), Money(kMost, kMost), 12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(share_rounded_up(c.part, c.whole, 12), c.blocks) << c.label;
  }
  EXPECT_EQ(share_rounded_up(Money(1, 0), Money(3, 0), 0), 0);
}

}  // namespace
}  // namespace kalvor
