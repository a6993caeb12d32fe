// The CSV record of a call, written directly: it is written for every call.
#include "report/csv_writer.h"

#include <cstring>

#include "common/output.h"
#include "common/text.h"

namespace kalvor {
namespace {

void write(const Output& out, std::string_view text) {
  write_bytes(out, text.data(), text.size());
}

// An empty field needs no quotes and is written as nothing between its commas.
bool needs_quotes(std::string_view field) {
  for (const char c : field) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

// Name and number, quoted, in code page 437; returns the end.
char* put_station(char* out, const DirectoryEntry& entry) {
  out = put_csv_field(out, entry.name.data());
  *out++ = ',';
  return put_csv_field(out, entry.number.data());
}

// Copies the id without its closing zero, as more fields or the line feed follow. `carrier` is not
// tested and must be an index into `carrier_ids`.
char* put_carrier(char* p, const CsvWriter& csv, std::int16_t carrier) {
  const char* id = csv.carrier_ids[static_cast<std::size_t>(carrier)].data();
  const std::size_t length = std::strlen(id);
  std::memcpy(p, id, length);
  return p + length;
}

// The money and, with tariff files, the carrier; with the comparison, the
// cheapest carrier and its money.
char* put_call_money(char* p, const CsvWriter& csv, const PricedCall& call,
                     const CheapestCarrier& cheapest) {
  // The order and the two flags must match the header that start_csv wrote, so the flags must not
  // change once it has run.
  p = put_money(p, call.money, csv.currency, csv.money_places);
  if (csv.carriers) {
    *p++ = ',';
    p = put_carrier(p, csv, call.carrier);
  }
  if (csv.cheapest) {
    *p++ = ',';
    p = put_carrier(p, csv, cheapest.carrier);
    *p++ = ',';
    p = put_money(p, cheapest.money, csv.currency, csv.money_places);
  }
  return p;
}

// Everything but the station's fields, which `station` writes.
template <typename Station>
std::size_t format_record(const CsvWriter& csv, const PricedCall& call,
                          const CheapestCarrier& cheapest, char* out,
                          Station station) {
  // The quick way for usual calls, with fixed widths: the year goes out as two pairs, 1997 as 19
  // and 97, and the zone as a single digit, which is right only for 0 to 9. The general way below
  // writes the same fields in the same order, so a change to the record has to be made in both.
  if (!kPlainPaths && is_usual_call(call)) {
    char* p = put_two_digits(out, call.date.year / 100);
    p = put_two_digits(p, call.date.year % 100);
    *p = '-';
    p = put_two_digits(p + 1, call.date.month);
    *p = '-';
    p = put_two_digits(p + 1, call.date.day);
    *p = ',';
    p = put_usual_time(p + 1, call.start);
    *p = ',';
    p = put_usual_time(p + 1, call.end);
    *p = ',';
    p = put_decimal(p + 1, call.seconds);
    *p++ = ',';
    p = station(p);
    *p++ = ',';
    *p++ = static_cast<char>('0' + call.zone);
    *p++ = ',';
    p = put_decimal(p, call.units);
    *p++ = ',';
    p = put_call_money(p, csv, call, cheapest);
    *p++ = '\n';
    return static_cast<std::size_t>(p - out);
  }
  char* p = put_decimal(out, call.date.year, 4);
  *p++ = '-';
  p = put_decimal(p, call.date.month, 2);
  *p++ = '-';
  p = put_decimal(p, call.date.day, 2);
  *p++ = ',';
  p = put_time(p, call.start);
  *p++ = ',';
  p = put_time(p, call.end);
  *p++ = ',';
  p = put_decimal(p, call.seconds);
  *p++ = ',';
  p = station(p);
  *p++ = ',';
  p = put_decimal(p, call.zone);
  *p++ = ',';
  p = put_decimal(p, call.units);
  *p++ = ',';
  p = put_call_money(p, csv, call, cheapest);
  *p++ = '\n';
  return static_cast<std::size_t>(p - out);
}

// The place must lie within the prepared stations, as format_csv_record indexes both station
// arrays with it.
bool is_known(const CsvWriter& csv, const PricedCall& call) {
  return call.place >= 0 &&
         static_cast<std::size_t>(call.place) < csv.stations.size() &&
         call.entry != nullptr;
}

}  // namespace

// The caller provides the room: at worst twice the field's length plus two, when each character is
// a quote. Meier "Bonn" becomes "Meier ""Bonn""".
char* put_csv_field(char* out, std::string_view field) {
  if (!needs_quotes(field)) {
    std::memcpy(out, field.data(), field.size());
    return out + field.size();
  }
  *out++ = '"';
  for (const char c : field) {
    if (c == '"') *out++ = '"';
    *out++ = c;
  }
  *out++ = '"';
  return out;
}

void start_csv(CsvWriter& csv, const Output& out,
               const PhoneDirectory& directory) {
  csv.out = out;
  // Set on the writer's own copy, so the encoding of the caller's `out` stays as it was.
  csv.out.encoding = Encoding::kUtf8;
  // Every slot is prepared, not just the directory's first `count`, so a place within the capacity
  // finds a length that belongs to its text. Quoting comes before the translation to UTF-8.
  // kMaxCsvStation is 87 + 2 + 1 + 63 + 2 = 155, so a length fits into the eight bits it is stored
  // in.
  for (std::size_t i = 0; i < csv.stations.size(); ++i) {
    std::array<char, kMaxCsvStation> cp437;
    const std::size_t length = static_cast<std::size_t>(
        put_station(cp437.data(), directory.entries[i]) - cp437.data());
    csv.station_lengths[i] = static_cast<std::uint8_t>(
        utf8_from_cp437(cp437.data(), length, csv.stations[i].data()));
  }
  write(csv.out, kCsvHeaderStart);
  write(csv.out, csv.currency == Currency::kEur ? "eur" : "dm");
  if (csv.carriers) write(csv.out, ",carrier");
  if (csv.cheapest) write(csv.out, ",cheapest,cheapest_money");
  write(csv.out, "\n");
}

std::size_t format_csv_record(const CsvWriter& csv, const PricedCall& call,
                              char* out, const CheapestCarrier& cheapest) {
  // Zero means that nothing was written to `out`; write_csv_record then commits or writes zero
  // bytes, and the call has no record.
  if (!is_known(csv, call)) return 0;
  return format_record(csv, call, cheapest, out, [&](char* p) {
    const auto place = static_cast<std::size_t>(call.place);
    // These bytes are already quoted and in UTF-8, which is why the finished record goes out
    // through write_bytes and not through write_text, which would translate it again.
    std::memcpy(p, csv.stations[place].data(), csv.station_lengths[place]);
    return p + csv.station_lengths[place];
  });
}

void write_csv_record(const CsvWriter& csv, const PricedCall& call,
                      const CheapestCarrier& cheapest) {
  std::array<char, kMaxCsvRecord> record;
  if (kPlainPaths) {
    // The straightforward way: the fields quoted for each record, the whole
    // record translated on its way out.
    if (call.entry == nullptr) return;
    const std::size_t length =
        format_record(csv, call, cheapest, record.data(),
                      [&](char* p) { return put_station(p, *call.entry); });
    write_text(csv.out, record.data(), length);
    return;
  }
  // Formats straight into the output's buffer when it grants the room, which saves a copy. The
  // largest record is reserved because the formatting checks no bounds; only the length really
  // used is committed. Without room, the record is built in the local array and written from
  // there.
  if (char* room = reserve_bytes(csv.out, kMaxCsvRecord)) {
    commit_bytes(csv.out, format_csv_record(csv, call, room, cheapest));
    return;
  }
  write_bytes(csv.out, record.data(),
              format_csv_record(csv, call, record.data(), cheapest));
}

}  // namespace kalvor
