#include "charging/csv_writer.h"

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
    EXPECT_EQ(std::string(+out, end), c.written) << c.field;
  }
}

TEST(CsvRecord, FieldsAsPrintfWritesThem) {
  DirectoryEntry entry;
  std::strcpy(entry.name.data(), "Uni Stuttgart");
  std::strcpy(entry.number.data(), "0711 6851234");
  DirectoryEntry odd;
  std::strcpy(odd.name.data(), "Mailbox \"Nord\", Hamburg-Alto");
  std::strcpy(odd.number.data(), "0\x81,\n\"0\"\"\"\"\"\"\"\"\"\"\"\"\"\"");
  const struct {
    PricedCall call;
    const char* record;
  } cases[] = {
      {{&entry, {2, 5, 1995}, {7, 50, 12}, {8, 10, 40}, 1228, 0, 3},
       "1995-05-02,07:50:12,08:10:40,1228,Uni Stuttgart,0711 6851234,0,3,"
       "0.69\n"},
      {{&entry, {0, 13, 1995}, {23, 50, 0}, {0, 10, 0}, 1200, 1, 100},
       "1995-13-00,23:50:00,00:10:00,1200,Uni Stuttgart,0711 6851234,1,100,"
       "23.00\n"},
      {{&entry, {-5, -1, 0}, {-1, 99, 5}, {0, 0, 0}, -363, 2, -1},
       "0000--1--5,-1:99:05,00:00:00,-363,Uni Stuttgart,0711 6851234,2,-1,"
       "-0.23\n"},
      {{&entry, {1, 1, -32768}, {0, 0, 0}, {0, 0, 0}, 0, 0, -32768},
       "-32768-01-01,00:00:00,00:00:00,0,Uni Stuttgart,0711 6851234,0,-32768,"
       "-7536.64\n"},
      {{&odd, {31, 12, 2068}, {10, 0, 0}, {10, 0, 1}, 1, 2, 32767},
       "2068-12-31,10:00:00,10:00:01,1,\"Mailbox \"\"Nord\"\", Hamburg-Alto\","
       "\"0\x81,"
       "\n\"\"0\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\","
       "2,32767,7536.41\n"},
  };
  for (const auto& c : cases) {
    char out[kMaxCsvRecord];
    const std::size_t length = format_csv_record(c.call, out);
    ASSERT_LE(length, kMaxCsvRecord);
    EXPECT_EQ(std::string(out, length), c.record) << c.record;
  }
}

}  // namespace
}  // namespace kalvor
