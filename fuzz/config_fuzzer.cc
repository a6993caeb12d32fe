// The configuration reader and zone_of_number on any file.
#include <cstring>
#include <string>

#include "config/zone_config.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace kalvor;
  Stream file;
  kalvor_fuzz::open_input(file, data, size, "rt");
  ZoneTable zones;
  TerminalKind kind = TerminalKind::NONE;
  read_configuration(file, zones, kind);
  FUZZ_CHECK(zones.count >= 0 && zones.count <= 200);
  FUZZ_CHECK(static_cast<int>(kind) >= 0 && static_cast<int>(kind) <= 3);
  for (int i = 0; i < zones.count; ++i) {
    const ZonePrefix& record = zones.records[i];
    FUZZ_CHECK(std::strlen(record.prefix.data()) <= 5);
    FUZZ_CHECK(record.zone == 0 || record.zone == 1);
    if (i > 0) {
      FUZZ_CHECK(std::strcmp(zones.records[i - 1].prefix.data(),
                             record.prefix.data()) <= 0);
    }
  }
  // Numbers made of the input's own bytes, and every prefix as a number.
  char number[24] = {};
  std::memcpy(number, data, size < 23 ? size : 23);
  const char* const numbers[] = {"", "0", "0711", "089123", number};
  for (const char* n : numbers) {
    const std::int16_t zone = zone_of_number(zones, n);
    FUZZ_CHECK(zone >= 0 && zone <= 2);
    if (n[0] != '0' && n[0] != '(') FUZZ_CHECK(zone == 0);
  }
  for (int i = 0; i < zones.count; ++i) {
    const char* prefix = zones.records[i].prefix.data();
    if (prefix[0] == '0') FUZZ_CHECK(zone_of_number(zones, prefix) != 2);
  }
  // A number in "(" and ")", blanks after the "(", is compared as the
  // number; without a ")" the "(" is a character that no zone begins with.
  const std::string plain(number);
  if (plain.find(')') == std::string::npos &&
      (plain.empty() || (plain[0] != ' ' && plain[0] != '\t'))) {
    const std::int16_t zone = zone_of_number(zones, number);
    for (const std::string& written :
         {"(" + plain + ")", "( \t" + plain + ")"}) {
      FUZZ_CHECK(zone_of_number(zones, written.c_str()) == zone);
      FUZZ_CHECK(tariff_zone_of_number(zones, zone, written.c_str()) ==
                 tariff_zone_of_number(zones, zone, number));
    }
    FUZZ_CHECK(zone_of_number(zones, ("(" + plain).c_str()) == 0);
  }
  return 0;
}
