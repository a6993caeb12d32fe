// The hints on the tariff that priced the calls.
#include "report/tariff_use.h"

#include <array>

#include "common/calendar.h"
#include "common/text.h"

namespace kalvor {
namespace {

// Writes "1 Verbindung" or "N Verbindungen", N with a '.' between groups of
// three digits.
void write_calls(const Output& out, std::int64_t calls) {
  // 19 digits, six dots and a sign are the most a 64-bit number takes, so 32 is enough. The length
  // comes from the returned end, so no NUL is needed.
  std::array<char, 32> text;
  char* const end = put_grouped(text.data(), calls);
  write_text(out, text.data(), static_cast<std::size_t>(end - text.data()));
  write_text(out, calls == 1 ? " Verbindung" : " Verbindungen");
}

}  // namespace

void count_tariff_use(TariffUse& use, const PricedCall& call) {
  // A negative period means the report's tariff. A call raises at most one of the two counters,
  // and a date that is not in the calendar is not counted in this branch.
  if (call.period < 0) {
    if (call.date.year >= 1996 && is_calendar_date(call.date)) {
      ++use.report_tariff_from_1996;
    }
  } else if (call.period == use.last_builtin_period &&
             date_key(call.date) >= date_key(kAfterLastBuiltinPeriod)) {
    ++use.last_builtin_after;
  }
}

void write_tariff_hints(const Output& out, const TariffUse& use,
                        bool tariff_named) {
  // `tariff_named` picks which hint is possible, so at most one is written, and none when its
  // counter is 0.
  if (!tariff_named && use.report_tariff_from_1996 > 0) {
    write_text(out, "Hinweis: ");
    write_calls(out, use.report_tariff_from_1996);
    write_text(out,
               " ab 1996 nach dem Tarif bis 1995 berechnet (23 Pfennig je "
               "Einheit); --dated rechnet jede nach dem Tarif ihres Tages\n");
  }
  if (tariff_named && use.last_builtin_after > 0) {
    write_text(out, "Hinweis: ");
    write_calls(out, use.last_builtin_after);
    // The escape \x84 is the "ä" of code page 437; it ends before the "t", which is no hexadecimal
    // digit.
    write_text(out,
               " ab 01.04.1999 nach den Preisen von Januar 1999 berechnet; "
               "sp\x84tere Preise mit --tariff DATEI\n");
  }
}

}  // namespace kalvor
