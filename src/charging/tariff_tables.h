// The tables that the tariff files fill: carriers, their periods, and for
// each period tables of rows by kind of day and time of day; and the lookups
// that pricing makes in them.
#ifndef KALVOR_CHARGING_TARIFF_TABLES_H_
#define KALVOR_CHARGING_TARIFF_TABLES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/money.h"
#include "common/types.h"

namespace kalvor {

// The four tariff zones, City to Fern (TariffZone).
inline constexpr std::size_t kTariffZones = 4;
// The keywords of the zones in a tariff file, by TariffZone.
inline constexpr std::array<std::string_view, kTariffZones> kZoneKeywords = {
    "city", "region50", "region200", "fern"};

// Limits of what the tables hold; each has a message of its own.
inline constexpr std::size_t kMaxCarriers = 64;
inline constexpr std::size_t kMaxPeriods = 1000;
inline constexpr std::size_t kMaxRowsPerTable = 100;
inline constexpr std::size_t kMaxRows = 32768;  // of all tables together
inline constexpr std::size_t kMaxTariffFileSize = 1024 * 1024;  // bytes
inline constexpr std::size_t kMaxTariffLineLength = 255;  // before its end
// The tables of a period name disjoint zones, so it has at most four.
inline constexpr std::size_t kMaxTables = kMaxPeriods * kTariffZones;

inline constexpr std::size_t kMaxCarrierId = 16;
inline constexpr std::size_t kMaxPrefix = 8;        // digits, at least 3
inline constexpr std::size_t kMaxCarrierName = 40;  // bytes inside the quotes
// "holidays none" and then 7 bytes (" +TT.MM") for each item fill a line.
inline constexpr std::size_t kMaxHolidayItems = (kMaxTariffLineLength - 13) / 7;

// The kinds of day of a period: 0 Monday to 6 Sunday, and 7 for a date that
// is one of the period's holidays ("H" in the file).
inline constexpr int kDayKinds = 8;
inline constexpr int kHolidayKind = 7;
// A set of day kinds: bit k for kind k.
using DaySet = std::uint8_t;

inline constexpr std::int16_t kMinutesPerDay = 1440;

// Where a statement stands: the file's name as given, which of the files
// read into the tables it is (from 0), and its line (from 1).
struct SourcePlace {
  std::string_view file;
  std::int32_t file_index = 0;
  std::int32_t line = 0;
};

struct TariffCarrier {
  // NUL-terminated. The id as declared (ids compare without regard to ASCII
  // case); the prefix's digits, "" for the one carrier declared with "-";
  // the quoted name in code page 437 without its quotes, "" when none.
  std::array<char, kMaxCarrierId + 1> id{};
  std::array<char, kMaxPrefix + 1> prefix{};
  std::array<char, kMaxCarrierName + 1> name{};
  SourcePlace place;
};

// A "+" or "-" item of a holidays line, applied after the ones before it.
struct HolidayItem {
  bool add = false;  // "+": the date is a holiday; "-": it is none
  std::int8_t day = 0;
  std::int8_t month = 0;
  std::int16_t year = 0;  // 0: the date in every year that has it
};

enum class Billing : std::uint8_t { kUnits, kMinutes };
// kUpto: every interval that begins at or before the call's last second;
// kBegun: the first always, and every later one that begins before the end.
enum class Counting : std::uint8_t { kUpto, kBegun };
// kEach: an interval has the row in force where it begins; kFirst: every
// interval has the row of the call's start.
enum class Banding : std::uint8_t { kEach, kFirst };

// One row: from `start` up to (not including) `end`, minutes after midnight
// (0 <= start < end <= 1440), on the day kinds of `days`.
struct RateRow {
  DaySet days = 0;
  std::int16_t start = 0;
  std::int16_t end = 0;
  // By TariffZone. A units table: the length of a unit in tenths of a
  // second (10 to 36000). A minutes table: the price of a minute in
  // millionths of the period's currency. 0 for a zone the table does not
  // name; a row of one cell has it in every zone the table names.
  std::array<std::int64_t, kTariffZones> cells{};
};

struct RateTable {
  std::uint8_t zones = 0;  // bit z for TariffZone z
  Billing billing = Billing::kUnits;
  // Without a `count` option kUpto for units and kBegun for minutes;
  // without `band` kEach.
  Counting counting = Counting::kUpto;
  Banding banding = Banding::kEach;
  std::int64_t unit_price = 0;   // units: millionths of the currency a unit
  std::int16_t first_block = 0;  // minutes: seconds of the first block
  std::int16_t next_block = 0;   // minutes: seconds of every later block
  std::int64_t fee = 0;          // millionths, once a call; 0 when none
  std::int32_t first_row = 0;    // index in TariffTables::rows
  std::int32_t row_count = 0;
};

struct RatePeriod {
  std::int16_t carrier = 0;  // index in TariffTables::carriers
  CallDate first_day;
  Currency currency = Currency::kDm;
  // The holidays: the standard set (the nationwide public holidays and
  // Easter and Whit Sunday), or none after "holidays none", then the items
  // in order.
  bool holidays_none = false;
  std::int16_t holiday_item_count = 0;
  std::array<HolidayItem, kMaxHolidayItems> holiday_items{};
  // 1 + the index in TariffTables::tables of the table of each TariffZone, 0
  // for a zone the period leaves out (see find_table). Its tables are
  // table_count from first_table. Every default is zero, so that tables in
  // static storage take no memory until they are filled.
  std::array<std::int32_t, kTariffZones> table_of_zone{};
  std::int32_t first_table = 0;
  std::int32_t table_count = 0;
  SourcePlace place;
};

// What the tariff files read so far declare, in the order read (a carrier's
// periods ascend within a file, not across files). Only the first
// `..._count` records of each array hold anything, so a value-initialised
// one is empty, and so is one whose five counts are set to 0. Big (about
// 1.7 MB): keep one in static storage or allocate it once.
struct TariffTables {
  std::array<TariffCarrier, kMaxCarriers> carriers{};
  std::array<RatePeriod, kMaxPeriods> periods{};
  std::array<RateTable, kMaxTables> tables{};
  std::array<RateRow, kMaxRows> rows{};
  std::int16_t carrier_count = 0;
  std::int16_t period_count = 0;
  std::int32_t table_count = 0;
  std::int32_t row_count = 0;
  std::int32_t files_read = 0;
};

// The carrier whose id is `id` regardless of ASCII case, or the one
// declared with "-" for find_default_carrier; -1 when there is none.
std::int16_t find_carrier(const TariffTables& tables, std::string_view id);
std::int16_t find_default_carrier(const TariffTables& tables);

// The period of `carrier` with the latest first day on or before `date`;
// nullptr when `date` is before all of them. Valid while `tables` lives.
const RatePeriod* find_period(const TariffTables& tables, std::int16_t carrier,
                              const CallDate& date);

// Whether `date` (a calendar date) is one of `period`'s holidays, and the
// day kind of `date` in `period`: kHolidayKind for a holiday, otherwise its
// weekday, 0 Monday to 6 Sunday.
bool is_period_holiday(const RatePeriod& period, const CallDate& date);
int day_kind_in(const RatePeriod& period, const CallDate& date);

// The table of `zone` in `period`; nullptr when the period leaves it out.
const RateTable* find_table(const TariffTables& tables,
                            const RatePeriod& period, TariffZone zone);

// The row of `table` in force on day kind `day_kind` (0 to 7) at `minute`
// after midnight (0 to 1439); nullptr when none is, which never happens in
// tables read without a message but for kHolidayKind in a period that has
// no holidays. Valid while `tables` lives.
const RateRow* find_row(const TariffTables& tables, const RateTable& table,
                        int day_kind, std::int16_t minute);

}  // namespace kalvor

#endif  // KALVOR_CHARGING_TARIFF_TABLES_H_
