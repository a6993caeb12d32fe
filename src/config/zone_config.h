// The configuration kalvor.cfg: which terminal program is in use, which
// dialling prefixes belong to charge zone 0 and zone 1, and which numbers of
// zone 2 lie within 200 kilometres.
#ifndef KALVOR_CONFIG_ZONE_CONFIG_H_
#define KALVOR_CONFIG_ZONE_CONFIG_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/file_access.h"
#include "common/types.h"

namespace kalvor {

constexpr const char* kConfigurationName = "kalvor.cfg";

struct ZonePrefix {
  std::array<char, 6> prefix{};  // at most 5 characters and NUL
  std::int16_t zone = 0;         // 0 or 1
};

// Sorted by prefix, as unsigned bytes, once the file has been read. The
// prefixes of the #ZONE2 section, a table of their own, are those of Region
// 200 for the tariffs from 1996 on, and are used by them alone.
struct ZoneTable {
  static constexpr std::size_t kCapacity = 200;
  std::array<ZonePrefix, kCapacity> records{};
  std::int16_t count = 0;
  std::array<ZonePrefix, kCapacity> region_200{};
  std::int16_t region_200_count = 0;
};

// Reads the configuration from the open text stream `file` to its end, fills
// and sorts `zones` and sets `kind` from the last keyword line; `kind` stays
// as it was when no line names a terminal program.
void read_configuration(Stream& file, ZoneTable& zones, TerminalKind& kind);

// The keyword of #TERMPROG that names `kind`, such as "TELIXDEUTSCH"; "" for
// NONE. A static string.
const char* terminal_keyword(TerminalKind kind);

// The charge zone of a dialled number: 0 when it does not begin with "0";
// otherwise the zone of the first prefix in sorted order that begins it
// (ASCII case ignored), or 2 when none does. A number that begins with "("
// and has a ")" after it is compared without that "(", the blanks right
// after it and that first ")": "(030) 98" as "030 98".
std::int16_t zone_of_number(const ZoneTable& zones, const char* number);

// The tariff zone from 1996 on of a number of charge zone `zone`: City for
// zone 0, Region 50 for zone 1, Region 200 for zone 2 when a #ZONE2 prefix
// begins the number (ASCII case ignored, "(" to ")" as zone_of_number
// compares them), Fern otherwise.
TariffZone tariff_zone_of_number(const ZoneTable& zones, std::int16_t zone,
                                 const char* number);

// The dialling prefixes of the carriers that the tariff files declare: a
// carrier's number begins with its prefix, then the number as dialled
// without one.
struct CarrierPrefix {
  std::array<char, 9> digits{};  // 3 to 8 digits and NUL
  std::int16_t carrier = 0;
};
struct CarrierTable {
  static constexpr std::size_t kCapacity = 64;
  std::array<CarrierPrefix, kCapacity> prefixes{};
  std::int16_t count = 0;
  std::int16_t default_carrier = 0;  // of a number that no prefix begins
};

struct NumberCarrier {
  std::int16_t carrier;
  const char* rest;  // in the number, after the prefix and its separators
};

// The carrier whose prefix is the longest that begins `number`, and the rest
// of the number after that prefix's last digit and the spaces, tabs, "-" and
// "/" after it. Prefix and number compare digit by digit, the number's
// spaces, tabs, "-" and "/" between its digits passed over, so that
// "010 19 030 1" begins with 01019, and "01039-0621/1" is 01039 and
// "0621/1"; nothing before the first digit is passed over, nor "(" and ")".
// When no prefix begins it: kNoCarrier and the whole number for a number that
// begins with a call-by-call prefix (see call_by_call_prefix), else the
// default carrier and the whole number.
NumberCarrier carrier_of_number(const CarrierTable& carriers,
                                const char* number);

// The digits of the prefix that selects a carrier when it begins `number`,
// spaces, tabs, "-" and "/" between its digits passed over: "010" and a
// digit from 1 to 9 and one more digit, or "0100" and two digits. No area
// code begins with 010. Empty when the number begins with none.
using CallByCallPrefix = std::array<char, 7>;  // at most 6 digits and NUL
CallByCallPrefix call_by_call_prefix(const char* number);

}  // namespace kalvor

#endif  // KALVOR_CONFIG_ZONE_CONFIG_H_
