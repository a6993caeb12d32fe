// The summary tables: every row has the same value columns.
#include "report/summary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kalvor {
namespace {

// The bar buffer in print_with_bars takes its size from this width.
constexpr std::int64_t kBarWidth = 12;  // blocks of the largest row
constexpr char kBlock = '\xDB';         // a full block in code page 437

constexpr std::array<const char*, 3> kZoneLabels = {"Zone 0", "Zone 1",
                                                    "Zone 2"};

// Adds all four counters together, so that a row made by adding up other rows agrees with them in
// calls, length, units and money alike.
void add(SummaryCounters& to, const SummaryCounters& from) {
  to.calls += from.calls;
  to.seconds += from.seconds;
  to.units += from.units;
  to.money += from.money;
}

// The widths 25, 6, 10, 9 and 12 are those of print_values, where the money takes 9 + 1 + 2 = 12
// columns; a change here needs the same change there.
void print_header(const Output& out, const char* first_word,
                  Currency currency) {
  print(out, "\n%-25s%6s %10s %9s %12s\n", first_word, "Anrufe", "Dauer",
        "Einheiten", currency_name(currency));
}

// The values of a row, without its line end.
void print_values(const Output& out, const char* label,
                  const SummaryCounters& counters, Currency currency) {
  const ShownMoney shown = shown_money(counters.money, currency);
  print(out, "%-25s%6lld %10s %9lld %9lld.%02lld", label,
        static_cast<long long>(counters.calls),
        call_length(counters.seconds).data(),
        static_cast<long long>(counters.units), shown.mark, shown.pfennig);
}

// The inverse of summary_year_slot, so the two must change together: slot 0 is year 0, slots 1 to
// 9 are 1891 to 1899, and slots from 10 on are 1969 and later. Slot 36 gives 1959 + 36 = 1995.
std::int16_t year_of_slot(std::size_t slot) {
  if (slot == 0) return 0;
  if (slot < 10) return static_cast<std::int16_t>(1890 + slot);
  return static_cast<std::int16_t>(1959 + slot);
}

// The table headed `first_word`: a row for each of `rows` with calls,
// labelled `label` of its index, with a bar of up to kBarWidth blocks by its
// money against the row with the most.
template <std::size_t N, typename Label>
void print_with_bars(const Output& out, const char* first_word,
                     const std::array<SummaryCounters, N>& rows,
                     Currency currency, Label label) {
  print_header(out, first_word, currency);
  Money largest;
  for (const SummaryCounters& row : rows) {
    // `largest` starts without money and only a greater amount replaces it, so rows of no or
    // negative money never become the measure of the bars.
    if (row.calls > 0 && compare_money(row.money, largest) > 0) {
      largest = row.money;
    }
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SummaryCounters& row = rows[i];
    // A skipped row still uses up its index, which `label` turns into the month or year, so the
    // rows that remain keep their right labels.
    if (row.calls == 0) continue;
    print_values(out, label(i).data(), row, currency);
    // Rounded up, so that every row with money shows a block.
    const std::int64_t blocks = share_rounded_up(row.money, largest, kBarWidth);
    // Without blocks the blank before the bar is left out too, and the line ends after the amount.
    // With DM 4.14 as the largest, DM 1.61 has 12 * 1.61 / 4.14 = 4.67 and so five blocks.
    if (blocks > 0) {
      // Room for the blank and a full bar, with no NUL, since write_text is given the length. It
      // suffices because `largest` is taken from the same rows, so that no share exceeds
      // kBarWidth.
      std::array<char, 1 + kBarWidth> bar;
      bar[0] = ' ';
      std::memset(bar.data() + 1, kBlock, static_cast<std::size_t>(blocks));
      write_text(out, bar.data(), static_cast<std::size_t>(1 + blocks));
    }
    write_text(out, "\n");
  }
}

void print_months(const Output& out, const Summary& summary,
                  Currency currency) {
  print_with_bars(out, "Monat", summary.months, currency, month_label);
  const YearRows years = year_rows(summary);
  // With calls in a single year the table would only add up the months above it. The slot of
  // unread years, labelled "0000", counts as a year here.
  if (years.count >= 2) {
    print_with_bars(out, "Jahr", years.rows, currency, year_label);
  }
}

void print_stations(const Output& out, const Summary& summary,
                    const PhoneDirectory& directory, Currency currency) {
  print_header(out, "Gegenstelle", currency);
  StationOrder order;
  const std::size_t called = station_order(summary, directory, order);
  for (std::size_t i = 0; i < called; ++i) {
    // The place indexes the directory and the counters alike, so `directory` must have the order
    // it had when the calls were counted.
    const auto place = static_cast<std::size_t>(order[i]);
    print_values(out, directory.entries[place].name.data(),
                 summary.stations[place], currency);
    write_text(out, "\n");
  }
}

void print_zones(const Output& out, const Summary& summary,
                 const PhoneDirectory& directory, Currency currency) {
  print_header(out, "Zone", currency);
  const std::array<SummaryCounters, 3> zones = zone_rows(summary, directory);
  // Every zone has its row, even without calls, unlike the months, years, stations and carriers.
  for (std::size_t zone = 0; zone < zones.size(); ++zone) {
    print_values(out, kZoneLabels[zone], zones[zone], currency);
    write_text(out, "\n");
  }
}

void print_carriers(const Output& out, const Summary& summary,
                    Currency currency) {
  print_header(out, "Anbieter", currency);
  CarrierOrder order;
  const std::size_t count = carrier_order(summary, order);
  for (std::size_t i = 0; i < count; ++i) {
    const auto carrier = static_cast<std::size_t>(order[i]);
    // The row shows the label, while carrier_order breaks ties by the id.
    print_values(out, summary.carrier_labels[carrier].data(),
                 summary.carriers[carrier], currency);
    write_text(out, "\n");
  }
}

// "Nicht berechnet": a row for each station and reason, the reason in place
// of units and money, then one for the rest beyond kShownUnpriced.
void print_unpriced(const Output& out, const UnpricedCalls& table) {
  // The first three columns are as wide as in the other tables; the reason comes last and is not
  // padded.
  print(out, "\n%-25s%6s %10s %s\n", "Nicht berechnet", "Anrufe", "Dauer",
        "Grund");
  for_each_shown_row(table, [&out](const UnpricedRow& row, bool rest) {
    print(out, "%-25s%6lld %10s", row.name.data(),
          static_cast<long long>(row.calls), call_length(row.seconds).data());
    // The rest has no reason, nor the blank before one.
    if (!rest) print(out, " %s", row.reason.data());
    write_text(out, "\n");
  });
}

// The first `count` of `rows` that have calls, by most money, then most
// units, then `name` of the row's index; returns how many.
template <std::size_t N, typename Name>
std::size_t order_by_money(const std::array<SummaryCounters, N>& rows,
                           std::size_t count,
                           std::array<std::int16_t, N>& order, Name name) {
  std::size_t called = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Gathers the indices at the front of `order`; what lies beyond the returned count is left
    // unset and must not be read. `count` may be at most N.
    if (rows[i].calls > 0) order[called++] = static_cast<std::int16_t>(i);
  }
  std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(called),
            [&](std::int16_t a, std::int16_t b) {
              const auto ia = static_cast<std::size_t>(a);
              const auto ib = static_cast<std::size_t>(b);
              const SummaryCounters& ca = rows[ia];
              const SummaryCounters& cb = rows[ib];
              const int money = compare_money(ca.money, cb.money);
              // A positive comparison means that `a` has more money and comes first; the same
              // direction holds for the units below, while names ascend.
              if (money != 0) return money > 0;
              if (ca.units != cb.units) return ca.units > cb.units;
              const int names = std::strcmp(name(ia), name(ib));
              if (names != 0) return names < 0;
              // Rows may agree in money, units and name, as two entries of one name can. std::sort
              // does not keep the order of equal elements, so the index settles it and the output
              // is the same on every run.
              return a < b;
            });
  return called;
}

}  // namespace

// The slots rise with the years, so the tables are in date order without sorting: 1891 has slot 1,
// 1899 slot 9, 1969 slot 10 and 2068 slot 109, the last of kSummaryYears.
int summary_year_slot(std::int16_t year) {
  if (year == 0) return 0;
  if (year >= 1891 && year <= 1899) return year - 1890;
  if (year >= 1969 && year <= 2068) return year - 1959;
  return -1;
}

bool has_month_counter(const CallDate& date) {
  return summary_year_slot(date.year) >= 0 && date.month >= 1 &&
         date.month <= 12;
}

// Each table has its own condition. A call dated in month 13 is missing from the months and years
// but still counts for its station, and through it for the zone, so the tables' sums can differ.
void count_in_summary(Summary& summary, const PricedCall& call) {
  const SummaryCounters one = {1, call.seconds, call.units, call.money};
  if (has_month_counter(call.date)) {
    const int slot = summary_year_slot(call.date.year);
    // Twelve counters for each slot, January first: May 1995 is 36 * 12 + 4 = 436, which
    // month_label turns back into month 436 % 12 + 1 = 5 and slot 436 / 12 = 36.
    add(summary.months[static_cast<std::size_t>(slot) * 12 +
                       static_cast<std::size_t>(call.date.month - 1)],
        one);
  }
  if (call.place >= 0 &&
      static_cast<std::size_t>(call.place) < summary.stations.size()) {
    add(summary.stations[static_cast<std::size_t>(call.place)], one);
  }
  // PricedCall has carrier 0 when there is no tariff file, so without the flag every such call
  // would gather in the first carrier.
  if (summary.by_carrier && call.carrier >= 0 &&
      static_cast<std::size_t>(call.carrier) < summary.carriers.size()) {
    add(summary.carriers[static_cast<std::size_t>(call.carrier)], one);
  }
}

std::array<char, 32> call_length(std::int64_t seconds) {
  // Negated as an unsigned number, since the smallest 64-bit value has no positive counterpart and
  // negating it signed would overflow. -3661 becomes 3661 and prints as "-1:01:01".
  const std::uint64_t magnitude = seconds < 0
                                      ? 0 - static_cast<std::uint64_t>(seconds)
                                      : static_cast<std::uint64_t>(seconds);
  std::array<char, 32> length;
  std::snprintf(length.data(), length.size(), "%s%llu:%02llu:%02llu",
                seconds < 0 ? "-" : "",
                static_cast<unsigned long long>(magnitude / 3600),
                static_cast<unsigned long long>(magnitude / 60 % 60),
                static_cast<unsigned long long>(magnitude % 60));
  return length;
}

std::array<char, 16> year_label(std::size_t slot) {
  std::array<char, 16> label;
  std::snprintf(label.data(), label.size(), "%04d", year_of_slot(slot));
  return label;
}

YearRows year_rows(const Summary& summary) {
  YearRows years;
  for (std::size_t i = 0; i < summary.months.size(); ++i) {
    // The twelve months of a slot lie side by side, so the index divided by 12 is the slot.
    add(years.rows[i / 12], summary.months[i]);
  }
  for (const SummaryCounters& year : years.rows) {
    if (year.calls > 0) ++years.count;
  }
  return years;
}

std::array<char, 16> month_label(std::size_t index) {
  std::array<char, 16> label;
  std::snprintf(label.data(), label.size(), "%02d/%04d",
                static_cast<int>(index % 12 + 1), year_of_slot(index / 12));
  return label;
}

std::size_t station_order(const Summary& summary,
                          const PhoneDirectory& directory,
                          StationOrder& order) {
  // Limits the count to 0 up to the capacity before the cast, where a negative one would turn into
  // a huge size and carry the loop past the array.
  const auto count = static_cast<std::size_t>(std::max<std::int16_t>(
      0, std::min<std::int16_t>(directory.count, PhoneDirectory::kCapacity)));
  return order_by_money(summary.stations, count, order, [&](std::size_t i) {
    return directory.entries[i].name.data();
  });
}

std::size_t carrier_order(const Summary& summary, CarrierOrder& order) {
  // All carrier slots are looked at, as those without calls drop out in order_by_money.
  return order_by_money(
      summary.carriers, summary.carriers.size(), order,
      [&](std::size_t i) { return summary.carrier_ids[i].data(); });
}

std::array<SummaryCounters, 3> zone_rows(const Summary& summary,
                                         const PhoneDirectory& directory) {
  std::array<SummaryCounters, 3> zones{};
  // Goes by the zone that the entry has now, not by the zone of each priced call. Stations whose
  // zone is not 0 to 2 are in no row.
  for (std::size_t place = 0; place < summary.stations.size(); ++place) {
    const std::int16_t zone = directory.entries[place].zone;
    if (zone >= 0 && zone <= 2) {
      add(zones[static_cast<std::size_t>(zone)], summary.stations[place]);
    }
  }
  return zones;
}

// Does not check its argument, which must be 0 to 2.
const char* zone_label(std::size_t zone) { return kZoneLabels[zone]; }

void print_summary(const Output& out, const Summary& summary,
                   const PhoneDirectory& directory, Currency currency) {
  print_months(out, summary, currency);
  print_stations(out, summary, directory, currency);
  print_zones(out, summary, directory, currency);
  if (summary.by_carrier) print_carriers(out, summary, currency);
  // The pointer is tested first, as it is nullptr when unpriced calls are not counted.
  if (summary.unpriced != nullptr && has_unpriced(*summary.unpriced)) {
    print_unpriced(out, *summary.unpriced);
  }
}

}  // namespace kalvor
