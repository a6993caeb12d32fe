#include "config/zone_config.h"

#include <cstring>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_util.h"

namespace kalvor {
namespace {

struct Configuration {
  ZoneTable zones;
  TerminalKind kind = TerminalKind::NONE;
};

Configuration read(const std::string& text) {
  kalvor_test::TempDir dir;
  dir.write("kalvor.cfg", text);
  Configuration config;
  Stream file;
  EXPECT_EQ(file.open(dir.path("kalvor.cfg").c_str(), "rt"),
            OpenResult::kOpened);
  read_configuration(file, config.zones, config.kind);
  return config;
}

std::vector<std::string> prefixes(const ZoneTable& zones) {
  std::vector<std::string> list;
  for (int i = 0; i < zones.count; ++i) {
    list.push_back(std::string(zones.records[i].prefix.data()) + "/" +
                   std::to_string(zones.records[i].zone));
  }
  return list;
}

TEST(ReadConfiguration, Cases) {
  using Kind = TerminalKind;
  using List = std::vector<std::string>;
  const struct {
    const char* label;
    std::string text;
    Kind kind;
    List prefixes;
  } cases[] = {
      {"empty file", "", Kind::NONE, {}},
      {"no keyword", "#ZONE0\n0711\n", Kind::NONE, {"0711/0"}},
      {"sections sorted, any case",
       "#zone1\n089\n#Zone0\n0711\n#TermProg\ntelix\n",
       Kind::TELIX,
       {"0711/0", "089/1"}},
      {"last keyword wins, others leave it",
       "#TERMPROG\nTELEMATE\nTELIXDEUTSCH  \nWORD\n TELIX\n",
       Kind::TELIXDEUTSCH,
       {}},
      {"blank after # selects nothing",
       "# ZONE0\n0711\n#TERMPROG\nTELIX\n",
       Kind::TELIX,
       {}},
      {"tab after # is dropped by the reader",
       "#\tZONE0\n0711\n",
       Kind::NONE,
       {"0711/0"}},
      {"trailing blanks after the name are fine",
       "#ZONE0   \n0711\n",
       Kind::NONE,
       {"0711/0"}},
      {"unknown header ends the section",
       "#ZONE0\n0711\n#ZONES\n0712\n",
       Kind::NONE,
       {"0711/0"}},
      {"lines before any header, ZONE2 and ZONE3 are ignored",
       "0711\n#ZONE2\n0712\n#ZONE3\n0713\n",
       Kind::NONE,
       {}},
      {"prefix cut to five characters, blanks included",
       "#ZONE1\n071 Stuttgart\n0123456\n",
       Kind::NONE,
       {"01234/1", "071 S/1"}},
      {"leading blank and indented comment are prefixes",
       "#ZONE0\n 0711\n ;x\n;comment\n\n",
       Kind::NONE,
       {" 0711/0", " ;x/0"}},
      {"CR LF lines and no final line feed",
       "#ZONE0\r\n0711\r\n#TERMPROG\r\nTELEMATE",
       Kind::TELEMATE,
       {"0711/0"}},
  };
  for (const auto& c : cases) {
    const Configuration config = read(c.text);
    EXPECT_EQ(config.kind, c.kind) << c.label;
    EXPECT_EQ(prefixes(config.zones), c.prefixes) << c.label;
  }
}

// Each program's keyword names it to the reader again.
TEST(TerminalKeyword, IsWhatTheConfigurationReads) {
  for (const TerminalKind kind :
       {TerminalKind::TELIX, TerminalKind::TELIXDEUTSCH,
        TerminalKind::TELEMATE}) {
    const std::string keyword = terminal_keyword(kind);
    EXPECT_EQ(read("#TERMPROG\n" + keyword + "\n").kind, kind) << keyword;
  }
  EXPECT_STREQ(terminal_keyword(TerminalKind::NONE), "");
}

TEST(ReadConfiguration, HoldsTwoHundredPrefixes) {
  std::string text = "#ZONE1\n";
  for (int i = 0; i < 250; ++i) text += "0" + std::to_string(1000 + i) + "\n";
  const Configuration config = read(text);
  ASSERT_EQ(config.zones.count, 200);
  EXPECT_STREQ(config.zones.records[199].prefix.data(), "01199");
  EXPECT_EQ(zone_of_number(config.zones, "012490"), 2);  // line 250 ignored
}

TEST(ZoneOfNumber, Cases) {
  const Configuration config =
      read("#ZONE0\n07\n0711A\n#ZONE1\n0711\n089\n0300x\n030 9\n");
  const struct {
    const char* number;
    std::int16_t zone;
  } cases[] = {
      {"", 0},        {"123", 0},   {"+49711", 0},
      {"07111", 0},   {"0711", 0},  // the shorter nested prefix decides
      {"0891234", 1}, {"089", 1},   {"08", 2},  // prefix longer than number
      {"0300X1", 1},  {"0300y", 2}, {"0", 2},
      {"030 98", 1},  {"0309876", 2},
      // "(", the blanks right after it and the first ")" left out; a blank
      // before the ")" stays.
      {"(030) 9876543", 1}, {"( 030) 9876543", 1}, {"(\t 030) 98", 1},
      {"(030)9876543", 2},  {"(089)1234", 1},      {"(0300X)1", 1},
      {"(0)891", 1},        {"(08) 9", 2},         {"(089)) 1", 1},
      {"(030 ) 98", 2},     {"(12) 345", 0},       {"() 089", 0},
      {"( ) 089", 0},       {"()", 0},             {"(", 0},
      // Without a ")" after it, or not first, "(" stays a character.
      {"(089 1234", 0},     {" (089) 1", 0},       {"0(89) 1", 2},
      {")089( 1", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zone_of_number(config.zones, c.number), c.zone) << c.number;
  }
  EXPECT_EQ(zone_of_number(ZoneTable{}, "0711"), 2);
}

// The #ZONE2 prefixes make Region 200 of zone 2, as the zone prefixes are
// read: cut to five characters, ASCII case ignored, two hundred of them.
TEST(TariffZoneOfNumber, Cases) {
  std::string text =
      "#ZONE1\n0711\n#ZONE2\n030\n0621Mannheim\n0a\n0711\n"
      "#ZONE3\n089\n";
  for (int i = 0; i < 250; ++i) {
    text += (i == 0 ? "#ZONE2\n0" : "0") + std::to_string(1000 + i) + "\n";
  }
  const Configuration config = read(text);
  EXPECT_EQ(config.zones.region_200_count, 200);
  EXPECT_EQ(prefixes(config.zones), std::vector<std::string>{"0711/1"});
  const struct {
    const char* number;
    TariffZone tariff_zone;
  } cases[] = {
      {"4711", TariffZone::kCity},       {"0711 1", TariffZone::kRegion50},
      {"030 1", TariffZone::kRegion200}, {"0621M", TariffZone::kRegion200},
      {"0621", TariffZone::kFern},       {"0A1", TariffZone::kRegion200},
      {"089 1", TariffZone::kFern},      {"01195", TariffZone::kRegion200},
      {"01196 1", TariffZone::kFern},  // the 201st line is ignored
      {"(030) 1", TariffZone::kRegion200},
      {"( 0621)M", TariffZone::kRegion200},
      {"(0621) M", TariffZone::kFern},
      {"(0711) 1", TariffZone::kRegion50},
      {"(089) 1", TariffZone::kFern},
      {"(030 1", TariffZone::kCity},
  };
  for (const auto& c : cases) {
    const std::int16_t zone = zone_of_number(config.zones, c.number);
    EXPECT_EQ(tariff_zone_of_number(config.zones, zone, c.number),
              c.tariff_zone)
        << c.number;
  }
}

TEST(CallByCallPrefix, Cases) {
  const struct {
    const char* number;
    const char* prefix;
  } cases[] = {
      {"01070 0221 1", "01070"},  {"01019030 1", "01019"},
      {"010 19 030 1", "01019"},  {"0 1 0 7 0", "01070"},
      {"01001 2 030", "010012"},  {"0100 12 030", "010012"},
      {"0100\t99", "010099"},     {"0103 6851234", "01036"},
      {"0109", ""},               {"01001", ""},
      {"0110 1234", ""},          {"030 9876543", ""},
      {" 01070 0221", ""},        {"01070", "01070"},
      {"010-70 0221", "01070"},   {"010/7-0 0221", "01070"},
      {"01070-0221", "01070"},    {"0100 / 12-030", "010012"},
      // Nothing before the first digit, and neither "(" nor ")".
      {"-01070 0221", ""},        {"(01070) 0221", ""},
      {"010(70) 0221", ""},       {"010.70 0221", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(call_by_call_prefix(c.number).data(), c.prefix) << c.number;
  }
}

TEST(CarrierOfNumber, TheLongestPrefixByTheDigitsBlanksPassedOver) {
  CarrierTable carriers;
  carriers.default_carrier = 0;
  const struct {
    const char* digits;
    std::int16_t carrier;
  } prefixes[] = {{"0101", 1}, {"01019", 2}, {"01039", 3}};
  for (const auto& p : prefixes) {
    CarrierPrefix& prefix =
        carriers.prefixes[static_cast<std::size_t>(carriers.count++)];
    std::strcpy(prefix.digits.data(), p.digits);
    prefix.carrier = p.carrier;
  }
  const struct {
    const char* number;
    std::int16_t carrier;
    const char* rest;
  } cases[] = {
      {"01019 030 1", 2, "030 1"},
      {"010 19 030 1", 2, "030 1"},
      {"0101 9030 1", 2, "030 1"},
      {"0101\t9\t 030 1", 2, "030 1"},
      {"0101 8030 1", 1, "8030 1"},
      {"010390301", 3, "0301"},
      {"030 1", 0, "030 1"},
      // "-" and "/" as blanks, between the digits and after the prefix.
      {"01039-0621/123456", 3, "0621/123456"},
      {"010-39/0621", 3, "0621"},
      {"0101/9 - 030", 2, "030"},
      {"01039 -/ \t(030) 1", 3, "(030) 1"},
      {"01019 (040) 12345", 2, "(040) 12345"},
      // "(" and ")" are not passed over: 0101, then the rest.
      {"0101(9) 030", 1, "(9) 030"},
      {"(01039) 030", 0, "(01039) 030"},
      {"-01039 030", 0, "-01039 030"},
      {"01070-0221 1", kNoCarrier, "01070-0221 1"},
      // A call-by-call prefix that no carrier declares.
      {"01070 0221 1", kNoCarrier, "01070 0221 1"},
      {"0100 12 030", kNoCarrier, "0100 12 030"},
      // Blanks before the first digit are not passed over.
      {" 01039 030", 0, " 01039 030"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    const NumberCarrier dialled = carrier_of_number(carriers, c.number);
    EXPECT_EQ(dialled.carrier, c.carrier) << c.number;
    EXPECT_STREQ(dialled.rest, c.rest) << c.number;
  }
}

}  // namespace
}  // namespace kalvor
