// The command line: the switches /l, /i and /dtt.mm.jj-tt.mm.jj (each also
// with "-"), "--" before file names, and the usage log's name.
#ifndef KALVOR_DRIVER_COMMAND_LINE_H_
#define KALVOR_DRIVER_COMMAND_LINE_H_

#include <array>
#include <cstddef>

#include "common/types.h"
#include "logscan/usage_log.h"

namespace kalvor {

// Bare names are looked up in the current folder.
struct FileNames {
  static constexpr std::size_t kSize = 128;  // 127 characters and NUL
  std::array<char, kSize> usage_log_name{};
  std::array<char, kSize> directory_name{};
};

struct CommandLine {
  ScanSwitches switches;
  CallDate range_from;
  CallDate range_to;
  bool range_given = false;
};

enum class Outcome {
  kRun,
  kBadRange,     // a /d switch that is not 19 characters long
  kNameTooLong,  // a file name of more than 127 characters
  kHelp,
  kVersion,
};

struct ParseResult {
  Outcome outcome = Outcome::kRun;
  const char* argument = nullptr;  // the argument that stopped the parse
};

// The terminal program's own directory and log names.
void set_default_names(TerminalKind kind, FileNames& names);

// Whether "--help" or "--version" stands among the arguments before any
// "--": kHelp, kVersion (the first of them), or kRun.
Outcome requested_info(int count, const char* const* arguments);

// Reads the arguments after the program's name from left to right. Stops at
// the first argument that ends the run, which the result names.
ParseResult parse_command_line(int count, const char* const* arguments,
                               FileNames& names, CommandLine& command);

}  // namespace kalvor

#endif  // KALVOR_DRIVER_COMMAND_LINE_H_
