// Why a usage log gave no call: the hint written after a run whose log holds
// bytes but no line that opens a call in the configured dialect.
#ifndef KALVOR_LOGSCAN_LOG_HINT_H_
#define KALVOR_LOGSCAN_LOG_HINT_H_

#include <cstdint>
#include <string_view>

#include "common/output.h"
#include "common/types.h"
#include "logscan/usage_log.h"

namespace kalvor {

enum class LogHint : std::uint8_t {
  kNone,          // a line opened a call, or the log has no byte
  kTariffFile,    // its first statement is "kalvor-tarif": a tariff file
  kNoLog,         // a NUL byte, or a head without a line feed and more
  kOtherDialect,  // another dialect's connect keyword stands in a line
  kNoCall,        // none of these
};

// The first hint that applies to a log whose first bytes are `head`
// (Stream::head), with more after them when `beyond_head`, and whose scan
// found `found`.
LogHint hint_for_log(std::string_view head, bool beyond_head,
                     const DialectFound& found);

// Whether the first statement of `text`, after a byte order mark, blanks and
// comments, is "kalvor-tarif" in any letter case, as a tariff file's is.
// After the mark of UTF-16 the text is read two bytes a character.
bool opens_as_tariff_file(std::string_view text);

// Writes the line of `hint` about the log `name`, shown as open_shared shows
// it, to `out`, and nothing for kNone: a run of the dialect `kind`, whose
// log looks like the dialect `other` for kOtherDialect.
void write_log_hint(const Output& out, LogHint hint, const char* name,
                    TerminalKind kind, TerminalKind other);

}  // namespace kalvor

#endif  // KALVOR_LOGSCAN_LOG_HINT_H_
