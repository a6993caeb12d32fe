// The records that the readers, the scanner and the statistics share: the
// terminal program, a call's date and times, and how a two-digit year is read.
#ifndef KALVOR_COMMON_TYPES_H_
#define KALVOR_COMMON_TYPES_H_

#include <cstdint>

#ifndef KALVOR_PLAIN
#define KALVOR_PLAIN 0
#endif

namespace kalvor {

// Built with KALVOR_PLAIN=1, the program takes the straightforward way
// wherever it has a faster one (lines byte by byte, the directory by a scan
// from the front, fields by the number scan, the call line by its format),
// so that the two builds can be compared on any input.
inline constexpr bool kPlainPaths = KALVOR_PLAIN != 0;

// Which terminal program wrote the phone directory and the usage log. The
// values are the configuration's own keywords.
enum class TerminalKind : std::int16_t {
  NONE = 0,          // nothing configured
  TELIX = 1,         // English edition
  TELIXDEUTSCH = 2,  // German edition: same files, German log
  TELEMATE = 3,
};

// The distance zones of the telephone tariffs from 1996 on: the local
// network, up to 50 and up to 200 kilometres, and farther.
enum class TariffZone : std::int16_t {
  kCity = 0,
  kRegion50 = 1,
  kRegion200 = 2,
  kFern = 3,
};

// The carrier of a number dialled through a call-by-call prefix that no
// tariff file declares; other carriers are the tables' indexes, from 0.
inline constexpr std::int16_t kNoCarrier = -1;

// Neither record is checked against the calendar or the clock.
struct CallDate {
  std::int16_t day = 0;
  std::int16_t month = 0;
  std::int16_t year = 0;  // four digits

  friend bool operator==(const CallDate&, const CallDate&) = default;
};

struct CallTime {
  std::int16_t hour = 0;
  std::int16_t minute = 0;
  std::int16_t second = 0;
};

// Completes a two-digit year: 0 to 68 are 2000 to 2068, every other value
// gets 1900 added (69 to 99 are 1969 to 1999).
constexpr std::int16_t complete_year(std::int16_t two_digits) {
  return static_cast<std::int16_t>(
      two_digits + (two_digits >= 0 && two_digits <= 68 ? 2000 : 1900));
}

}  // namespace kalvor

#endif  // KALVOR_COMMON_TYPES_H_
