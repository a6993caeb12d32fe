// The state of the tariff reader within one file, which the statements of
// the file and its tables share. Internal to the tariff reader.
#ifndef KALVOR_CHARGING_TARIFF_READER_H_
#define KALVOR_CHARGING_TARIFF_READER_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "charging/tariff_lexer.h"
#include "charging/tariff_messages.h"
#include "charging/tariff_tables.h"

namespace kalvor {

struct OpenTable {
  bool open = false;
  bool line_ok = false;
  bool used = false;    // its line and its period's line have no fault
  bool rows_ok = true;  // no row has a fault: checked for gaps
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::int32_t rows_seen = 0;  // with the ones that have a fault
  // The rows without a fault so far, after the ones the tables hold.
  std::int32_t stored = 0;
  std::array<std::int32_t, kMaxRowsPerTable> row_lines{};
  // The zones in the order the line names them; none when it does not say.
  std::int32_t zone_count = 0;
  std::array<std::uint8_t, kTariffZones> zone_order{};
  bool billing_known = false;
  RateTable record;
};

struct OpenPeriod {
  bool open = false;
  bool used = false;  // its line has no fault
  bool needs_all_zones = false;
  bool all_tables_used = true;
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::int32_t holidays_line = 0;
  // "holidays none" without a "+": no day is of the kind H, which its
  // tables then need not cover.
  bool no_holidays = false;
  std::int32_t tables_seen = 0;
  std::array<std::int32_t, kTariffZones> zone_lines{};  // 0: in no table
  bool euro = false;  // its currency as its line names it
  RatePeriod record;
};

// A `carrier` line of the file, found ahead of the line being read.
struct CarrierLine {
  std::string_view id;
  std::int32_t line = 0;
};

struct Reader {
  std::string_view file;
  std::int32_t file_index = 0;
  TariffTables& tables;
  TariffMessages& messages;
  std::string_view text{};  // the whole file, after a byte order mark
  TextEncoding encoding = TextEncoding::kCodePage437;
  bool statement_seen = false;
  bool first_statement = false;
  // The line's first word is a keyword mistyped; it is read as that
  // keyword's statement, which then adds nothing.
  bool mistyped = false;
  bool builtin_noted = false;  // the note after "schon in eingebaut:N" given
  OpenPeriod period{};
  OpenTable table{};
  // The file's carrier lines, found when a period first names a carrier
  // that is not declared (yet).
  bool carriers_found = false;
  std::int32_t carrier_line_count = 0;
  std::array<CarrierLine, kMaxCarriers> carrier_lines{};
};

// Adds an error of the file at `line` and `column`: `format` with its
// arguments.
[[gnu::format(printf, 4, 5)]] void report(Reader& reader, std::int32_t line,
                                          std::int32_t column,
                                          const char* format, ...);

// The kinds of price that are surely a slip above a limit.
enum class PriceKind { kMinute, kUnit, kFee };

// A warning of the line for a price of `millionths` of the period's
// currency, written as `token`, when it is more than 2 DM (1 EUR) a minute,
// 0.50 DM (0.25 EUR) a unit or 1 DM (0.50 EUR) a call, which no national
// call ever cost: the price meant is a hundredth of it, in Mark (or euros)
// where Pfennig (or cents) were written.
void warn_of_price(const Reader& reader, Line& line, const Token& token,
                   std::int64_t millionths, PriceKind kind);

// Closes the open table, if there is one: its checks, and when its line and
// its period's line have no fault, it and its rows added to the tables.
void close_table(Reader& reader);
// A `table` line: closes the open table and opens the one it names.
void read_table(Reader& reader, Line& line);
// A row of the open table; a fault when no table is open.
void read_row(Reader& reader, Line& line);

}  // namespace kalvor

#endif  // KALVOR_CHARGING_TARIFF_READER_H_
