// Counting the unpriced calls by station and reason.
#include "report/unpriced_calls.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kalvor {
namespace {

constexpr std::size_t kIndexMask = UnpricedCalls::kIndexSize - 1;
// Masking a hash equals taking it modulo the size only for a power of two.
static_assert((UnpricedCalls::kIndexSize & kIndexMask) == 0);
// The index stores 1 + row as int16_t, so kCapacity itself must fit.
static_assert(UnpricedCalls::kCapacity <= 32767);

// FNV-1a over the name, a NUL and the reason.
std::size_t row_hash(std::string_view name, std::string_view reason) {
  std::uint32_t hash = 2166136261u;
  const auto mix = [&hash](std::string_view text) {
    for (const char c : text) {
      // The cast keeps bytes above 127 from being sign-extended into the high bits where char is
      // signed.
      hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    // This is the step for a NUL byte, as a xor with 0 changes nothing. It keeps "ab" with "c"
    // apart from "a" with "bc".
    hash = hash * 16777619u;
  };
  mix(name);
  mix(reason);
  return hash;
}

template <std::size_t N>
void put_cut(std::array<char, N>& field, std::string_view text) {
  const std::size_t length = std::min(text.size(), N - 1);
  std::memcpy(field.data(), text.data(), length);
  field[length] = '\0';
}

}  // namespace

// Probes linearly from the pair's hash until it meets the pair or an empty slot. No row is removed
// here, so an empty slot proves the pair new, and it is also where the new row's index goes.
void count_unpriced(UnpricedCalls& table, std::string_view name,
                    std::string_view reason, std::int64_t seconds) {
  // As the rows keep them: cut to their room and at a NUL.
  name = name.substr(0, std::min(name.find('\0'), kMaxUnpricedName));
  reason = reason.substr(0, std::min(reason.find('\0'), kMaxUnpricedReason));
  std::size_t slot = row_hash(name, reason) & kIndexMask;
  UnpricedRow* row = nullptr;
  // The loop ends because at most 4096 of the 8192 slots are ever filled.
  while (table.index[slot] != 0) {
    UnpricedRow& candidate =
        table.rows[static_cast<std::size_t>(table.index[slot] - 1)];
    // Each stored text is read up to its NUL. Had the arguments kept an embedded NUL, they would
    // match no row, and each such call would take a new one.
    if (name == candidate.name.data() && reason == candidate.reason.data()) {
      row = &candidate;
      break;
    }
    slot = (slot + 1) & kIndexMask;
  }
  if (row == nullptr) {
    // The index stays as it is here, so a pair that came too late goes to the spill on every later
    // call, while pairs with a row go on being counted there.
    if (static_cast<std::size_t>(table.count) == UnpricedCalls::kCapacity) {
      row = &table.spill;
    } else {
      row = &table.rows[static_cast<std::size_t>(table.count++)];
      // The count is already raised: the first pair takes row 0 and stores 1, leaving 0 to mean
      // empty.
      table.index[slot] = table.count;
      *row = UnpricedRow{};
      put_cut(row->name, name);
      put_cut(row->reason, reason);
    }
  }
  ++row->calls;
  row->seconds += seconds;
}

// The spill needs no look, since it is used only once all the rows are taken.
bool has_unpriced(const UnpricedCalls& table) { return table.count > 0; }

std::size_t unpriced_order(const UnpricedCalls& table, UnpricedOrder& order) {
  const auto count = static_cast<std::size_t>(table.count);
  for (std::size_t i = 0; i < count; ++i) {
    order[i] = static_cast<std::int16_t>(i);
  }
  // Sorts indices, not rows, because table.index refers to the rows by position. No two rows share
  // both name and reason, so the order is total and does not depend on the sort being stable.
  std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count),
            [&table](std::int16_t a, std::int16_t b) {
              const UnpricedRow& ra = table.rows[static_cast<std::size_t>(a)];
              const UnpricedRow& rb = table.rows[static_cast<std::size_t>(b)];
              if (ra.calls != rb.calls) return ra.calls > rb.calls;
              const int names = std::strcmp(ra.name.data(), rb.name.data());
              if (names != 0) return names < 0;
              return std::strcmp(ra.reason.data(), rb.reason.data()) < 0;
            });
  return count;
}

UnpricedRest unpriced_rest(const UnpricedCalls& table,
                           const UnpricedOrder& order, std::size_t count) {
  UnpricedRest rest{table.spill.calls, table.spill.calls, table.spill.seconds};
  for (std::size_t i = kShownUnpriced; i < count; ++i) {
    const UnpricedRow& row = table.rows[static_cast<std::size_t>(order[i])];
    ++rest.rows;
    rest.calls += row.calls;
    rest.seconds += row.seconds;
  }
  return rest;
}

std::array<char, 40> unpriced_rest_label(std::int64_t rows) {
  std::array<char, 40> label;
  // The longest positive count has 19 digits, which with the 16 other characters and the NUL makes
  // 36 bytes, within the 40.
  std::snprintf(label.data(), label.size(), "... und %lld weitere",
                static_cast<long long>(rows));
  return label;
}

}  // namespace kalvor
