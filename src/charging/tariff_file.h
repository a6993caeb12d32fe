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
// faults to the errors of `messages` and its prices that are surely a slip
// to the warnings. A file in UTF-16 is one error and adds nothing. The first
// Ctrl-Z ends the text, and a UTF-8 byte order mark at its start is passed
// over. The text is UTF-8 when its bytes of 0x80 and above are valid UTF-8
// (and there is one), else code page 437; quoted names are taken into code
// page 437. A statement with a fault adds nothing (but a carrier whose
// prefix is written in parts, or whose name has a character that code page
// 437 lacks, is declared with the prefix joined or without a name), and a
// period or table whose line has one adds none of its block; the rest stays,
// so that the next file is checked against it, but tables that any file gave
// an error for are not to be priced by. `file` must stay valid as long as
// `tables` and `messages`. Does no I/O. Returns whether this file gave no
// error; warnings do not count.
bool read_tariff_file(std::string_view text, std::string_view file,
                      TariffTables& tables, TariffMessages& messages);

}  // namespace kalvor

#endif  // KALVOR_CHARGING_TARIFF_FILE_H_
