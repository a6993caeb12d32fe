// The hints after a file that cannot be opened and after a configuration
// that names no terminal program: one line each that says what to do.
#ifndef KALVOR_DRIVER_FILE_HINTS_H_
#define KALVOR_DRIVER_FILE_HINTS_H_

#include <cstdint>

#include "common/file_access.h"
#include "common/output.h"
#include "common/types.h"

namespace kalvor {

// What a file was to the run.
enum class InputFile : std::uint8_t {
  kNamed,          // a tariff file, or a log named on the command line
  kConfiguration,  // kalvor.cfg
  kDirectory,      // the terminal program's phone directory
  kLog,            // the terminal program's own log, none being named
};

// Writes to `out` the first hint that applies to the file `name`, the
// `input` of a run of the terminal program `kind` (NONE before kalvor.cfg is
// read), which could not be opened; nothing when none applies. The files
// that the hints name are looked for with `probe`, a stream that is not
// open, as every name is found: regardless of ASCII letter case.
void write_missing_file_hint(const Output& out, Stream& probe, const char* name,
                             InputFile input, TerminalKind kind);

// Writes the hint after "Kein Terminalprogramm definiert!" to `out`.
void write_program_hint(const Output& out);

}  // namespace kalvor

#endif  // KALVOR_DRIVER_FILE_HINTS_H_
