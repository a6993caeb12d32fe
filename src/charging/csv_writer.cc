// The CSV record of a call, written directly: it is written for every call.
#include "charging/csv_writer.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace kalvor {
namespace {

constexpr std::int64_t kPfennigPerUnit = 23;

// As "%0<width>lld" writes `value`: a minus sign first, then the digits,
// zero-padded so that sign and digits fill `width`.
char* put_number(char* out, std::int64_t value, int width = 1) {
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                      : static_cast<std::uint64_t>(value);
  std::array<char, 20> digits;
  int count = 0;
  do {
    digits[static_cast<std::size_t>(count++)] =
        static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) {
    *out++ = '-';
    --width;
  }
  for (int i = count; i < width; ++i) *out++ = '0';
  while (count > 0) *out++ = digits[static_cast<std::size_t>(--count)];
  return out;
}

char* put_time(char* out, const CallTime& time) {
  out = put_number(out, time.hour, 2);
  *out++ = ':';
  out = put_number(out, time.minute, 2);
  *out++ = ':';
  return put_number(out, time.second, 2);
}

bool needs_quotes(std::string_view field) {
  for (const char c : field) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

// The same record through the formatted output, for the plain build.
std::size_t print_csv_record(const PricedCall& call, char* out) {
  std::array<char, 64> name;
  std::array<char, 64> number;
  *put_csv_field(name.data(), call.entry->name.data()) = '\0';
  *put_csv_field(number.data(), call.entry->number.data()) = '\0';
  const std::int64_t pfennig = std::int64_t{call.units} * kPfennigPerUnit;
  const std::int64_t magnitude = pfennig < 0 ? -pfennig : pfennig;
  const int length = std::snprintf(
      out, kMaxCsvRecord,
      "%04d-%02d-%02d,%02d:%02d:%02d,%02d:%02d:%02d,%d,%s,%s,%d,%d,%s%ld.%"
      "02ld\n",
      call.date.year, call.date.month, call.date.day, call.start.hour,
      call.start.minute, call.start.second, call.end.hour, call.end.minute,
      call.end.second, call.seconds, name.data(), number.data(), call.zone,
      call.units, pfennig < 0 ? "-" : "", static_cast<long>(magnitude / 100),
      static_cast<long>(magnitude % 100));
  return static_cast<std::size_t>(length);
}

}  // namespace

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

std::size_t format_csv_record(const PricedCall& call, char* out) {
  if (kPlainPaths) return print_csv_record(call, out);
  char* p = put_number(out, call.date.year, 4);
  *p++ = '-';
  p = put_number(p, call.date.month, 2);
  *p++ = '-';
  p = put_number(p, call.date.day, 2);
  *p++ = ',';
  p = put_time(p, call.start);
  *p++ = ',';
  p = put_time(p, call.end);
  *p++ = ',';
  p = put_number(p, call.seconds);
  *p++ = ',';
  p = put_csv_field(p, call.entry->name.data());
  *p++ = ',';
  p = put_csv_field(p, call.entry->number.data());
  *p++ = ',';
  p = put_number(p, call.zone);
  *p++ = ',';
  p = put_number(p, call.units);
  *p++ = ',';
  const std::int64_t pfennig = std::int64_t{call.units} * kPfennigPerUnit;
  const std::int64_t magnitude = pfennig < 0 ? -pfennig : pfennig;
  if (pfennig < 0) *p++ = '-';
  p = put_number(p, magnitude / 100);
  *p++ = '.';
  p = put_number(p, magnitude % 100, 2);
  *p++ = '\n';
  return static_cast<std::size_t>(p - out);
}

void write_csv_header(const Output& out) { write_text(out, kCsvHeader); }

void write_csv_record(const Output& out, const PricedCall& call) {
  std::array<char, kMaxCsvRecord> record;
  write_text(out, record.data(), format_csv_record(call, record.data()));
}

}  // namespace kalvor
