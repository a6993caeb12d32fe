/*
 * Tests the counting of calls and the wording of the hints apart from each other. The first test
 * passes single calls through count_tariff_use and reads both counters; the second sets the
 * counters by hand and compares the exact bytes that write_tariff_hints puts into a Capture. Only
 * the TariffUse struct links the two, so a wrong count and a wrong text fail in different tests.
 */
#include "report/tariff_use.h"

#include <string>

#include "capture.h"
#include "gtest/gtest.h"

namespace kalvor {
namespace {

constexpr std::int16_t kLast = 4;  // the index of the last built-in period

// Which calls each hint counts: by the tariff that priced them and the day
// they began on.
TEST(TariffUse, CountsTheCallsOfEachHint) {
  // Period -1 stands for the report's tariff. The dates lie on both sides of each bound:
  // 31.12.1995 counts 0 and 1.1.1996 counts 1, 31.3.1999 counts 0 and 1.4.1999 counts 1. The
  // impossible days of 1997 count nothing, so testing the year alone would not do.
  const struct {
    const char* label;
    CallDate date;
    std::int16_t period;
    std::int64_t report_tariff, last_builtin;
  } cases[] = {
      {"the last day of 1995", {31, 12, 1995}, -1, 0, 0},
      {"the first day of 1996", {1, 1, 1996}, -1, 1, 0},
      {"2002", {15, 6, 2002}, -1, 1, 0},
      {"no calendar day: 31 February", {31, 2, 1997}, -1, 0, 0},
      {"no calendar day: month 13", {1, 13, 1997}, -1, 0, 0},
      {"a year never read", {0, 0, 0}, -1, 0, 0},
      {"a year of -9", {1, 1, 1891}, -1, 0, 0},
      {"the last period's last day before April", {31, 3, 1999}, kLast, 0, 0},
      {"the last period from April 1999", {1, 4, 1999}, kLast, 0, 1},
      {"the last period in 2002", {15, 6, 2002}, kLast, 0, 1},
      {"another period in 2002", {15, 6, 2002}, 5, 0, 0},
      {"an earlier period", {1, 4, 1999}, 3, 0, 0},
  };
  for (const auto& c : cases) {
    // A new counter for each case keeps the expected values at 0 or 1.
    TariffUse use;
    use.last_builtin_period = kLast;
    PricedCall call;
    call.date = c.date;
    call.period = c.period;
    count_tariff_use(use, call);
    EXPECT_EQ(use.report_tariff_from_1996, c.report_tariff) << c.label;
    EXPECT_EQ(use.last_builtin_after, c.last_builtin) << c.label;
  }
  // Without the tables no period is the last built-in one.
  TariffUse use;
  PricedCall call;
  call.date = {1, 4, 1999};
  // Index 0 is a real period, but last_builtin_period is still its default -1, so the call must
  // not match although its day would count.
  call.period = 0;
  count_tariff_use(use, call);
  EXPECT_EQ(use.last_builtin_after, 0);
}

TEST(TariffUse, HintsByTheOptionsAndTheirCounts) {
  const std::string report_tariff =
      " ab 1996 nach dem Tarif bis 1995 berechnet (23 Pfennig je Einheit); "
      "--dated rechnet jede nach dem Tarif ihres Tages\n";
  const std::string last_builtin =
      " ab 01.04.1999 nach den Preisen von Januar 1999 berechnet; "
      "sp\x84tere Preise mit --tariff DATEI\n";
  // tariff_named decides which counter is reported: 12 and 7 without it give only the line for 12,
  // 5 and 1 with it only the line for 1. The noun is singular for 1 alone, and dots group the
  // digits by threes.
  const struct {
    const char* label;
    std::int64_t report_tariff, last_builtin;
    bool tariff_named;
    std::string hints;
  } cases[] = {
      {"none", 0, 0, false, ""},
      {"none named", 0, 0, true, ""},
      {"one call", 1, 0, false, "Hinweis: 1 Verbindung" + report_tariff},
      {"twelve", 12, 7, false, "Hinweis: 12 Verbindungen" + report_tariff},
      {"999", 999, 0, false, "Hinweis: 999 Verbindungen" + report_tariff},
      {"a thousand", 1000, 0, false,
       "Hinweis: 1.000 Verbindungen" + report_tariff},
      {"named: one", 5, 1, true, "Hinweis: 1 Verbindung" + last_builtin},
      {"named: three", 0, 3, true, "Hinweis: 3 Verbindungen" + last_builtin},
      {"named: a million", 0, 1234567, true,
       "Hinweis: 1.234.567 Verbindungen" + last_builtin},
  };
  for (const auto& c : cases) {
    TariffUse use;
    use.report_tariff_from_1996 = c.report_tariff;
    use.last_builtin_after = c.last_builtin;
    kalvor_test::Capture out;
    write_tariff_hints(out.file(), use, c.tariff_named);
    EXPECT_EQ(out.text(), c.hints) << c.label;
  }
}

}  // namespace
}  // namespace kalvor
