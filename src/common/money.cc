// Showing an amount of two currencies in one of them.
#include "common/money.h"

#include "common/text.h"

namespace kalvor {
namespace {

// Wide enough for a 64-bit amount times the rate's digits.
__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 WideMagnitude;

// 1 DM = 100000 / 195583 EUR: the worth of `money` in hundred-thousandths of
// a millionth of a Mark, exact.
constexpr std::int64_t kDmDigits = 100000;
constexpr std::int64_t kEurInDmDigits = 195583;

Wide worth(const Money& money) {
  return static_cast<Wide>(money.dm) * kDmDigits +
         static_cast<Wide>(money.eur) * kEurInDmDigits;
}

// `magnitude` / `divisor`, the half rounded up.
template <typename Unsigned>
Unsigned rounded_quotient(Unsigned magnitude, Unsigned divisor) {
  const Unsigned rest = magnitude % divisor;
  return magnitude / divisor + (rest >= divisor - rest ? 1 : 0);
}

// The amount rounded half away from zero: its magnitude and whether it is
// below zero.
struct Rounded {
  std::uint64_t magnitude;
  bool negative;
};

Rounded rounded(const Money& money, Currency currency, int places) {
  const std::int64_t scale = power_of_ten(6 - places);
  // The usual case, Mark alone, in 64 bits.
  if (money.eur == 0 && currency == Currency::kDm) {
    const bool negative = money.dm < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(money.dm)
                 : static_cast<std::uint64_t>(money.dm);
    return {rounded_quotient<std::uint64_t>(magnitude,
                                            static_cast<std::uint64_t>(scale)),
            negative};
  }
  const Wide value = worth(money);
  const bool negative = value < 0;
  const WideMagnitude magnitude = negative
                                      ? 0 - static_cast<WideMagnitude>(value)
                                      : static_cast<WideMagnitude>(value);
  const std::int64_t per_unit =
      currency == Currency::kDm ? kDmDigits : kEurInDmDigits;
  const WideMagnitude divisor =
      static_cast<WideMagnitude>(per_unit) * static_cast<WideMagnitude>(scale);
  return {static_cast<std::uint64_t>(rounded_quotient(magnitude, divisor)),
          negative};
}

std::int64_t signed_amount(const Rounded& amount) {
  return amount.negative ? static_cast<std::int64_t>(0 - amount.magnitude)
                         : static_cast<std::int64_t>(amount.magnitude);
}

}  // namespace

std::int64_t shown_amount(const Money& money, Currency currency, int places) {
  return signed_amount(rounded(money, currency, places));
}

int compare_money(const Money& a, const Money& b) {
  if (a.eur == 0 && b.eur == 0) return (a.dm > b.dm) - (a.dm < b.dm);
  const Wide wa = worth(a);
  const Wide wb = worth(b);
  return (wa > wb) - (wa < wb);
}

std::int64_t share_rounded_up(const Money& part, const Money& whole,
                              std::int64_t parts) {
  const Wide numerator = worth(part);
  const Wide denominator = worth(whole);
  if (numerator <= 0 || denominator <= 0 || parts <= 0) return 0;
  if (numerator >= denominator) return parts;
  // Below 2^81 each, times a count of blocks.
  const Wide share = (numerator * parts + denominator - 1) / denominator;
  return static_cast<std::int64_t>(share);
}

char* put_money(char* out, const Money& money, Currency currency, int places) {
  const Rounded amount = rounded(money, currency, places);
  const auto scale = static_cast<std::uint64_t>(power_of_ten(places));
  if (amount.negative && amount.magnitude != 0) *out++ = '-';
  out = put_decimal(out, static_cast<std::int64_t>(amount.magnitude / scale));
  *out++ = '.';
  return put_decimal(out, static_cast<std::int64_t>(amount.magnitude % scale),
                     places);
}

ShownMoney shown_money(const Money& money, Currency currency) {
  const std::int64_t cents = shown_amount(money, currency, 2);
  return {cents / 100, cents % 100};
}

const char* currency_name(Currency currency) {
  return currency == Currency::kEur ? "EUR" : "DM";
}

}  // namespace kalvor
