// The calls that nothing priced: to a station missing from the directory, or
// without a tariff, counted by station and reason for the table "Nicht
// berechnet" of the summary and the page.
#ifndef KALVOR_REPORT_UNPRICED_CALLS_H_
#define KALVOR_REPORT_UNPRICED_CALLS_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kalvor {

// A name as a log gives it: at most the rest of an 80-byte line after
// Telemate's name column 30. A reason is the words in the parentheses of
// "Kein Tarif", at most a 16-byte carrier id and " erst ab dd.mm.yyyy".
inline constexpr std::size_t kMaxUnpricedName = 50;
inline constexpr std::size_t kMaxUnpricedReason = 39;

// The reason of a call to a station missing from the directory.
inline constexpr std::string_view kNoEntryReason = "kein Eintrag";

struct UnpricedRow {
  std::array<char, kMaxUnpricedName + 1> name{};  // code page 437, NUL
  std::array<char, kMaxUnpricedReason + 1> reason{};
  std::int64_t calls = 0;
  std::int64_t seconds = 0;
};

// A station and reason each, in the order first counted. Once kCapacity are
// told apart, the calls of any other are counted in `spill`, each call as one
// more row. Big (about 450 KB), and untouched beyond the rows in use: keep
// one in static storage.
struct UnpricedCalls {
  static constexpr std::size_t kCapacity = 4096;
  // Open addressing by a hash of name and reason: 1 + the row's index, or 0.
  static constexpr std::size_t kIndexSize = 2 * kCapacity;
  std::array<UnpricedRow, kCapacity> rows{};
  std::int16_t count = 0;
  std::array<std::int16_t, kIndexSize> index{};
  UnpricedRow spill;  // its calls are also the number of its rows
};

// The table shows at most this many rows, then one for the rest.
inline constexpr std::size_t kShownUnpriced = 300;

// Counts a call of `seconds` to the station `name` that `reason` left
// unpriced; each is cut to its room.
void count_unpriced(UnpricedCalls& table, std::string_view name,
                    std::string_view reason, std::int64_t seconds);

// Whether any call is counted.
bool has_unpriced(const UnpricedCalls& table);

// The rows as the table shows them: most calls first, then by name, then by
// reason, in byte order; returns how many there are.
using UnpricedOrder = std::array<std::int16_t, UnpricedCalls::kCapacity>;
std::size_t unpriced_order(const UnpricedCalls& table, UnpricedOrder& order);

// The rows of `order` (`count` of them) after the first kShownUnpriced, and
// the spill: how many rows, and their calls and seconds summed. All zero
// when every row is shown.
struct UnpricedRest {
  std::int64_t rows = 0;
  std::int64_t calls = 0;
  std::int64_t seconds = 0;
};
UnpricedRest unpriced_rest(const UnpricedCalls& table,
                           const UnpricedOrder& order, std::size_t count);

// "... und N weitere", NUL-terminated.
std::array<char, 40> unpriced_rest_label(std::int64_t rows);

// Has `visit(row, rest)` take each row as the table shows it, in the order of
// unpriced_order: at most kShownUnpriced with `rest` false, then, when there
// are more, one with `rest` true whose name is unpriced_rest_label's, whose
// reason is empty and whose calls and seconds are the rest's.
template <typename Visit>
void for_each_shown_row(const UnpricedCalls& table, Visit visit) {
  UnpricedOrder order;
  const std::size_t count = unpriced_order(table, order);
  for (std::size_t i = 0; i < count && i < kShownUnpriced; ++i) {
    visit(table.rows[static_cast<std::size_t>(order[i])], false);
  }
  const UnpricedRest rest = unpriced_rest(table, order, count);
  if (rest.rows == 0) return;
  UnpricedRow last;
  const std::array<char, 40> label = unpriced_rest_label(rest.rows);
  std::copy(label.begin(), label.end(), last.name.begin());
  last.calls = rest.calls;
  last.seconds = rest.seconds;
  visit(last, true);
}

}  // namespace kalvor

#endif  // KALVOR_REPORT_UNPRICED_CALLS_H_
