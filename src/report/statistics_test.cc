/*
 * Checks the counters and the printed lines of the unit statistics against dates, sums and text
 * written out by hand or formatted by snprintf. The date tests give fixed days and instants to
 * day_before and reset_statistics, the counting tests fill a UnitStatistics and read its fields,
 * and the printing tests collect the output in a Capture and compare its bytes. Cases that run in
 * a loop add their label or value to the expectation, so that a failure tells which one broke.
 */
#include "report/statistics.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "capture.h"
#include "common/calendar.h"
#include "gtest/gtest.h"
#include "test_util.h"

namespace kalvor {

// Lets a failed comparison show a date as 15.5.1995. It has to stand in the namespace of CallDate,
// not in the unnamed one, for GoogleTest to find it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const CallDate& d) {
  return out << d.day << "." << d.month << "." << d.year;
}

namespace {

using kalvor_test::Capture;

// Amounts are in tenths of a Pfennig: 7 units at 23 Pfennig are pf(1610), or 1.61 DM.
constexpr Money pf(std::int64_t tenths) {
  return money_of_tenth_pfennigs(tenths);
}

// Steps back within a month, over the end of a month and of a year, and through the leap year
// rule: 1996 and 2000 have a 29 February, while 2100, divisible by 100 but not by 400, has none.
TEST(DayBefore, CalendarDays) {
  const struct {
    CallDate date, before;
  } cases[] = {
      {{15, 5, 1995}, {14, 5, 1995}}, {{1, 6, 1995}, {31, 5, 1995}},
      {{1, 1, 1996}, {31, 12, 1995}}, {{1, 3, 1996}, {29, 2, 1996}},
      {{1, 3, 1995}, {28, 2, 1995}},  {{1, 3, 2000}, {29, 2, 2000}},
      {{1, 3, 2100}, {28, 2, 2100}},  {{1, 5, 2026}, {30, 4, 2026}},
  };
  for (const auto& c : cases) EXPECT_EQ(day_before(c.date), c.before) << c.date;
}

// Local noon of a day and the instants around the clock changes of 2026.
TEST(ResetStatistics, TodayAndYesterdayFromTheLocalClock) {
  // The expected days hold for Berlin's clock, so the zone must be set before reset_statistics
  // converts the instants: 1774823400 is already 30 March there but still 29 March in UTC.
  const kalvor_test::LocalZone berlin("Europe/Berlin");
  // Going back 86400 seconds would fail at both clock changes: from 00:30 on 30 March it reaches
  // 23:30 on 28 March, and from 23:30 on 25 October it reaches 00:30 of the same day.
  const struct {
    const char* label;
    std::int64_t now;
    CallDate today, yesterday;
  } cases[] = {
      {"ordinary day", 1779876000, {27, 5, 2026}, {26, 5, 2026}},
      // 30 March 00:30 CEST, after the 23-hour day.
      {"after the spring change", 1774823400, {30, 3, 2026}, {29, 3, 2026}},
      // 25 October 23:30 CET, the end of the 25-hour day.
      {"end of the autumn change", 1792967400, {25, 10, 2026}, {24, 10, 2026}},
      {"new year", 1798758000, {1, 1, 2027}, {31, 12, 2026}},
      {"leap day", 1709204400, {29, 2, 2024}, {28, 2, 2024}},
      {"after a leap day", 1709290800, {1, 3, 2024}, {29, 2, 2024}},
      // Past the 32 bits of a signed and of an unsigned count of seconds.
      {"new year 2050", 2524606200, {1, 1, 2050}, {31, 12, 2049}},
      {"in 2106", 4295070000, {8, 2, 2106}, {7, 2, 2106}},
      {"after the last day of February 2200",
       7263214200,
       {1, 3, 2200},
       {28, 2, 2200}},
  };
  for (const auto& c : cases) {
    UnitStatistics stats;
    // Set to values other than zero first, since a new object would meet the two expectations of
    // zero even if the reset cleared nothing.
    stats.total_units = 5;
    stats.range_active = 1;
    reset_statistics(stats, c.now);
    EXPECT_EQ(stats.today, c.today) << c.label;
    EXPECT_EQ(stats.yesterday, c.yesterday) << c.label;
    EXPECT_EQ(stats.total_units, 0) << c.label;
    EXPECT_EQ(stats.range_active, 0) << c.label;
  }
}

TEST(CountCall, CountersACallBelongsTo) {
  // Flags: m this month, t today, y yesterday, r in the range.
  const struct {
    const char* label;
    CallDate today;
    CallDate date;
    const char* counted;
  } cases[] = {
      {"today", {20, 5, 1995}, {20, 5, 1995}, "mtr"},
      {"yesterday", {20, 5, 1995}, {19, 5, 1995}, "my"},
      {"today's day of an earlier year", {20, 5, 1995}, {20, 5, 1994}, ""},
      {"end of the last month", {1, 6, 1995}, {31, 5, 1995}, "y"},
      {"end of the last year", {1, 1, 1996}, {31, 12, 1995}, "yr"},
      {"first day of the range", {1, 2, 1996}, {1, 12, 1995}, "r"},
      {"inside the range", {1, 2, 1996}, {10, 1, 1996}, "r"},
      {"before the range", {1, 2, 1996}, {30, 11, 1995}, ""},
      {"after the range", {1, 3, 1996}, {1, 2, 1996}, ""},
      {"month 13 lies between 1995 and 1996",
       {20, 5, 1995},
       {20, 13, 1995},
       "r"},
  };
  for (const auto& c : cases) {
    UnitStatistics stats;
    stats.today = c.today;
    stats.yesterday = day_before(c.today);
    // The range runs over the end of a year, so a comparison that looked at the month before the
    // year would fail: December 1995 must come before January 1996.
    set_date_range(stats, {1, 12, 1995}, {31, 1, 1996});
    // This case gets a range that ends on the day of the call, which shows that the last day is
    // included; "first day of the range" does the same for the other end.
    if (std::strcmp(c.label, "today") == 0) {
      set_date_range(stats, {1, 5, 1995}, {20, 5, 1995});
    }
    count_call(stats, c.date, 7, pf(1610));
    // Turns a letter into the expected counter: 7, the units of the one call, if the letter is in
    // `counted`, otherwise 0.
    const auto flag = [&](char f) { return std::strchr(c.counted, f) ? 7 : 0; };
    EXPECT_EQ(stats.total_units, 7) << c.label;
    // The sum over all months shows that the call went into one month alone, or into none for
    // month 13; the element itself is checked below.
    std::int64_t months = 0;
    for (std::int64_t m : stats.monthly_units) months += m;
    const bool known_month = c.date.month >= 1 && c.date.month <= 12;
    EXPECT_EQ(months, known_month ? 7 : 0) << c.label;
    if (known_month) {
      EXPECT_EQ(stats.monthly_units[c.date.month - 1], 7) << c.label;
    }
    EXPECT_EQ(stats.this_month_units, flag('m')) << c.label;
    EXPECT_EQ(stats.today_units, flag('t')) << c.label;
    EXPECT_EQ(stats.yesterday_units, flag('y')) << c.label;
    EXPECT_EQ(stats.range_units, flag('r')) << c.label;
  }
}

// Tenths of a Pfennig shown with two places: half a Pfennig away from zero,
// whatever the digit before it, in the report's lines and in the amounts of
// the CSV and the page alike.
TEST(Money, RoundedToThePfennigHalfAwayFromZero) {
  // The digit before the half is both even and odd, as rounding half to even would pass 615 but
  // turn 605 into 0.60 and 625 into 0.62. 999995 carries through every digit to 1000.00. Negative
  // amounts differ between the columns: put_money writes one sign in front, while the line prints
  // marks and Pfennigs as separate numbers.
  const struct {
    std::int64_t money;
    const char* amount;
    const char* line;
  } cases[] = {
      {605, "0.61", "     5 = DM    0.61\n"},  // 5 units at 12.1 Pfennig
      {615, "0.62", "     5 = DM    0.62\n"},
      {625, "0.63", "     5 = DM    0.63\n"},
      {5, "0.01", "     5 = DM    0.01\n"},
      {15, "0.02", "     5 = DM    0.02\n"},
      {604, "0.60", "     5 = DM    0.60\n"},
      {606, "0.61", "     5 = DM    0.61\n"},
      {4, "0.00", "     5 = DM    0.00\n"},
      {5687, "5.69", "     5 = DM    5.69\n"},  // 47 units at 12.1 Pfennig
      {999995, "1000.00", "     5 = DM 1000.00\n"},
      {-5, "-0.01", "     5 = DM    0.-1\n"},
      {-605, "-0.61", "     5 = DM    0.-61\n"},
      {-604, "-0.60", "     5 = DM    0.-60\n"},
  };
  for (const auto& c : cases) {
    char text[kMaxMoneyText];
    // put_money fills `text` while the arguments are evaluated, before the string copies from it.
    const std::string amount(text,
                             put_money(text, pf(c.money), Currency::kDm, 2));
    EXPECT_EQ(amount, c.amount) << c.money;
    Capture out;
    print_value_line(out.file(), 5, pf(c.money), Currency::kDm);
    EXPECT_EQ(out.text(), c.line) << c.money;
  }
}

TEST(CountCall, CountersAndMoneyHoldBeyondThirtyTwoBits) {
  UnitStatistics stats;
  set_last_call(stats, 9, pf(2070));
  // The second call must leave -3; adding would give 6.
  set_last_call(stats, -3, pf(-690));
  EXPECT_EQ(stats.last_call_units, -3);  // replaced, not added
  EXPECT_EQ(stats.last_call_money, pf(-690));
  // 70000 times 32767 is 2293690000, beyond the 2147483647 of a signed 32-bit counter; at 23
  // Pfennig a unit the money is 527548700.00 DM.
  for (int i = 0; i < 70000; ++i) {
    count_call(stats, {1, 1, 1995}, 32767, pf(32767 * 230));
  }
  EXPECT_EQ(stats.total_units, 2293690000);
  Capture out;
  print_value_line(out.file(), stats.total_units, stats.total_money,
                   Currency::kDm);
  // Both lines outgrow their columns. The widths are minimums, so no digit is lost and the amount
  // follows "DM" without a blank.
  print_value_line(out.file(), 100000000, pf(23000000000), Currency::kDm);
  EXPECT_EQ(out.text(),
            "2293690000 = DM527548700.00\n"
            "100000000 = DM23000000.00\n");
}

// The expected text is written out by hand, and the numbers of both calls fit the columns that
// print_call_line can fill from its digit tables.
TEST(PrintCallLine, Layout) {
  DirectoryEntry entry;
  std::strcpy(entry.name.data(), "Mailbox Nord");
  entry.zone = 1;
  Capture out;
  print_call_line(out.file(), entry, {12, 5, 1995}, {18, 30, 0}, {19, 5, 30},
                  18, pf(4140), Currency::kDm);
  // With its NUL this name fills the field of 30 bytes. It is longer than the 25 of the column, so
  // the date begins four places further right.
  std::strcpy(entry.name.data(), "Mailbox Nord Hamburg-Altona12");  // 29
  entry.zone = 2;
  print_call_line(out.file(), entry, {1, 12, 1995}, {7, 5, 0}, {8, 0, 0}, 100,
                  pf(23000), Currency::kDm);
  EXPECT_EQ(out.text(),
            "Mailbox Nord              12.05  18.30-19.05  Z:1  G:  18 = DM   "
            "4.14\n"
            "Mailbox Nord Hamburg-Altona12  1.12   7.05- 8.00  Z:2  G: 100 = "
            "DM  23.00\n");
}

// Written straight to a stream and through a buffer; a shorter name after a
// longer one leaves bytes of the longer after its NUL.
TEST(PrintCallLine, AsTheFormatPrintsIt) {
  // The values lie on both sides of each change in the number of digits, such as 9 and 10 or 9999
  // and 32767, and below zero, where the sign takes a place of its own.
  const std::int16_t values[] = {0,  1,   5,   9,    10,    42,
                                 99, 100, 999, 1000, 9999,  32767,
                                 -1, -5,  -10, -99,  -1000, -32768};
  DirectoryEntry entry;
  for (const bool buffered : {false, true}) {
    for (const char* name : {"", "Box", "Mailbox Nord Hamburg-Altona12", "Ab",
                             "\x84rger mit 26 Zeichen, lang"}) {
      std::strcpy(entry.name.data(), name);
      for (std::int16_t v : values) {
        entry.zone = v;
        // Gives some fields another number than `v`, 7 for 42 and -7 for 0, so that two fields in
        // the wrong order show up in the text.
        const std::int16_t w = static_cast<std::int16_t>(v / 3 - 7);
        Capture out;
        OutputBuffer buffer(out.file());
        const Output output = buffered ? Output(buffer, Encoding::kCodePage437)
                                       : Output(out.file());
        print_call_line(output, entry, {v, w, v}, {w, v, v}, {v, v, w}, v,
                        pf(v * 230), Currency::kDm);
        // What was written through the buffer must reach the stream before out.text() is read.
        flush_output(buffer);
        // 230 tenths a unit are whole Pfennigs, so nothing is rounded. Division and remainder both
        // keep the sign, as the printed line does: -1 unit gives 0 and -23.
        const long money = static_cast<long>(v) * 23;
        char expected[256];
        std::snprintf(expected, sizeof expected,
                      "%-25s %2d.%02d  %2d.%02d-%2d.%02d  Z:%1d  G:%4d = "
                      "DM%4ld.%02ld\n",
                      name, v, w, w, v, v, v, v, v, money / 100, money % 100);
        EXPECT_EQ(out.text(), expected) << v << ' ' << name;
      }
    }
  }
}

TEST(PrintReport, TheWholeReport) {
  // The counters are filled by hand rather than through count_call, so this test depends on the
  // printing alone, and the figures need not add up to a real run.
  UnitStatistics stats;
  stats.monthly_units[3] = 212;
  stats.monthly_units[4] = 1022;
  stats.total_units = 1234;
  stats.yesterday_units = 37;
  stats.today_units = 5;
  stats.last_call_units = 5;
  stats.this_month_units = 1022;
  set_date_range(stats, {1, 5, 1995}, {15, 5, 1995});
  stats.range_units = 800;
  // At 23 Pfennig a unit.
  for (std::size_t month = 0; month < 12; ++month) {
    // For April 212 units come to 48760 tenths, shown as 48.76.
    stats.monthly_money[month] = pf(stats.monthly_units[month] * 230);
  }
  stats.total_money = pf(1234 * 230);
  stats.yesterday_money = pf(37 * 230);
  stats.today_money = stats.last_call_money = pf(5 * 230);
  stats.this_month_money = pf(1022 * 230);
  stats.range_money = pf(800 * 230);
  Capture out;
  print_report(out.file(), stats, Currency::kDm);
  const std::string expected =
      "\n"
      "Einheiten im Januar         0 = DM    0.00\n"
      "Einheiten im Februar        0 = DM    0.00\n"
      "Einheiten im M\x84rz           0 = DM    0.00\n"
      "Einheiten im April        212 = DM   48.76\n"
      "Einheiten im Mai         1022 = DM  235.06\n"
      "Einheiten im Juni           0 = DM    0.00\n"
      "Einheiten im Juli           0 = DM    0.00\n"
      "Einheiten im August         0 = DM    0.00\n"
      "Einheiten im September      0 = DM    0.00\n"
      "Einheiten im Oktober        0 = DM    0.00\n"
      "Einheiten im November       0 = DM    0.00\n"
      "Einheiten im Dezember       0 = DM    0.00\n"
      "\n"
      "Einheiten total          1234 = DM  283.82\n"
      "\n"
      "Einheiten gestern          37 = DM    8.51\n"
      "Einheiten heute             5 = DM    1.15\n"
      "Einheiten last call         5 = DM    1.15\n"
      "\n"
      "Einheiten d. Monat       1022 = DM  235.06\n"
      "Vom  1.05.95-15.05.95     800 = DM  184.00\n";
  const std::string text = out.text();
  // The dump shows each byte of the text on failure, which helps with the umlaut in code page 437
  // and with blanks.
  EXPECT_EQ(text, expected) << kalvor_test::hex_dump(text);

  // Without a range the last line is left out; years print with 2 digits.
  stats.range_active = 0;
  Capture plain;
  print_report(plain.file(), stats, Currency::kDm);
  // The range line is the last one, so the report without it is the expected text up to "Vom".
  EXPECT_EQ(plain.text(), expected.substr(0, expected.rfind("Vom")));
  // set_date_range also switches the range on again, which the line above had turned off. The year
  // 2000 must print as "00", not as a single 0.
  set_date_range(stats, {31, 12, 1999}, {1, 1, 2000});
  Capture range;
  print_report(range.file(), stats, Currency::kDm);
  EXPECT_NE(range.text().find("Vom 31.12.99- 1.01.00  "), std::string::npos);
}

}  // namespace
}  // namespace kalvor
