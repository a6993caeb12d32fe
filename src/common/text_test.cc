#include "common/text.h"

#include <array>
#include <cstdint>
#include <string>

#include "common/types.h"
#include "gtest/gtest.h"

namespace kalvor {
namespace {

TEST(ScanNumbers, StopsAtTheFirstNumberThatCannotBeRead) {
  const struct {
    const char* text;
    int read;
    std::int16_t a, b, c;
  } cases[] = {
      {"12 34 56", 3, 12, 34, 56},
      {"  1\t-2 +3", 3, 1, -2, 3},
      {"12 x4 56", 1, 12, 9, 9},
      {"- 1 2", 0, 9, 9, 9},
      {"", 0, 9, 9, 9},
      {"7 8", 2, 7, 8, 9},
      {"99999999 1 1", 3, 32767, 1, 1},
  };
  for (const auto& c : cases) {
    std::int16_t a = 9, b = 9, v = 9;
    std::int16_t* const fields[] = {&a, &b, &v};
    EXPECT_EQ(scan_numbers(c.text, fields, 3), c.read) << c.text;
    EXPECT_EQ(a, c.a) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
    EXPECT_EQ(v, c.c) << c.text;
  }
}

TEST(Text, CaseAndYears) {
  EXPECT_TRUE(equal_ignoring_case("TermProg", "TERMPROG"));
  EXPECT_FALSE(equal_ignoring_case("TERMPROG ", "TERMPROG"));
  EXPECT_FALSE(equal_ignoring_case("\xe4", "\xc4"));  // ASCII only
  EXPECT_EQ(complete_year(0), 2000);
  EXPECT_EQ(complete_year(68), 2068);
  EXPECT_EQ(complete_year(69), 1969);
  EXPECT_EQ(complete_year(95), 1995);
  EXPECT_EQ(complete_year(-1), 1899);
}

TEST(Text, GroupsOfThreeDigitsFromAThousandOn) {
  const struct {
    std::int64_t count;
    const char* text;
  } cases[] = {
      {0, "0"},
      {1, "1"},
      {999, "999"},
      {1000, "1.000"},
      {12345, "12.345"},
      {100000, "100.000"},
      {1234567, "1.234.567"},
      {INT64_MAX, "9.223.372.036.854.775.807"},
  };
  for (const auto& c : cases) {
    std::array<char, 32> text{};
    char* const end = put_grouped(text.data(), c.count);
    EXPECT_EQ(std::string(text.data(), end), c.text) << c.count;
  }
}

}  // namespace
}  // namespace kalvor
