/*
 * Fills tables through count_unpriced and checks what unpriced_order and unpriced_rest make of
 * them. The cases go from order and merging, through the cutting of long names, to the limits on
 * shown rows and on pairs told apart. Each test allocates its table on the heap, as it is too big
 * to put on the stack lightly.
 */
#include "report/unpriced_calls.h"

#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace kalvor {
namespace {

// The rows in the table's order, "name|reason|calls|seconds".
std::vector<std::string> shown(const UnpricedCalls& table) {
  UnpricedOrder order;
  const std::size_t count = unpriced_order(table, order);
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < count; ++i) {
    const UnpricedRow& row = table.rows[static_cast<std::size_t>(order[i])];
    rows.push_back(std::string(row.name.data()) + "|" + row.reason.data() +
                   "|" + std::to_string(row.calls) + "|" +
                   std::to_string(row.seconds));
  }
  return rows;
}

TEST(UnpricedCalls, ByMostCallsThenNameThenReasonInByteOrder) {
  auto table = std::make_unique<UnpricedCalls>();
  EXPECT_FALSE(has_unpriced(*table));
  // Zeta comes first and again later, so its two calls must merge into one row of 30 seconds.
  const struct {
    const char* name;
    const char* reason;
    std::int64_t seconds;
  } calls[] = {
      {"Zeta", "kein Eintrag", 10},
      {"Alpha", "telezwo ohne city", 1},
      {"Alpha", "telezwo erst ab 01.01.1999", 2},
      {"Zeta", "kein Eintrag", 20},
      {"alpha", "kein Eintrag", 4},
      {"\x8E"
       "rger",
       "kein Eintrag", 8},
      {"Alpha", "kein Eintrag", 16},
  };
  for (const auto& c : calls) count_unpriced(*table, c.name, c.reason, c.seconds);
  EXPECT_TRUE(has_unpriced(*table));
  // Zeta leads by its two calls; the others have one each and go by bytes. "Alpha" precedes
  // "alpha" as 0x41 is below 0x61, and the name starting with 0x8E comes last only if bytes
  // compare as unsigned.
  EXPECT_EQ(shown(*table), (std::vector<std::string>{
                               "Zeta|kein Eintrag|2|30",
                               "Alpha|kein Eintrag|1|16",
                               "Alpha|telezwo erst ab 01.01.1999|1|2",
                               "Alpha|telezwo ohne city|1|1",
                               "alpha|kein Eintrag|1|4",
                               "\x8Erger|kein Eintrag|1|8",
                           }));
  UnpricedOrder order;
  const std::size_t count = unpriced_order(*table, order);
  // Six rows are far below kShownUnpriced and nothing was spilled, so the rest is zero.
  const UnpricedRest rest = unpriced_rest(*table, order, count);
  EXPECT_EQ(rest.rows, 0);
  EXPECT_EQ(rest.calls, 0);
}

// A name longer than its room is cut, and the cut names are one row.
TEST(UnpricedCalls, ANameIsCutToItsRoom) {
  auto table = std::make_unique<UnpricedCalls>();
  const std::string longer(kMaxUnpricedName + 5, 'x');
  count_unpriced(*table, longer, "kein Eintrag", 1);
  // This name fits its room exactly and is not cut, yet must find the row of the 55-character one:
  // 2 calls, 1 + 2 = 3 seconds.
  count_unpriced(*table, longer.substr(0, kMaxUnpricedName), "kein Eintrag",
                 2);
  EXPECT_EQ(shown(*table),
            (std::vector<std::string>{longer.substr(0, kMaxUnpricedName) +
                                      "|kein Eintrag|2|3"}));
}

// Beyond kShownUnpriced the rest; beyond the capacity the spill, a row for
// each of its calls.
TEST(UnpricedCalls, TheRestAndTheSpill) {
  auto table = std::make_unique<UnpricedCalls>();
  // Box 0 to Box 4095 take all the rows; Box 4096 and Box 4097 go to the spill.
  for (std::size_t i = 0; i < UnpricedCalls::kCapacity + 2; ++i) {
    count_unpriced(*table, "Box " + std::to_string(i), "kein Eintrag", 60);
  }
  // A full table still finds the pairs it holds, so this call raises Box 0 to two.
  count_unpriced(*table, "Box 0", "kein Eintrag", 60);
  // The name is known but not with this reason, which makes it a new pair and the third call in
  // the spill.
  count_unpriced(*table, "Box 1", "anders", 60);
  EXPECT_EQ(table->count, static_cast<std::int16_t>(UnpricedCalls::kCapacity));
  UnpricedOrder order;
  const std::size_t count = unpriced_order(*table, order);
  ASSERT_EQ(count, UnpricedCalls::kCapacity);
  // Box 0 is the only row with two calls, which puts it first and among the shown rows.
  EXPECT_STREQ(table->rows[static_cast<std::size_t>(order[0])].name.data(),
               "Box 0");
  const UnpricedRest rest = unpriced_rest(*table, order, count);
  const auto beyond =
      static_cast<std::int64_t>(UnpricedCalls::kCapacity - kShownUnpriced);
  // 4096 - 300 = 3796 rows are not shown, and the three spilled calls make 3799. Calls equal rows
  // here because each of those rows has a single call.
  EXPECT_EQ(rest.rows, beyond + 3);
  EXPECT_EQ(rest.calls, beyond + 3);
  EXPECT_EQ(rest.seconds, (beyond + 3) * 60);
  // The number is written out, so a change of kCapacity or kShownUnpriced needs a new text here.
  EXPECT_STREQ(unpriced_rest_label(rest.rows).data(), "... und 3799 weitere");
}

}  // namespace
}  // namespace kalvor
