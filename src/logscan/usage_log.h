// The usage log: the fixed-column text logs of Telix (English and German) and
// Telemate, turned into priced, counted and listed calls.
#ifndef KALVOR_LOGSCAN_USAGE_LOG_H_
#define KALVOR_LOGSCAN_USAGE_LOG_H_

#include "charging/pricing.h"
#include "common/file_access.h"
#include "common/output.h"
#include "common/types.h"
#include "directory/phone_directory.h"
#include "report/call_outputs.h"

namespace kalvor {

// Each parser reads the first 8 characters of `text` as three numbers with
// any separators at positions 2 and 5. A number that cannot be read, and
// those after it, leave their fields as they were. A year that was read is
// completed to four digits.
void parse_time(const char* text, CallTime& time);           // hh mm ss
void parse_telix_date(const char* text, CallDate& date);     // yy mm dd
void parse_telemate_date(const char* text, CallDate& date);  // mm dd yy

struct ScanOptions {
  bool quiet = false;  // no message for a name missing from the directory
  TariffOptions tariff;
};

// What a scan saw of the log's dialect: whether a line opened a call in the
// dialect scanned (its connect keyword at its column, whether the station is
// known or not), and when none did, the first of TELIX, TELIXDEUTSCH and
// TELEMATE whose connect keyword stood at its column in a line; NONE when
// none did.
struct DialectFound {
  bool call_opened = false;
  TerminalKind other = TerminalKind::NONE;
};

// Reads the open usage log `log` in the dialect of `kind` to its end and
// closes it. Every completed call is priced and handed to `outputs`; a called
// name missing from `directory` is reported on `messages` unless `quiet`, a
// call that no tariff holds always, with the reason. When the summary of
// `outputs` has a table of unpriced calls, both kinds are counted there (of
// the range, when one is set): a missing station's call is followed through
// the lines after its connect line as a found one's would be, and counted
// once the log completes it, unless a connect line that the scan takes up
// comes first. The last call's units and money go to the statistics of
// `outputs`.
DialectFound scan_usage_log(Stream& log, TerminalKind kind, ScanOptions options,
                            const PhoneDirectory& directory,
                            CallOutputs& outputs, const Output& messages);

}  // namespace kalvor

#endif  // KALVOR_LOGSCAN_USAGE_LOG_H_
