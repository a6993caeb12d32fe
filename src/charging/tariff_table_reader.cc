// A table of a tariff file: its line, its rows and the checks at its end.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "charging/tariff_lexer.h"
#include "charging/tariff_reader.h"
#include "charging/tariff_tables.h"

namespace kalvor {
namespace {

// Reads a table line and its rows into the reader's open table, and adds that table to the tariff
// tables when it ends. read_table closes the table before it and fills a fresh record with zones,
// billing and options; read_row checks one row against that record and the rows already stored.
// Rows are written past tables.row_count, so they stay provisional until close_table has looked
// for gaps and moves the count; the rows of a table that is not used are overwritten by the next
// one. close_table also writes to the reader's period, so it has to run while that is still the
// table's own.
void read_zones(Reader& reader, Line& line, const Token& token) {
  OpenTable& table = reader.table;
  OpenPeriod& period = reader.period;
  std::uint8_t zones = 0;
  std::array<std::uint8_t, kTariffZones> order{};
  std::int32_t count = 0;
  bool ok = !token.quoted;
  for_each_item(token, ',', [&](const Item& item) {
    std::size_t zone = 0;
    while (zone < kTariffZones && !same_word(item.text, kZoneKeywords[zone])) {
      ++zone;
    }
    const std::string_view name =
        zone < kTariffZones ? kZoneKeywords[zone] : std::string_view{};
    if (item.text.empty()) {
      fault_at(line, item.column,
               "Zone erwartet (city, region50, region200, fern)");
    } else if (zone == kTariffZones) {
      fault_at(line, item.column, "unbekannte Zone '%.*s'",
               as_int(item.text.size()), item.text.data());
    } else if ((zones >> zone & 1) != 0) {
      fault_at(line, item.column, "Zone %.*s zweimal genannt",
               as_int(name.size()), name.data());
    } else {
      // A zone that an earlier table of the period has is a fault, yet it is counted all the same.
      // zone_count then still fits the columns of the rows below, which would otherwise draw
      // messages of their own.
      if (period.open && period.zone_lines[zone] > 0) {
        fault_at(line, item.column, "Zone %.*s schon in Zeile %d",
                 as_int(name.size()), name.data(), period.zone_lines[zone]);
      }
      zones = static_cast<std::uint8_t>(zones | 1 << zone);
      // "fern,city" gives order {3, 0} and zones 0x09: the bits tell which zones the table has,
      // the order which zone each cell of a row belongs to. A repeated zone ends the list above,
      // so count stays within four.
      order[static_cast<std::size_t>(count++)] =
          static_cast<std::uint8_t>(zone);
      return true;
    }
    ok = false;
    return false;
  });
  // A faulty list leaves zone_count at 0, which read_row takes as an unknown number of columns. It
  // also claims no zone in the period, so a later table may name the same zones without a message.
  if (!ok) return;
  for (std::size_t zone = 0; zone < kTariffZones; ++zone) {
    if ((zones >> zone & 1) != 0 && period.open &&
        period.zone_lines[zone] == 0) {
      period.zone_lines[zone] = line.number;
    }
  }
  table.record.zones = zones;
  table.zone_order = order;
  table.zone_count = count;
}

// The words after the billing: fee, count and band, each at most once.
void read_options(const Reader& reader, Line& line, std::size_t next,
                  RateTable& record) {
  bool fee = false;
  bool count = false;
  bool band = false;
  // Options are pairs of a word and its value, hence the step of two. `seen` points at the flag of
  // the option found: it catches a second use and, further down, tells the three options apart.
  while (next < line.count) {
    const Token& word = line.tokens[next];
    bool* seen = same_word(word.text, "fee")     ? &fee
                 : same_word(word.text, "count") ? &count
                 : same_word(word.text, "band")  ? &band
                                                 : nullptr;
    if (seen == nullptr) return extra_word(line, next);
    if (*seen) {
      fault_at(line, word.column, "'%.*s' zweimal", as_int(word.text.size()),
               word.text.data());
      return;
    }
    *seen = true;
    const Token* value = token_at(line, next + 1);
    if (seen == &fee) {
      if (value == nullptr) {
        fault_at(line, line.end_column, "Betrag erwartet");
        return;
      }
      if (!read_amount(line, value->text, value->column, record.fee)) return;
      warn_of_price(reader, line, *value, record.fee, PriceKind::kFee);
    } else {
      // For count the two words mean kUpto and kBegun, for band kEach and kFirst. A count given
      // here replaces the default that read_table set with the billing, so this has to run after
      // it.
      const char* first = seen == &count ? "upto" : "each";
      const char* second = seen == &count ? "begun" : "first";
      if (value == nullptr) {
        fault_at(line, line.end_column, "'%s' oder '%s' erwartet", first,
                 second);
        return;
      }
      const bool is_first = same_word(value->text, first);
      if (!is_first && !same_word(value->text, second)) {
        fault_at(line, value->column,
                 "'%s' oder '%s' erwartet, '%.*s' gefunden", first, second,
                 as_int(value->text.size()), value->text.data());
        return;
      }
      if (seen == &count) {
        record.counting = is_first ? Counting::kUpto : Counting::kBegun;
      } else {
        record.banding = is_first ? Banding::kEach : Banding::kFirst;
      }
    }
    next += 2;
  }
}

// Items are ORed together, so naming a day twice, as in "W,1", changes nothing. An empty item fits
// no form and ends in the last branch. After false, `days` may hold the items before the fault and
// is not to be used.
bool read_days(Line& line, const Token& token, DaySet& days) {
  days = 0;
  bool ok = true;
  for_each_item(token, ',', [&](const Item& item) {
    const std::string_view text = item.text;
    const char letter = text.size() == 1 ? ascii_lower(text[0]) : '\0';
    const auto weekday = [](char c) { return c >= '1' && c <= '7'; };
    if (letter == 'w') {
      days |= 0x1F;
    } else if (letter == 'e') {
      days |= 0x60;
    } else if (letter == 'h') {
      days |= 1 << kHolidayKind;
    } else if (text.size() == 1 && weekday(text[0])) {
      days = static_cast<DaySet>(days | 1 << (text[0] - '1'));
    } else if (text.size() == 3 && weekday(text[0]) && text[1] == '-' &&
               weekday(text[2])) {
      if (text[0] > text[2]) {
        // The literal is split because a hex escape takes every hex digit that follows: joined up,
        // the "c" would become part of the escape.
        fault_at(line, item.column,
                 "Bereich r\x81"
                 "ckw\x84rts");
        ok = false;
        return false;
      }
      // "2-4" sets bits 1, 2 and 3, which is 0x0E. "3-3" passes the check above and sets a single
      // bit.
      for (char c = text[0]; c <= text[2]; ++c) {
        days = static_cast<DaySet>(days | 1 << (c - '1'));
      }
    } else {
      fault_at(line, item.column, "Tag erwartet (1-7, W, E, H)");
      ok = false;
      return false;
    }
    return true;
  });
  return ok && !token.quoted;
}

}  // namespace

// Clearing `open` first makes a second call do nothing, so a table is not added twice.
void close_table(Reader& reader) {
  OpenTable& table = reader.table;
  if (!table.open) return;
  table.open = false;
  TariffTables& tables = reader.tables;
  // Neither check is made after a faulty table line. The search for gaps also needs rows_ok, as a
  // row that read_row did not store would show up as a gap.
  if (table.line_ok && table.rows_seen == 0) {
    report(reader, table.line, table.column, "Tabelle ohne Zeilen");
  } else if (table.line_ok && table.rows_ok) {
    // Rows of a table do not overlap, so what lies between them is a gap.
    // One gap on several day kinds is one message, at the first of them.
    struct Gap {
      DaySet days;
      std::int16_t from;
      std::int16_t to;
    };
    // n rows on a day kind leave at most n + 1 gaps: one before each row and one after the last.
    // That bounds the array even if no two day kinds share a gap.
    std::array<Gap, kDayKinds*(kMaxRowsPerTable + 1)> gaps{};
    std::size_t gap_count = 0;
    for (int kind = 0; kind < kDayKinds; ++kind) {
      // A period without holidays needs no rows for H, so their absence is no gap.
      if (kind == kHolidayKind && reader.period.no_holidays) continue;
      std::array<std::int16_t, kMaxRowsPerTable> starts{};
      std::array<std::int16_t, kMaxRowsPerTable> ends{};
      std::size_t n = 0;
      for (std::int32_t i = 0; i < table.stored; ++i) {
        const RateRow& row =
            tables.rows[static_cast<std::size_t>(tables.row_count + i)];
        if ((row.days >> kind & 1) == 0) continue;
        // Insertion sort by start, with starts and ends moved in step. The rows may stand in the
        // file in any order, but the sweep below needs them by time.
        std::size_t at = n++;
        for (; at > 0 && starts[at - 1] > row.start; --at) {
          starts[at] = starts[at - 1];
          ends[at] = ends[at - 1];
        }
        starts[at] = row.start;
        ends[at] = row.end;
      }
      std::int16_t covered = 0;
      // The extra pass at i == n takes midnight as the next start and so finds a gap at the end of
      // the day. A single row 08:00-18:00 gives 0-480 before it and 1080-1440 after it.
      for (std::size_t i = 0; i <= n; ++i) {
        const std::int16_t next = i < n ? starts[i] : kMinutesPerDay;
        if (next > covered) {
          std::size_t at = 0;
          // Only a gap with the same two ends is shared. With just "W 08:00-18:00", Monday to
          // Friday share two gaps, and Saturday, Sunday and holidays share 0-1440: three messages
          // in all.
          while (at < gap_count &&
                 (gaps[at].from != covered || gaps[at].to != next)) {
            ++at;
          }
          if (at == gap_count) gaps[gap_count++] = {0, covered, next};
          gaps[at].days = static_cast<DaySet>(gaps[at].days | 1 << kind);
        }
        if (i < n) covered = std::max(covered, ends[i]);
      }
    }
    // Made by the first day kind, and on it by time.
    for (std::size_t i = 0; i < gap_count; ++i) {
      const Gap& gap = gaps[i];
      report(reader, table.line, table.column,
             "Tag %s: %02d:%02d-%02d:%02d fehlt", day_set_name(gap.days).data(),
             gap.from / 60, gap.from % 60, gap.to / 60, gap.to % 60);
    }
  }
  // Gaps and missing rows are reported but do not keep the table out; only `used` and the limit on
  // tables do.
  if (!table.used || tables.table_count >= as_int(kMaxTables)) return;
  RatePeriod& period = reader.period.record;
  const std::int32_t index = tables.table_count++;
  RateTable& record = tables.tables[static_cast<std::size_t>(index)];
  // The whole record is copied first, since the copy would overwrite first_row and row_count.
  // first_row has to be taken before row_count moves past the new rows.
  record = table.record;
  record.first_row = tables.row_count;
  record.row_count = table.stored;
  tables.row_count += table.stored;
  for (std::size_t zone = 0; zone < kTariffZones; ++zone) {
    if ((record.zones >> zone & 1) != 0) period.table_of_zone[zone] = index + 1;
  }
  ++period.table_count;
}

// The words are taken by place: zones, billing, price or block lengths, then options from the
// fifth on. The table is opened even when its line is faulty, so that the rows below it can still
// be checked.
void read_table(Reader& reader, Line& line) {
  euro_with_price(line);
  // The old table has to be closed before the reset below, which would wipe its record and its
  // count of stored rows.
  close_table(reader);
  OpenTable& table = reader.table;
  OpenPeriod& period = reader.period;
  table = {};
  table.open = true;
  table.line = line.number;
  table.column = line.tokens[0].column;
  if (!period.open) {
    fault_at(line, table.column, "'table' ohne 'period'");
  } else {
    ++period.tables_seen;
  }
  if (!line.too_long) {
    const Token* zones = token_at(line, 1);
    const Token* billing = token_at(line, 2);
    if (zones == nullptr) {
      fault_at(line, line.end_column,
               "Zone erwartet (city, region50, region200, fern)");
    } else {
      read_zones(reader, line, *zones);
    }
    RateTable& record = table.record;
    if (zones != nullptr && billing == nullptr) {
      fault_at(line, line.end_column, "'units' oder 'minutes' erwartet");
    } else if (billing != nullptr) {
      const Token* amount = token_at(line, 3);
      if (same_word(billing->text, "units")) {
        // Set before the price is looked at: even with a faulty price, read_row then knows that
        // the cells are unit lengths and not amounts.
        table.billing_known = true;
        record.billing = Billing::kUnits;
        record.counting = Counting::kUpto;
        if (amount == nullptr) {
          fault_at(line, line.end_column, "Preis erwartet");
        } else if (read_amount(line, amount->text, amount->column,
                               record.unit_price)) {
          warn_of_price(reader, line, *amount, record.unit_price,
                        PriceKind::kUnit);
          read_options(reader, line, 4, record);
        }
      } else if (same_word(billing->text, "minutes")) {
        table.billing_known = true;
        record.billing = Billing::kMinutes;
        record.counting = Counting::kBegun;
        // "60/1" has its slash at 2, so the first block is 60, the next block 1, and a fault in
        // the second part is shown three columns after the start of the word.
        const std::size_t slash =
            amount != nullptr ? amount->text.find('/') : std::string_view::npos;
        if (amount == nullptr) {
          fault_at(line, line.end_column, "Takt erwartet (Sekunden/Sekunden)");
        } else if (slash == std::string_view::npos) {
          fault_at(line, amount->column,
                   "Takt erwartet (Sekunden/Sekunden), '%.*s' gefunden",
                   as_int(amount->text.size()), amount->text.data());
        } else if (read_block(line, amount->text.substr(0, slash),
                              amount->column, record.first_block) &&
                   read_block(
                       line, amount->text.substr(slash + 1),
                       amount->column + static_cast<std::int32_t>(slash + 1),
                       record.next_block)) {
          read_options(reader, line, 4, record);
        }
      } else {
        fault_at(line, billing->column,
                 "'units' oder 'minutes' erwartet, '%.*s' gefunden",
                 as_int(billing->text.size()), billing->text.data());
      }
    }
  }
  // line_ok decides whether close_table checks the rows; `used` also asks for a period in use and
  // decides whether the table is kept.
  table.line_ok = !line.has_fault() && !reader.mistyped;
  table.used = table.line_ok && period.used;
  if (!table.line_ok) period.all_tables_used = false;
}

void read_row(Reader& reader, Line& line) {
  euro_with_price(line);
  OpenTable& table = reader.table;
  const Token& first = line.tokens[0];
  if (!table.open) {
    fault_at(line, first.column, "Zeile ohne 'table'");
    return;
  }
  // Counted before any check, so that a table whose rows are all faulty is not also reported as
  // having none.
  ++table.rows_seen;
  if (line.too_long) return;
  TariffTables& tables = reader.tables;
  // Neither limit ends the reading: the rest of the line is still checked, and the fault keeps the
  // row from being stored, so the arrays are not overrun.
  if (table.rows_seen > as_int(kMaxRowsPerTable)) {
    fault_at(line, first.column, "mehr als %d Zeilen in der Tabelle",
             as_int(kMaxRowsPerTable));
  } else if (tables.row_count + table.stored >= as_int(kMaxRows)) {
    fault_at(line, first.column, "mehr als %d Zeilen in allen Tabellen",
             as_int(kMaxRows));
  }
  // A day list written with blanks, "1 - 5" or "W, E": its parts joined.
  const auto joins = [](std::string_view text, bool at_end) {
    const char c = at_end ? text.back() : text.front();
    return c == ',' || c == '-';
  };
  std::size_t next = 1;
  std::array<char, kMaxTariffLineLength> joined{};
  std::size_t joined_size = first.text.copy(joined.data(), joined.size());
  // A word is joined when the text so far ends in a comma or dash, or the word begins with one. "1
  // - 5" grows from "1" to "1-" to "1-5" and leaves `next` at 4, the place of the times.
  while (next < line.count && !line.tokens[next].quoted &&
         (joins({joined.data(), joined_size}, true) ||
          joins(line.tokens[next].text, false))) {
    joined_size += line.tokens[next++].text.copy(joined.data() + joined_size,
                                                 joined.size() - joined_size);
  }
  RateRow row;
  bool days_ok = false;
  if (next > 1) {
    // The joined text serves only the message. days_ok stays false, so the row is not compared
    // with others for overlap.
    fault_at(line, first.column, "Tage ohne Leerzeichen schreiben: %.*s",
             as_int(joined_size), joined.data());
  } else {
    days_ok = read_days(line, first, row.days);
  }
  const Token* times = token_at(line, next);
  if (times == nullptr) {
    fault_at(line, line.end_column, "Zeitraum erwartet (HH:MM-HH:MM)");
    return;
  }
  const std::size_t dash = times->text.find('-');
  bool times_ok = false;
  if (times->quoted || dash == std::string_view::npos) {
    fault_at(line, times->column,
             "Zeitraum erwartet (HH:MM-HH:MM), '%.*s' gefunden",
             as_int(times->text.size()), times->text.data());
  } else if (read_time(line, times->text.substr(0, dash), times->column, false,
                       row.start) &&
             read_time(line, times->text.substr(dash + 1),
                       times->column + static_cast<std::int32_t>(dash + 1),
                       true, row.end)) {
    times_ok = row.end > row.start;
    // Equal times come first, so 00:00-00:00 gets the plain message. After that 22:00-00:00 is
    // answered with 22:00-24:00, and 22:00-06:00 with 22:00-24:00 and 00:00-06:00.
    if (row.end == row.start) {
      fault_at(line, times->column, "Ende muss nach dem Anfang liegen");
    } else if (row.end == 0) {
      fault_at(line, times->column,
               "Ende muss nach dem Anfang liegen (bis Mitternacht: "
               "%02d:%02d-24:00)",
               row.start / 60, row.start % 60);
    } else if (!times_ok) {
      fault_at(line, times->column,
               "Ende muss nach dem Anfang liegen (\x81"
               "ber Mitternacht zwei Zeilen: %02d:%02d-24:00 und "
               "00:00-%02d:%02d)",
               row.start / 60, row.start % 60, row.end / 60, row.end % 60);
    }
  }
  // The cells, in the order the table line names the zones.
  const std::size_t cells = line.count - next - 1;
  std::array<std::int64_t, kTariffZones> values{};
  // Surplus cells are read too, so that their own faults are found, but only the first four values
  // are kept.
  for (std::size_t i = 0; i < cells; ++i) {
    const Token& cell = line.tokens[next + 1 + i];
    std::int64_t value = 0;
    const bool ok = !table.billing_known
                        ? read_amount(line, cell.text, cell.column, value)
                    : table.record.billing == Billing::kUnits
                        ? read_unit_length(line, cell.text, cell.column, value)
                        : read_amount(line, cell.text, cell.column, value);
    if (ok && table.billing_known &&
        table.record.billing == Billing::kMinutes) {
      warn_of_price(reader, line, cell, value, PriceKind::kMinute);
    }
    if (ok && i < kTariffZones) values[i] = value;
  }
  // With no known zones `expected` is 0, and the last branch asks for at least one cell. A known
  // count already reports zero cells in one of the first two branches.
  const auto expected = static_cast<std::size_t>(table.zone_count);
  if (expected == 1 && cells != 1) {
    fault_at(line, line.end_column, "1 Wert erwartet, %d gefunden",
             as_int(cells));
  } else if (expected > 1 && cells != expected && cells != 1) {
    fault_at(line, line.end_column, "%d Werte erwartet (oder 1), %d gefunden",
             as_int(expected), as_int(cells));
  } else if (cells == 0) {
    fault_at(line, line.end_column, "Wert erwartet");
  }
  if (days_ok && times_ok) {
    // The first day kind that overlaps, and on it the earliest stretch.
    for (int kind = 0; kind < kDayKinds; ++kind) {
      if ((row.days >> kind & 1) == 0) continue;
      std::int32_t found = -1;
      std::int16_t from = 0;
      std::int16_t to = 0;
      for (std::int32_t i = 0; i < table.stored; ++i) {
        const RateRow& other =
            tables.rows[static_cast<std::size_t>(tables.row_count + i)];
        if ((other.days >> kind & 1) == 0) continue;
        const std::int16_t start = std::max(row.start, other.start);
        const std::int16_t end = std::min(row.end, other.end);
        // Times are half-open, so 08:00-18:00 and 18:00-24:00 meet without overlap: start and end
        // are both 1080. A new row 17:00-20:00 against the first gives 1020 to 1080, shown as
        // 17:00-18:00.
        if (start < end && (found < 0 || start < from)) {
          found = i;
          from = start;
          to = end;
        }
      }
      if (found < 0) continue;
      fault_at(line, times->column,
               "Tag %c %02d:%02d-%02d:%02d schon in Zeile %d",
               day_kind_name(kind), from / 60, from % 60, to / 60, to % 60,
               table.row_lines[static_cast<std::size_t>(found)]);
      break;
    }
  }
  // Up to here nothing has been written to the tables, so a faulty row leaves no trace but its
  // count in rows_seen.
  if (line.has_fault()) return;
  for (std::size_t i = 0; i < expected; ++i) {
    // For "fern,city" the cells "30 60" put 30 in cells[3] and 60 in cells[0]. A lone cell goes to
    // each zone the table names.
    row.cells[table.zone_order[i]] = values[cells == 1 ? 0 : i];
  }
  const auto at = static_cast<std::size_t>(table.stored);
  // `at` counts from the table's first row and is also the index of row_lines, which the overlap
  // message uses to name the earlier line.
  tables.rows[static_cast<std::size_t>(tables.row_count) + at] = row;
  table.row_lines[at] = line.number;
  ++table.stored;
}

}  // namespace kalvor
