// The usage log: the fixed-column text logs of Telix (English and German) and
// Telemate, turned into priced, counted and listed calls.
#ifndef KALVOR_LOGSCAN_USAGE_LOG_H_
#define KALVOR_LOGSCAN_USAGE_LOG_H_

#include <cstdint>
#include <cstdio>

#include "charging/statistics.h"
#include "common/file_access.h"
#include "common/types.h"
#include "directory/phone_directory.h"

namespace kalvor {

struct ScanSwitches {
  std::int16_t list = 0;   // print a line for every priced call
  std::int16_t quiet = 0;  // no message for a name missing from the directory
};

// Each parser reads the first 8 characters of `text` as three numbers with
// any separators at positions 2 and 5. A number that cannot be read, and
// those after it, leave their fields as they were. A year that was read is
// completed to four digits.
void parse_time(const char* text, CallTime& time);           // hh mm ss
void parse_telix_date(const char* text, CallDate& date);     // yy mm dd
void parse_telemate_date(const char* text, CallDate& date);  // mm dd yy

// Reads the usage log `name` (ends the program when it cannot be opened) in
// the dialect of `kind`: every completed call is priced and counted, listed
// on `out` with `list`, and a called name missing from `directory` is
// reported on `out` unless `quiet`. The last call's units go to `stats`.
void scan_usage_log(const char* name, TerminalKind kind, ScanSwitches switches,
                    const PhoneDirectory& directory, UnitStatistics& stats,
                    std::FILE* out);
// The same from an open text stream, which it closes.
void scan_usage_log(Stream& log, TerminalKind kind, ScanSwitches switches,
                    const PhoneDirectory& directory, UnitStatistics& stats,
                    std::FILE* out);

}  // namespace kalvor

#endif  // KALVOR_LOGSCAN_USAGE_LOG_H_
