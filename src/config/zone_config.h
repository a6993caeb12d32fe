// The configuration kalvor.cfg: which terminal program is in use, and which
// dialling prefixes belong to charge zone 0 and zone 1.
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

// Sorted by prefix, as unsigned bytes, once the file has been read.
struct ZoneTable {
  static constexpr std::size_t kCapacity = 200;
  std::array<ZonePrefix, kCapacity> records{};
  std::int16_t count = 0;
};

// Reads the configuration from the open text stream `file` to its end, fills
// and sorts `zones` and sets `kind` from the last keyword line; `kind` stays
// as it was when no line names a terminal program.
void read_configuration(Stream& file, ZoneTable& zones, TerminalKind& kind);

// The charge zone of a dialled number: 0 when it does not begin with "0";
// otherwise the zone of the first prefix in sorted order that begins it
// (ASCII case ignored), or 2 when none does.
std::int16_t zone_of_number(const ZoneTable& zones, const char* number);

}  // namespace kalvor

#endif  // KALVOR_CONFIG_ZONE_CONFIG_H_
