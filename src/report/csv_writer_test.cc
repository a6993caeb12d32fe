/*
 * Checks the quoting of single fields and the exact bytes of whole records, the latter against
 * literal text and against what snprintf gives for the same numbers. The record tests share a
 * fixture that fills a directory with two stations, runs start_csv once to ready their fields,
 * then formats calls into a local buffer. The header goes to a temporary file that is closed at
 * once, because format_csv_record does not write to the output.
 */
#include "report/csv_writer.h"

#include <cstring>
#include <string>

#include "gtest/gtest.h"

namespace kalvor {
namespace {

TEST(CsvField, QuotedWhenItHoldsACommaAQuoteOrALineEnd) {
  const struct {
    const char* field;
    const char* written;
  } cases[] = {
      {"Uni Stuttgart", "Uni Stuttgart"},
      {"", ""},
      {"Box, Nord", "\"Box, Nord\""},
      {"Die \"Box\"", "\"Die \"\"Box\"\"\""},
      {"\"", "\"\"\"\""},
      {"0711\r", "\"0711\r\""},
      {"07\n11", "\"07\n11\""},
      {"'single' ;tab\t", "'single' ;tab\t"},
  };
  for (const auto& c : cases) {
    char out[64];
    char* end = put_csv_field(out, c.field);
    // put_csv_field writes no zero byte, so the text is taken from its two ends.
    EXPECT_EQ(std::string(+out, end), c.written) << c.field;
  }
}

// A CSV writer for two stations, its header written to a scratch file.
struct Stations {
  // The directory must be filled before start_csv, which readies the stations' fields from it. The
  // second station holds commas, quotes and a line feed, and byte 0x81, which is ü in code page
  // 437, so its fields need both quoting and translation.
  Stations() {
    std::strcpy(directory.entries[0].name.data(), "Uni Stuttgart");
    std::strcpy(directory.entries[0].number.data(), "0711 6851234");
    std::strcpy(directory.entries[1].name.data(),
                "Mailbox \"Nord\", Hamburg-Alto");
    std::strcpy(directory.entries[1].number.data(),
                "0\x81,\n\"0\"\"\"\"\"\"\"\"\"\"\"\"\"\"");
    directory.count = 2;
    std::FILE* scratch = std::tmpfile();
    start_csv(csv, scratch, directory);
    std::fclose(scratch);
  }
  PricedCall call(std::int16_t place, CallDate date, CallTime start,
                  CallTime end, std::int32_t seconds, std::int16_t zone,
                  std::int16_t units) const {
    // The call points into this fixture's directory and must not outlive it. The money follows the
    // units: 3 units make 690 tenths of a Pfennig, written 0.69. No carrier is given, as the
    // carrier column stays off.
    return {&directory.entries[static_cast<std::size_t>(place)],
            place,
            date,
            start,
            end,
            seconds,
            zone,
            units,
            money_of_tenth_pfennigs(units * 230)};  // 23 Pfennig a unit
  }
  std::string record(const PricedCall& call) const {
    char out[kMaxCsvRecord];
    const std::size_t length = format_csv_record(csv, call, out);
    EXPECT_LE(length, kMaxCsvRecord);
    return std::string(out, length);
  }

  PhoneDirectory directory;
  CsvWriter csv;
};

TEST(CsvRecord, Fields) {
  const Stations s;
  const struct {
    PricedCall call;
    const char* record;
  } cases[] = {
      {s.call(0, {2, 5, 1995}, {7, 50, 12}, {8, 10, 40}, 1228, 0, 3),
       "1995-05-02,07:50:12,08:10:40,1228,Uni Stuttgart,0711 6851234,0,3,"
       "0.69\n"},
      {s.call(0, {0, 13, 1995}, {23, 50, 0}, {0, 10, 0}, 1200, 1, 100),
       "1995-13-00,23:50:00,00:10:00,1200,Uni Stuttgart,0711 6851234,1,100,"
       "23.00\n"},
      {s.call(0, {-5, -1, 0}, {-1, 99, 5}, {0, 0, 0}, -363, 2, -1),
       "0000--1--5,-1:99:05,00:00:00,-363,Uni Stuttgart,0711 6851234,2,-1,"
       "-0.23\n"},
      {s.call(0, {1, 1, -32768}, {0, 0, 0}, {0, 0, 0}, 0, 0, -32768),
       "-32768-01-01,00:00:00,00:00:00,0,Uni Stuttgart,0711 6851234,0,-32768,"
       "-7536.64\n"},
      // Quoted, and in UTF-8.
      {s.call(1, {31, 12, 2068}, {10, 0, 0}, {10, 0, 1}, 1, 2, 32767),
       "2068-12-31,10:00:00,10:00:01,1,\"Mailbox \"\"Nord\"\", Hamburg-Alto\","
       "\"0ü,\n\"\"0\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\","
       "2,32767,7536.41\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.record(c.call), c.record);
}

TEST(CsvRecord, NumbersAsPrintfWritesThem) {
  const Stations s;
  const std::int16_t values[] = {0,   1,   5,    9,     10,    42, 99,
                                 100, 999, 1000, 9999,  32767, -1, -5,
                                 -10, -99, -100, -1000, -32768};
  for (std::int16_t v : values) {
    // A second value, different from the first, shows up fields that are swapped: 42 gives 42 / 3
    // - 7 = 7. Even -32768 gives -10929, which still fits 16 bits.
    const auto w = static_cast<std::int16_t>(v / 3 - 7);
    const std::int32_t seconds = std::int32_t{v} * 1000 + w;
    const long pfennig = static_cast<long>(v) * 23;
    // The sign is printed apart from the digits, since -23 / 100 is 0 and would lose it: -1 unit
    // must read -0.23.
    const long magnitude = pfennig < 0 ? -pfennig : pfennig;
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  "%04d-%02d-%02d,%02d:%02d:%02d,%02d:%02d:%02d,%d,"
                  "Uni Stuttgart,0711 6851234,%d,%d,%s%ld.%02ld\n",
                  v, w, v, w, v, v, v, v, w, seconds, w, v,
                  pfennig < 0 ? "-" : "", magnitude / 100, magnitude % 100);
    EXPECT_EQ(
        s.record(s.call(0, {v, w, v}, {w, v, v}, {v, v, w}, seconds, w, v)),
        expected)
        << v;
  }
}

}  // namespace
}  // namespace kalvor
