// Counting priced calls and printing them, in code page 437.
#include "report/statistics.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/calendar.h"
#include "common/platform.h"
#include "common/text.h"

namespace kalvor {
namespace {

// Keeps a run's counters of units and money and prints them. reset_statistics must come first, as
// it fixes today and yesterday, then set_date_range if a range is wanted, because the reset
// switches the range off. count_call adds each call to the counters its date belongs to, while
// set_last_call only replaces the last call's values. print_report reads all of this through
// print_value_line. print_call_line touches no counter: it writes one call, either by copying
// digits from tables or through print, and both ways must give the same bytes.
constexpr std::array<const char*, 12> kMonthNames = {
    "Januar", "Februar", "M\x84rz",   "April",   "Mai",      "Juni",
    "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// The quick way in print_call_line spells out this same layout, so a change here must be made
// there too.
constexpr const char* kCallLineFormat =
    "%-25s %2d.%02d  %2d.%02d-%2d.%02d  Z:%1d  G:%4lld = %s%4lld.%02lld\n";

// "%2d" of 0 to 99, and two blanks after them, for 0 written as "%4d".
constexpr std::array<char, 202> kBlankPadded = [] {
  std::array<char, 202> digits{};
  for (std::size_t i = 0; i < kTwoDigits.size(); ++i) {
    // Only the tens place of 0 to 9 becomes a blank, which is an even offset below 20: 7 at offset
    // 14 reads " 7", while 10 at offset 20 stays "10".
    digits[i] = i % 2 == 0 && i < 20 ? ' ' : kTwoDigits[i];
  }
  // Pair 100, behind the last number, is what put4 copies when there are no hundreds.
  digits[200] = digits[201] = ' ';
  return digits;
}();
constexpr int kTwoBlanks = 100;

// Write 0 to 99 as "%2d" (`pad` ' ') or "%02d" (`pad` '0') writes it, and 0
// to 9999 as "%4d" does: each two digits copied from a table, which is
// chosen by the value, so that no branch depends on it.
char* put2(char* out, int value, char pad) {
  // The value is not checked here and must lie in 0 to 99; print_call_line tests its numbers
  // before it comes this way.
  const char* digits = pad == ' ' ? kBlankPadded.data() : kTwoDigits.data();
  std::memcpy(out, digits + 2 * value, 2);
  return out + 2;
}
char* put4(char* out, int value) {
  // Split into two pairs, of which the lower keeps its leading zero only behind a pair that is not
  // blank: 7 gives "  " and " 7", 105 gives " 1" and "05", 1005 gives "10" and "05".
  const int high = value / 100;
  const bool small = high == 0;
  std::memcpy(out, kBlankPadded.data() + 2 * (small ? kTwoBlanks : high), 2);
  const char* low = small ? kBlankPadded.data() : kTwoDigits.data();
  std::memcpy(out + 2, low + 2 * (value % 100), 2);
  return out + 4;
}

bool within(int value, int limit) { return value >= 0 && value <= limit; }

// Writes `name` as "%-25s" writes it and returns the end. All 30 bytes of the
// field are written, those from its NUL on as blanks; what follows the end is
// overwritten by the caller.
char* put_padded_name(char* out, const std::array<char, 30>& name) {
#if defined(__SSE2__)
  // Two blocks of 16 bytes cover the 30 of the field by overlapping at bytes 14 and 15, so nothing
  // beyond the field is read or written.
  constexpr std::size_t kTail = 30 - 16;  // where the second 16 bytes begin
  const __m128i head =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(name.data()));
  const __m128i tail =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(name.data() + kTail));
  const __m128i zero = _mm_setzero_si128();
  // Bit i is set where byte i is NUL; the tail's mask moves up by 14 to its true place. The lowest
  // set bit is the length, and a name without a NUL counts as 30.
  const unsigned nuls =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(head, zero))) |
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(tail, zero)))
          << kTail;
  const std::size_t length =
      nuls != 0 ? static_cast<std::size_t>(std::countr_zero(nuls))
                : name.size();
  const __m128i size = _mm_set1_epi8(static_cast<char>(length));
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i places =
      _mm_set_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const auto padded = [&](__m128i bytes, std::size_t from) {
    // A byte is kept where its index in the field is below the length, otherwise a blank replaces
    // it: of "Box" the indexes 0 to 2 stay, and 3 to 29 turn blank, whatever stood behind the NUL.
    const __m128i kept = _mm_cmplt_epi8(
        _mm_add_epi8(places, _mm_set1_epi8(static_cast<char>(from))), size);
    return _mm_or_si128(_mm_and_si128(kept, bytes),
                        _mm_andnot_si128(kept, blank));
  };
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), padded(head, 0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kTail),
                   padded(tail, kTail));
#else
  const std::size_t length = strnlen(name.data(), name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    out[i] = i < length ? name[i] : ' ';
  }
#endif
  // A longer name is not cut, as with "%-25s": 28 bytes end at 28 and push the rest of the line to
  // the right.
  return out + (length < 25 ? 25 : length);
}

}  // namespace

// `month` must be 1 to 12, as the index is not checked.
const char* month_name(int month) {
  return kMonthNames[static_cast<std::size_t>(month - 1)];
}

// The range's two dates outlive the reset, but with range_active back at 0 they match no call
// until set_date_range is called. Yesterday is derived from the date, not from `now` less 86400
// seconds, which can miss the day when the clocks change.
void reset_statistics(UnitStatistics& stats, std::int64_t now) {
  const CallDate range_from = stats.range_from;
  const CallDate range_to = stats.range_to;
  stats = UnitStatistics{};
  stats.range_from = range_from;
  stats.range_to = range_to;
  stats.today = local_date(now);
  stats.yesterday = day_before(stats.today);
}

// Tests widths, not the calendar: day 0 or month 99 still passes.
bool is_usual_call(const PricedCall& call) {
  const auto in = [](std::int64_t value, std::int64_t low, std::int64_t high) {
    return value >= low && value <= high;
  };
  return in(call.date.year, 1000, 9999) && in(call.date.month, 0, 99) &&
         in(call.date.day, 0, 99) && in(call.start.hour, 0, 99) &&
         in(call.start.minute, 0, 99) && in(call.start.second, 0, 99) &&
         in(call.end.hour, 0, 99) && in(call.end.minute, 0, 99) &&
         in(call.end.second, 0, 99) && in(call.seconds, 0, 99999) &&
         in(call.zone, 0, 9) && in(call.units, 0, 9999);
}

// The order of the days is not checked; with `from` after `to` no call falls in the range.
void set_date_range(UnitStatistics& stats, const CallDate& from,
                    const CallDate& to) {
  stats.range_from = from;
  stats.range_to = to;
  stats.range_active = 1;
}

std::int16_t compare_dates(const CallDate& a, const CallDate& b) {
  const std::int32_t ka = date_key(a);
  const std::int32_t kb = date_key(b);
  return static_cast<std::int16_t>(ka < kb ? -1 : (ka > kb ? 1 : 0));
}

bool in_date_range(const UnitStatistics& stats, const CallDate& date) {
  return stats.range_active == 1 &&
         compare_dates(stats.range_from, date) <= 0 &&
         compare_dates(stats.range_to, date) >= 0;
}

void count_call(UnitStatistics& stats, const CallDate& date, std::int64_t units,
                const Money& money) {
  // The year plays no part here, so May 1994 and May 1995 add up in element 4. A call in month 13
  // is left out but still enters the totals, which can then exceed the sum of the months.
  if (date.month >= 1 && date.month <= 12) {
    const auto month = static_cast<std::size_t>(date.month - 1);
    stats.monthly_units[month] += units;
    stats.monthly_money[month] += money;
  }
  stats.total_units += units;
  stats.total_money += money;
  if (date.month == stats.today.month && date.year == stats.today.year) {
    stats.this_month_units += units;
    stats.this_month_money += money;
    if (date.day == stats.today.day) {
      stats.today_units += units;
      stats.today_money += money;
    }
  }
  // Tested apart from this month, since yesterday may belong to the month before: when today is 1
  // June 1995, a call of 31 May counts for yesterday but not for this month.
  if (compare_dates(date, stats.yesterday) == 0) {
    stats.yesterday_units += units;
    stats.yesterday_money += money;
  }
  if (in_date_range(stats, date)) {
    stats.range_units += units;
    stats.range_money += money;
  }
}

void set_last_call(UnitStatistics& stats, std::int64_t units,
                   const Money& money) {
  stats.last_call_units = units;
  stats.last_call_money = money;
}

void print_call_line(const Output& out, const DirectoryEntry& entry,
                     const CallDate& date, const CallTime& start,
                     const CallTime& end, std::int64_t units,
                     const Money& money, Currency currency) {
  const ShownMoney shown = shown_money(money, currency);
  // put2, put4 and the single zone digit can write only numbers that fit their columns, so
  // anything else goes through print, as does a negative amount, whose Pfennigs are below zero.
  // The year is not tested because the line does not show it.
  if (kPlainPaths || currency != Currency::kDm ||
      !(within(date.day, 99) && within(date.month, 99) &&
        within(start.hour, 99) && within(start.minute, 99) &&
        within(end.hour, 99) && within(end.minute, 99) &&
        within(entry.zone, 9) && units >= 0 && units <= 9999 &&
        shown.mark >= 0 && shown.mark <= 9999 && shown.pfennig >= 0 &&
        shown.pfennig <= 99)) {
    print(out, kCallLineFormat, entry.name.data(), date.day, date.month,
          start.hour, start.minute, end.hour, end.minute, entry.zone,
          static_cast<long long>(units), currency_name(currency), shown.mark,
          shown.pfennig);
    return;
  }
  // The same line for the values of every real call, written straight into
  // the output's buffer where it takes the bytes as they stand, since it is
  // printed for every call.
  constexpr std::size_t kLongestLine = 128;
  // Enough for any line built here: up to 30 bytes of name and 45 for the rest, the newline
  // included.
  std::array<char, kLongestLine> local;
  char* const line = [&] {
    char* room = out.encoding == Encoding::kCodePage437
                     ? reserve_bytes(out, kLongestLine)
                     : nullptr;
    return room != nullptr ? room : local.data();
  }();
  char* p = put_padded_name(line, entry.name);
  *p++ = ' ';
  p = put2(p, date.day, ' ');
  *p++ = '.';
  p = put2(p, date.month, '0');
  *p++ = ' ';
  *p++ = ' ';
  p = put2(p, start.hour, ' ');
  *p++ = '.';
  p = put2(p, start.minute, '0');
  *p++ = '-';
  p = put2(p, end.hour, ' ');
  *p++ = '.';
  p = put2(p, end.minute, '0');
  std::memcpy(p, "  Z:", 4);
  p[4] = static_cast<char>('0' + entry.zone);
  std::memcpy(p + 5, "  G:", 4);
  p = put4(p + 9, static_cast<int>(units));
  std::memcpy(p, " = DM", 5);
  p = put4(p + 5, static_cast<int>(shown.mark));
  *p++ = '.';
  p = put2(p, static_cast<int>(shown.pfennig), '0');
  *p++ = '\n';
  const auto length = static_cast<std::size_t>(p - line);
  // A line built in `local` still has to go through write_text; one built in the reserved room is
  // already in place, and just its real length is committed.
  if (line == local.data()) {
    write_text(out, line, length);
  } else {
    commit_bytes(out, length);
  }
}

void print_value_line(const Output& out, std::int64_t units, const Money& money,
                      Currency currency) {
  const ShownMoney shown = shown_money(money, currency);
  // Marks and Pfennigs are printed as two numbers, so the sign of a small negative amount lands
  // behind the point: -605 tenths of a Pfennig give "0.-61".
  print(out, "%6lld = %s%5lld.%02lld\n", static_cast<long long>(units),
        currency_name(currency), shown.mark, shown.pfennig);
}

void print_report(const Output& out, const UnitStatistics& stats,
                  Currency currency) {
  write_text(out, "\n");
  for (std::size_t month = 0; month < kMonthNames.size(); ++month) {
    // Thirteen characters and a name padded to ten make 23, the width of the labels below, so the
    // values line up. The umlaut of March is one byte in code page 437 and is padded as one.
    print(out, "Einheiten im %-10s", kMonthNames[month]);
    print_value_line(out, stats.monthly_units[month],
                     stats.monthly_money[month], currency);
  }
  write_text(out, "\n");
  write_text(out, "Einheiten total        ");
  print_value_line(out, stats.total_units, stats.total_money, currency);
  write_text(out, "\n");
  write_text(out, "Einheiten gestern      ");
  print_value_line(out, stats.yesterday_units, stats.yesterday_money, currency);
  write_text(out, "Einheiten heute        ");
  print_value_line(out, stats.today_units, stats.today_money, currency);
  write_text(out, "Einheiten last call    ");
  print_value_line(out, stats.last_call_units, stats.last_call_money, currency);
  write_text(out, "\n");
  write_text(out, "Einheiten d. Monat     ");
  print_value_line(out, stats.this_month_units, stats.this_month_money,
                   currency);
  if (stats.range_active == 1) {
    const CallDate& from = stats.range_from;
    const CallDate& to = stats.range_to;
    print(out, "Vom %2d.%02d.%02d-%2d.%02d.%02d  ", from.day, from.month,
          from.year % 100, to.day, to.month, to.year % 100);
    print_value_line(out, stats.range_units, stats.range_money, currency);
  }
}

}  // namespace kalvor
