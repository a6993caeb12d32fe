// Comparing the carriers: the sums as the calls come, the tables at the end.
#include "report/comparison.h"

#include <algorithm>
#include <cstring>

#include "report/summary.h"

namespace kalvor {
namespace {

// `money` is passed apart from the call because the rows add different things: the priced row adds
// the call's full price, a carrier's row only the difference from it.
void add_call(ComparedCounters& to, const PricedCall& call,
              const Money& money) {
  ++to.calls;
  to.seconds += call.seconds;
  to.money += money;
}

// Whether a station's difference is below zero: a saving.
bool saves(const Money& difference) {
  return compare_money(difference, Money()) < 0;
}

}  // namespace

CheapestCarrier compare_call(Comparison& comparison, const PricedCall& call) {
  CheapestCarrier cheapest{call.carrier, call.money};
  // A call turned away here leaves before any sum is touched, so the priced row, the cheapest
  // total and the stations all cover the same calls. The place is used below as an index into the
  // station arrays, and the entry supplies the tariff zone, so both must hold from here on.
  if (!has_month_counter(call.date) || call.entry == nullptr ||
      call.place < 0 ||
      static_cast<std::size_t>(call.place) >= PhoneDirectory::kCapacity) {
    return cheapest;
  }
  const auto place = static_cast<std::size_t>(call.place);
  add_call(comparison.priced, call, call.money);
  // Indexed by the same place as the directory's entries; print_comparison reads the name, this
  // sum and the differences with one index, so the directory must not be reordered between the
  // first call and the tables.
  comparison.station_priced[place] += call.money;
  const TariffTables* tables = comparison.tables;
  if (tables != nullptr && is_dated_call(call.date, call.start, call.end)) {
    // A negative count is raised to zero before the cast, as it would otherwise become a huge
    // unsigned number; the upper bound keeps `i` inside the arrays of carriers.
    const auto count =
        std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int16_t>(
                                  tables->carrier_count, 0)),
                              kComparedCarriers);
    for (std::size_t i = 0; i < count; ++i) {
      const auto carrier = static_cast<std::int16_t>(i);
      Money money = call.money;
      // The call's own carrier at the price that the report shows.
      if (carrier != call.carrier) {
        const Charge charge = price_call(
            call.date, call.start, call.end, call.zone, call.entry->tariff_zone,
            carrier, comparison.tariff, comparison.memo);
        // A carrier without a price for this call gets neither a count nor a difference. With
        // calls priced at 1.00 and 2.00 DM and a carrier that takes only the first, for 0.80, its
        // row holds one call and -0.20, and compared_money gives 3.00 - 0.20 = 2.80.
        if (charge.unpriced != NoTariff::kNone) continue;
        money = charge.money;
      }
      const Money difference = money - call.money;
      add_call(comparison.carriers[i], call, difference);
      comparison.station_differences[place][i] += difference;
      // Strictly less, so that an equal price replaces neither the call's own carrier nor one
      // found earlier in the loop.
      if (compare_money(money, cheapest.money) < 0) {
        cheapest = {carrier, money};
      }
    }
  }
  // Reached by every call counted in the priced row, also when no other carrier was tried; the
  // call's own price is then added. That keeps the last row of the table comparable with the
  // first.
  comparison.cheapest += cheapest.money;
  return cheapest;
}

// `carrier` is used as an index without a test, so it must be one of the tables' carriers. The
// pointer leads into the tables; nothing is copied.
const char* carrier_label(const TariffTables& tables, std::int16_t carrier) {
  const TariffCarrier& declared =
      tables.carriers[static_cast<std::size_t>(carrier)];
  return declared.name[0] != '\0' ? declared.name.data() : declared.id.data();
}

Money compared_money(const Comparison& comparison, std::int16_t carrier) {
  return comparison.priced.money +
         comparison.carriers[static_cast<std::size_t>(carrier)].money;
}

std::size_t compared_order(const Comparison& comparison, ComparedOrder& order) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < comparison.carriers.size(); ++i) {
    // A carrier that took no call has a difference of zero and would otherwise be ranked as if it
    // cost the same as priced. Only the first `count` places of `order` are written.
    if (comparison.carriers[i].calls > 0) {
      order[count++] = static_cast<std::int16_t>(i);
    }
  }
  // Sorting by the difference gives the order by money, since compared_money adds the same priced
  // sum to each row. The places go in by rising index, and the stable sort keeps that order
  // between equals.
  std::stable_sort(
      order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count),
      [&](std::int16_t a, std::int16_t b) {
        return compare_money(
                   comparison.carriers[static_cast<std::size_t>(a)].money,
                   comparison.carriers[static_cast<std::size_t>(b)].money) < 0;
      });
  return count;
}

std::size_t station_savings(const Comparison& comparison,
                            const PhoneDirectory& directory,
                            SavingOrder& order) {
  const auto stations = static_cast<std::size_t>(
      std::clamp<std::int16_t>(directory.count, 0, PhoneDirectory::kCapacity));
  std::size_t count = 0;
  for (std::size_t place = 0; place < stations; ++place) {
    const auto& differences = comparison.station_differences[place];
    // The size of the array, which is no valid index, stands for "no saving found yet"; a station
    // that still has it after the loop is left out.
    std::size_t best = differences.size();
    for (std::size_t i = 0; i < differences.size(); ++i) {
      if (!saves(differences[i])) continue;
      // Strictly less keeps the earlier carrier between equal savings: with -0.02 at carriers 1
      // and 2, carrier 1 stays.
      if (best == differences.size() ||
          compare_money(differences[i], differences[best]) < 0) {
        best = i;
      }
    }
    if (best == differences.size()) continue;
    order[count++] = {static_cast<std::int16_t>(place),
                      static_cast<std::int16_t>(best)};
  }
  // The directory is sorted by name, so its order decides between equals.
  std::stable_sort(
      order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count),
      [&](const StationSaving& a, const StationSaving& b) {
        const auto& differences = comparison.station_differences;
        return compare_money(differences[static_cast<std::size_t>(a.place)]
                                        [static_cast<std::size_t>(a.carrier)],
                             differences[static_cast<std::size_t>(b.place)]
                                        [static_cast<std::size_t>(b.carrier)]) <
               0;
      });
  return count;
}

std::array<char, kMaxMoneyText + 2> money_text(const Money& money,
                                               Currency currency) {
  std::array<char, kMaxMoneyText + 2> text{};
  *put_money(text.data(), money, currency, 2) = '\0';
  return text;
}

std::array<char, kMaxMoneyText + 2> difference_text(const Money& difference,
                                                    Currency currency) {
  // The two bytes beyond kMaxMoneyText leave room for the plus sign and the closing zero.
  std::array<char, kMaxMoneyText + 2> text{};
  char* p = text.data();
  // The sign is decided on the amount as rounded for display, not on the exact one: 4999
  // millionths of a Mark show as "0.00" without a plus, 5000 as "+0.01". The minus comes from
  // put_money.
  if (shown_amount(difference, currency, 2) > 0) *p++ = '+';
  *put_money(p, difference, currency, 2) = '\0';
  return text;
}

void print_comparison(const Output& out, const Comparison& comparison,
                      const PhoneDirectory& directory, Currency currency) {
  const ComparedCounters& priced = comparison.priced;
  if (priced.calls == 0) {
    write_text(out, "\nVergleich: keine berechnete Verbindung\n");
    return;
  }
  print(out, "\n%-25s%6s %10s %12s %11s\n", "Vergleich", "Anrufe", "Dauer",
        currency_name(currency), "Differenz");
  print(out, "%-25s%6lld %10s %12s\n", kAsPricedLabel,
        static_cast<long long>(priced.calls),
        call_length(priced.seconds).data(),
        money_text(priced.money, currency).data());
  ComparedOrder order;
  const std::size_t carriers = compared_order(comparison, order);
  for (std::size_t i = 0; i < carriers; ++i) {
    // A row is listed only if its carrier has counted calls, which compare_call does only with
    // tables set, so `comparison.tables` can be dereferenced here and in the table of stations.
    const ComparedCounters& row =
        comparison.carriers[static_cast<std::size_t>(order[i])];
    print(out, "%-25s%6lld %10s %12s %11s\n",
          carrier_label(*comparison.tables, order[i]),
          static_cast<long long>(row.calls), call_length(row.seconds).data(),
          money_text(compared_money(comparison, order[i]), currency).data(),
          difference_text(row.money, currency).data());
  }
  print(out, "%-25s%6lld %10s %12s %11s\n", kEachCheapestLabel,
        static_cast<long long>(priced.calls),
        call_length(priced.seconds).data(),
        money_text(comparison.cheapest, currency).data(),
        difference_text(comparison.cheapest - priced.money, currency).data());

  SavingOrder savings;
  const std::size_t stations = station_savings(comparison, directory, savings);
  if (stations == 0) {
    // The literal is split after \x81 because the "be" that follows are hexadecimal digits and
    // would be read as part of the escape. The same holds for the heading below.
    write_text(out,
               "\nKeine Gegenstelle w\x84re \x81"
               "ber einen anderen Anbieter g\x81nstiger.\n");
    return;
  }
  print(out, "\n%-25s %10s  %-20s %10s %9s\n", "Gegenstelle", "berechnet",
        "g\x81nstiger \x81"
        "ber",
        currency_name(currency), "Differenz");
  for (std::size_t i = 0; i < stations; ++i) {
    const auto place = static_cast<std::size_t>(savings[i].place);
    const Money& as_priced = comparison.station_priced[place];
    const Money& difference =
        comparison.station_differences[place][static_cast<std::size_t>(
            savings[i].carrier)];
    // The precision in %-20.20s cuts a longer carrier label to 20 characters, so that the money
    // columns stay in line.
    print(out, "%-25s %10s  %-20.20s %10s %9s\n",
          directory.entries[place].name.data(),
          money_text(as_priced, currency).data(),
          carrier_label(*comparison.tables, savings[i].carrier),
          money_text(as_priced + difference, currency).data(),
          difference_text(difference, currency).data());
  }
}

}  // namespace kalvor
