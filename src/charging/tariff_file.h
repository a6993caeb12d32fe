// The kalvor tariff file, format 1, read into the tariff tables; its faults
// are messages, each with its file, line and column.
#ifndef KALVOR_CHARGING_TARIFF_FILE_H_
#define KALVOR_CHARGING_TARIFF_FILE_H_

#include <string_view>

#include "charging/tariff_messages.h"
#include "charging/tariff_tables.h"

namespace kalvor {

// The name of the built-in text in messages.
inline constexpr std::string_view kBuiltinTariffName = "eingebaut";

// The built-in tariff text, compiled in: Deutsche Telekom's tariffs from
// 1996 on. Valid while the program runs.
std::string_view builtin_tariff_text();

// Reads one tariff file, its bytes `text` as they stand and named `file` in
// messages, into `tables` after the files read before it, and adds its
// faults to `messages`. The first Ctrl-Z ends the text. A statement with a
// fault adds nothing, and a period or table whose line has one adds none of
// its block; the rest stays, so that the next file is checked against it,
// but tables that any file gave a message for are not to be priced by.
// `file` must stay valid as long as `tables` and `messages`. Does no I/O.
// Returns whether this file gave no message.
bool read_tariff_file(std::string_view text, std::string_view file,
                      TariffTables& tables, TariffMessages& messages);

}  // namespace kalvor

#endif  // KALVOR_CHARGING_TARIFF_FILE_H_
