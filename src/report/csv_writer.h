// Priced calls as CSV, one record a call, for a spreadsheet or a database:
// UTF-8, RFC 4180 quoting, LF line ends, names and numbers as stored.
#ifndef KALVOR_REPORT_CSV_WRITER_H_
#define KALVOR_REPORT_CSV_WRITER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "common/output.h"
#include "directory/phone_directory.h"
#include "report/comparison.h"
#include "report/statistics.h"

namespace kalvor {

// The header's fields up to the money's, which is "dm" or "eur", and
// "carrier" after it with tariff files, then "cheapest,cheapest_money" with
// the comparison of the carriers.
inline constexpr std::string_view kCsvHeaderStart =
    "date,start,end,seconds,name,number,zone,units,";

// A carrier's id in the last column: at most 16 bytes.
inline constexpr std::size_t kMaxCsvCarrier = 16;
inline constexpr std::size_t kMaxCsvCarriers = 64;

// The name and number fields of an entry, quoted and in UTF-8: each byte
// three at most, and the quotes around each.
inline constexpr std::size_t kMaxCsvStation = 3 * 29 + 2 + 1 + 3 * 21 + 2;
// The most bytes of one record.
inline constexpr std::size_t kMaxCsvRecord = kMaxCsvStation + 128 + 1 +
                                             kMaxCsvCarrier + 2 +
                                             kMaxCsvCarrier + kMaxMoneyText;

// The CSV of a run. The name and number of each directory entry are made
// ready once, as every record of the entry writes them.
struct CsvWriter {
  Output out = Output(nullptr, Encoding::kUtf8);
  // The price with two places, as the report shows it; with three, exact to
  // the tenth of a Pfennig, or six, in millionths, so that the column adds up
  // to the total. The column is "eur" when the currency is the euro.
  int money_places = 2;
  Currency currency = Currency::kDm;
  // With a tariff file, a last column "carrier": the id of each call's
  // carrier, `carrier_ids[call.carrier]`.
  bool carriers = false;
  // With the comparison as well, two more: the id of the cheapest carrier
  // that could carry the call, and its money in the places of the price.
  bool cheapest = false;
  std::array<std::array<char, kMaxCsvCarrier + 1>, kMaxCsvCarriers>
      carrier_ids{};
  std::array<std::array<char, kMaxCsvStation>, PhoneDirectory::kCapacity>
      stations;
  std::array<std::uint8_t, PhoneDirectory::kCapacity> station_lengths{};
};

// Writes `field` to `out` in double quotes, each quote doubled, when it holds
// a comma, a double quote, a CR or an LF, and as it is otherwise; returns the
// end.
char* put_csv_field(char* out, std::string_view field);

// Readies `csv` for the entries of `directory` and writes the header to
// `out`, where the records go too. Set the money and the carriers first.
void start_csv(CsvWriter& csv, const Output& out,
               const PhoneDirectory& directory);

// Formats the record of `call` into `out` (room for kMaxCsvRecord bytes), its
// line feed included, and returns its length: date YYYY-MM-DD, start and end
// hh:mm:ss, seconds, name, number, zone, units and the price in Mark;
// `cheapest` is the call's cheapest carrier, which only the comparison's
// columns write.
std::size_t format_csv_record(const CsvWriter& csv, const PricedCall& call,
                              char* out, const CheapestCarrier& cheapest = {});

void write_csv_record(const CsvWriter& csv, const PricedCall& call,
                      const CheapestCarrier& cheapest = {});

}  // namespace kalvor

#endif  // KALVOR_REPORT_CSV_WRITER_H_
