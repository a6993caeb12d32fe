// The tariff file reader on any bytes: read after the built-in text, then
// once more as a second file, and the tables, errors and warnings it leaves.
// A file read without an error opens as the hint for a log knows a tariff
// file.
#include <array>
#include <cstdio>
#include <string_view>

#include "charging/tariff_file.h"
#include "common/calendar.h"
#include "fuzz_input.h"
#include "logscan/log_hint.h"

namespace {

using namespace kalvor;

// Whether `period` has days of the kind H: it names holidays of its own, or
// adds one to none.
bool has_holidays(const RatePeriod& period) {
  if (!period.holidays_none) return true;
  for (int i = 0; i < period.holiday_item_count; ++i) {
    if (period.holiday_items[i].add) return true;
  }
  return false;
}

void check_tables(const TariffTables& tables, bool tiled) {
  FUZZ_CHECK(tables.carrier_count >= 1 &&
             static_cast<std::size_t>(tables.carrier_count) <= kMaxCarriers);
  FUZZ_CHECK(tables.period_count >= 5 &&
             static_cast<std::size_t>(tables.period_count) <= kMaxPeriods);
  FUZZ_CHECK(tables.table_count >= 0 &&
             static_cast<std::size_t>(tables.table_count) <= kMaxTables);
  FUZZ_CHECK(tables.row_count >= 0 &&
             static_cast<std::size_t>(tables.row_count) <= kMaxRows);
  int defaults = 0;
  for (int i = 0; i < tables.carrier_count; ++i) {
    const TariffCarrier& carrier = tables.carriers[i];
    const std::string_view prefix = carrier.prefix.data();
    FUZZ_CHECK(carrier.id[0] != '\0' && carrier.id[kMaxCarrierId] == '\0');
    FUZZ_CHECK(prefix.empty() || (prefix.size() >= 3 && prefix.size() <= 8));
    FUZZ_CHECK(find_carrier(tables, carrier.id.data()) == i);
    if (prefix.empty()) ++defaults;
  }
  FUZZ_CHECK(defaults == 1);
  // The tables whose period has no day of the kind H, which they then need
  // not cover.
  std::array<bool, kMaxTables> without_holidays{};
  for (int i = 0; i < tables.period_count; ++i) {
    const RatePeriod& period = tables.periods[i];
    FUZZ_CHECK(period.carrier >= 0 && period.carrier < tables.carrier_count);
    FUZZ_CHECK(is_calendar_date(period.first_day));
    FUZZ_CHECK(period.first_day.year >= 1950 && period.first_day.year <= 2099);
    FUZZ_CHECK(period.table_count >= 0 && period.table_count <= 4);
    FUZZ_CHECK(period.first_table + period.table_count <= tables.table_count);
    for (int t = 0; t < period.table_count && !has_holidays(period); ++t) {
      without_holidays[period.first_table + t] = true;
    }
    FUZZ_CHECK(static_cast<std::size_t>(period.holiday_item_count) <=
               kMaxHolidayItems);
    for (std::size_t zone = 0; zone < kTariffZones; ++zone) {
      const std::int32_t t = period.table_of_zone[zone] - 1;
      if (t < 0) continue;
      FUZZ_CHECK(t >= period.first_table &&
                 t < period.first_table + period.table_count);
      FUZZ_CHECK((tables.tables[t].zones >> zone & 1) != 0);
    }
  }
  for (int i = 0; i < tables.table_count; ++i) {
    const RateTable& table = tables.tables[i];
    FUZZ_CHECK(table.zones != 0 && table.zones < 16);
    FUZZ_CHECK(table.first_row >= 0 && table.row_count >= 0 &&
               table.first_row + table.row_count <= tables.row_count);
    FUZZ_CHECK(static_cast<std::size_t>(table.row_count) <= kMaxRowsPerTable);
    FUZZ_CHECK(table.unit_price >= 0 && table.fee >= 0);
    if (table.billing == Billing::kMinutes) {
      FUZZ_CHECK(table.first_block >= 1 && table.first_block <= 3600);
      FUZZ_CHECK(table.next_block >= 1 && table.next_block <= 3600);
    }
    std::array<int, kDayKinds> covered{};
    for (int r = 0; r < table.row_count; ++r) {
      const RateRow& row = tables.rows[table.first_row + r];
      FUZZ_CHECK(row.days != 0);
      FUZZ_CHECK(row.start >= 0 && row.start < row.end &&
                 row.end <= kMinutesPerDay);
      for (std::size_t zone = 0; zone < kTariffZones; ++zone) {
        const std::int64_t cell = row.cells[zone];
        if ((table.zones >> zone & 1) == 0) {
          FUZZ_CHECK(cell == 0);
        } else if (table.billing == Billing::kUnits) {
          FUZZ_CHECK(cell >= 10 && cell <= 36000);
        } else {
          FUZZ_CHECK(cell >= 0);
        }
      }
      for (int kind = 0; kind < kDayKinds; ++kind) {
        if ((row.days >> kind & 1) != 0) covered[kind] += row.end - row.start;
      }
    }
    if (!tiled) continue;
    // The rows of a table read without a message do not overlap, so they
    // tile a day exactly when they add up to it and every minute has one.
    for (int kind = 0; kind < kDayKinds; ++kind) {
      if (kind == kHolidayKind && without_holidays[i]) continue;
      FUZZ_CHECK(covered[kind] == kMinutesPerDay);
      for (std::int16_t minute = 0; minute < kMinutesPerDay; minute += 7) {
        FUZZ_CHECK(find_row(tables, table, kind, minute) != nullptr);
      }
    }
  }
}

// The kept messages of one kind: the first 20 of `count`, in file and line
// order, warnings each of its own words.
void check_kept(const std::array<TariffMessage, TariffMessages::kShown>& shown,
                std::int32_t shown_count, std::int64_t count, bool warnings) {
  FUZZ_CHECK(count >= shown_count);
  FUZZ_CHECK(shown_count == (count < 20 ? count : 20));
  for (int i = 0; i < shown_count; ++i) {
    const TariffMessage& m = shown[i];
    FUZZ_CHECK(m.line >= 1 && m.column >= 1);
    FUZZ_CHECK(m.column <= static_cast<std::int32_t>(kMaxTariffLineLength) + 1);
    FUZZ_CHECK(m.text[0] != '\0' && m.text[kMaxMessageText - 1] == '\0');
    const std::string_view text = m.text.data();
    if (warnings) {
      FUZZ_CHECK(text.substr(0, 9) == "Warnung: " && text.back() == '?');
      FUZZ_CHECK(m.other_file.empty() && m.note.empty());
    }
    if (!m.note.empty()) FUZZ_CHECK(m.other_file == kBuiltinTariffName);
    if (i > 0) {
      const TariffMessage& before = shown[i - 1];
      FUZZ_CHECK(before.file_index < m.file_index ||
                 (before.file_index == m.file_index && before.line <= m.line));
    }
  }
}

void check_messages(const TariffMessages& messages) {
  check_kept(messages.shown, messages.shown_count, messages.count, false);
  check_kept(messages.warnings, messages.warnings_shown, messages.warning_count,
             true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static std::FILE* const null = std::fopen("/dev/null", "w");
  // One set of tables for every input, emptied: only what the counts say
  // is held.
  static TariffTables* const tables = new TariffTables;
  tables->carrier_count = 0;
  tables->period_count = 0;
  tables->table_count = 0;
  tables->row_count = 0;
  tables->files_read = 0;
  TariffMessages messages;
  FUZZ_CHECK(read_tariff_file(builtin_tariff_text(), kBuiltinTariffName,
                              *tables, messages));
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool clean = read_tariff_file(text, "a", *tables, messages);
  FUZZ_CHECK(clean == (messages.count == 0));
  // UTF-16 is one message, and nothing else of that file.
  const bool utf16 = text.substr(0, 2) == "\xFF\xFE" ||
                     text.substr(0, 2) == "\xFE\xFF" ||
                     (size >= 2 && (data[0] == 0 || data[1] == 0));
  if (utf16) {
    FUZZ_CHECK(messages.count == 1 && messages.warning_count == 0);
    FUZZ_CHECK(std::string_view(messages.shown[0].text.data()) ==
               "Datei in UTF-16: als UTF-8 speichern");
    FUZZ_CHECK(tables->carrier_count == 1 && tables->period_count == 5);
  }
  if (clean) FUZZ_CHECK(opens_as_tariff_file(text));
  const bool declares = tables->carrier_count > 1 || tables->period_count > 5;
  check_tables(*tables, clean);
  // Everything a clean file declares, declared again, is a fault.
  const bool again = read_tariff_file(text, "b", *tables, messages);
  if (clean) FUZZ_CHECK(again != declares);
  check_tables(*tables, clean);
  check_messages(messages);
  write_tariff_messages(messages, Output(null, Encoding::kUtf8));
  write_tariff_messages(messages, Output(null));
  return 0;
}
