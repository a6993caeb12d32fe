// Priced calls as CSV, one record a call, for a spreadsheet or a database:
// RFC 4180 quoting, LF line ends, names and numbers as stored.
#ifndef KALVOR_CHARGING_CSV_WRITER_H_
#define KALVOR_CHARGING_CSV_WRITER_H_

#include <cstddef>
#include <string_view>

#include "charging/statistics.h"
#include "common/output.h"

namespace kalvor {

inline constexpr std::string_view kCsvHeader =
    "date,start,end,seconds,name,number,zone,units,dm\n";

// The most bytes of one record: two quoted fields of their longest, with
// every byte a doubled quote, and the numbers.
inline constexpr std::size_t kMaxCsvRecord = 256;

// Writes `field` to `out`, in double quotes with each quote doubled when it
// holds a comma, a double quote, a CR or an LF; returns the end.
char* put_csv_field(char* out, std::string_view field);

// Formats the record of `call` into `out` (room for kMaxCsvRecord bytes),
// its line feed included, and returns its length:
// date YYYY-MM-DD, start and end hh:mm:ss, seconds, name, number, zone,
// units and the price in Mark with two places.
std::size_t format_csv_record(const PricedCall& call, char* out);

void write_csv_header(const Output& out);
void write_csv_record(const Output& out, const PricedCall& call);

}  // namespace kalvor

#endif  // KALVOR_CHARGING_CSV_WRITER_H_
