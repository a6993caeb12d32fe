// An amount of money in Deutsche Mark and in euros, kept apart, and how it
// is shown in one of the two: the other converted exactly at the fixed rate
// of 1.95583 Mark to the euro, and only the result rounded.
#ifndef KALVOR_COMMON_MONEY_H_
#define KALVOR_COMMON_MONEY_H_

#include <cstddef>
#include <cstdint>
#include <limits>

namespace kalvor {

// a + b, or the limit of 64 bits that it would pass.
constexpr std::int64_t saturated_sum(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

// a - b, or the limit of 64 bits that it would pass.
constexpr std::int64_t saturated_difference(std::int64_t a, std::int64_t b) {
  std::int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

// Each part in millionths of its currency.
struct Money {
  constexpr Money() = default;
  // Explicit, so that no count of units or of tenths of a Pfennig becomes an
  // amount unawares.
  constexpr explicit Money(std::int64_t mark, std::int64_t euro)
      : dm(mark), eur(euro) {}

  std::int64_t dm = 0;
  std::int64_t eur = 0;

  // Held at the limits of 64 bits rather than past them, which no real log
  // reaches but prices of a tariff file far beyond any paid could.
  Money& operator+=(const Money& other) {
    dm = saturated_sum(dm, other.dm);
    eur = saturated_sum(eur, other.eur);
    return *this;
  }
  friend Money operator+(Money a, const Money& b) { return a += b; }
  // Each part apart, so that what one currency takes from another stays
  // exact.
  friend Money operator-(const Money& a, const Money& b) {
    return Money(saturated_difference(a.dm, b.dm),
                 saturated_difference(a.eur, b.eur));
  }
  friend bool operator==(const Money&, const Money&) = default;
};

inline constexpr std::int64_t kMillionthsPerTenthPfennig = 1000;

// An amount of the report's tariffs, which are whole tenths of a Pfennig.
constexpr Money money_of_tenth_pfennigs(std::int64_t tenths) {
  return Money(tenths * kMillionthsPerTenthPfennig, 0);
}

enum class Currency : std::int16_t { kDm = 0, kEur = 1 };

// The amount in the shown currency, rounded half away from zero to
// `places` decimals (0 to 6): 2 gives Pfennig or cents.
std::int64_t shown_amount(const Money& money, Currency currency, int places);

// -1, 0 or 1 as `a` is worth less than, as much as or more than `b`.
int compare_money(const Money& a, const Money& b);

// `parts` times the worth of `part` against that of `whole`, rounded up,
// exactly: the blocks of a bar of `parts` for `part` where `whole` fills it,
// the same in either currency. 0 when either is worth nothing or less; at
// most `parts` (0 or more).
std::int64_t share_rounded_up(const Money& part, const Money& whole,
                              std::int64_t parts);

// Writes the amount in the shown currency as a decimal with `places`
// decimals (1 to 6), rounded half away from zero, a minus sign before a
// negative one. Returns the end; at most kMaxMoneyText bytes.
char* put_money(char* out, const Money& money, Currency currency, int places);
inline constexpr std::size_t kMaxMoneyText = 32;

// What a line with two decimals shows: the amount rounded to the Pfennig or
// cent, then the whole Mark or euros and the rest, both of truncating integer
// division (so -23 Pfennig show as 0 and -23).
struct ShownMoney {
  long long mark;
  long long pfennig;
};
ShownMoney shown_money(const Money& money, Currency currency);

// "DM" or "EUR".
const char* currency_name(Currency currency);

}  // namespace kalvor

#endif  // KALVOR_COMMON_MONEY_H_
