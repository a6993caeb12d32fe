// The command line: the long options, the switches /l, /i and
// /dtt.mm.jj-tt.mm.jj (each also with "-"), "--" before file names, and the
// usage log's name.
#ifndef KALVOR_DRIVER_COMMAND_LINE_H_
#define KALVOR_DRIVER_COMMAND_LINE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/output.h"
#include "common/types.h"

namespace kalvor {

// Bare names are looked up in the current folder.
struct FileNames {
  static constexpr std::size_t kSize = 128;  // 127 characters and NUL
  std::array<char, kSize> usage_log_name{};
  std::array<char, kSize> directory_name{};
};

// The run switches.
struct ScanSwitches {
  std::int16_t list = 0;   // print a line for every priced call
  std::int16_t quiet = 0;  // no message for a name missing from the directory
};

struct CommandLine {
  ScanSwitches switches;
  CallDate range_from;
  CallDate range_to;
  bool range_given = false;
  bool log_named = false;  // the usage log's name was given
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

// The most tariff files that one command line names.
inline constexpr std::size_t kMaxTariffFiles = 32;

// The long options, each an exact argument before any "--".
struct LongOptions {
  Outcome info = Outcome::kRun;  // kHelp or kVersion: the first of them
  bool utf8 = false;             // --utf8: all output in UTF-8
  bool cp437 = false;            // --cp437: all in code page 437
  bool csv = false;              // --csv: a CSV record for every call
  bool summary = false;          // --summary: the tables after the report
  bool holidays = false;  // --holidays: public holidays at the cheap rate
  bool dated = false;     // --dated: the tariff of each call's own day
  bool html = false;      // --html: the report as a page
  bool euro = false;      // --euro: every amount in euros
  bool show_tariff = false;  // --show-tariff: the tariff text, no report
  // --compare: as --tariff, and what every carrier would have charged
  bool compare = false;
  // --tariff-template: the template of a tariff file, no report; it stands
  // alone, and `first_other` is the first argument up to any "--" (that one
  // included) that is not --tariff-template, nullptr when there is none.
  bool tariff_template = false;
  const char* first_other = nullptr;
  // --tariff=FILE and --tariff FILE, in order; `tariff_without_file` when one
  // names none ("--tariff=", or "--tariff" last or before an argument that
  // begins with "--"), and `tariff_files_over` when more than kMaxTariffFiles
  // are named.
  std::array<const char*, kMaxTariffFiles> tariff_files{};
  std::size_t tariff_file_count = 0;
  bool tariff_without_file = false;
  bool tariff_files_over = false;
  // The first argument refused as no long option (is_unknown_option),
  // nullptr when there is none.
  const char* unknown = nullptr;
};

// A long option: its name, and what it sets. --tariff also takes a file, as
// --tariff=FILE or as the next argument.
struct LongOption {
  std::string_view name;
  bool LongOptions::*flag = nullptr;  // nullptr: --help, --version, --tariff
  Outcome info = Outcome::kRun;       // kHelp or kVersion for those two
};

// The long options, in the order of the usage text.
inline constexpr LongOption kLongOptions[] = {
    {"--utf8", &LongOptions::utf8},
    {"--cp437", &LongOptions::cp437},
    {"--csv", &LongOptions::csv},
    {"--holidays", &LongOptions::holidays},
    {"--dated", &LongOptions::dated},
    {"--tariff"},
    {"--tariff-template", &LongOptions::tariff_template},
    {"--show-tariff", &LongOptions::show_tariff},
    {"--euro", &LongOptions::euro},
    {"--summary", &LongOptions::summary},
    {"--html", &LongOptions::html},
    {"--compare", &LongOptions::compare},
    {"--help", nullptr, Outcome::kHelp},
    {"--version", nullptr, Outcome::kVersion},
};

// Whether `argument`, one before any "--", is refused as no long option: it
// begins with "--" and one more character and is none of kLongOptions nor
// "--tariff=FILE" (letter case counts); or it is one dash and the name of a
// long option other than --dated, compared on its part before any "="
// ("-euro", "-tariff=FILE"). Every other argument that begins with "-" is
// a switch, as "-dated" is /d.
bool is_unknown_option(std::string_view argument);

// The long option meant by the refused `argument`: the only one whose name
// lies within two edits (edit_distance) of the argument's part after its
// dashes and before its first "="; "" when none or several do.
std::string_view meant_option(std::string_view argument);

// Looks for the long options among the arguments before any "--", and for
// the first one refused. The argument after a "--tariff" is its file, unless
// it begins with "--": then it is read as any other, and the --tariff names
// no file. Every other argument is left to parse_command_line.
LongOptions read_long_options(int count, const char* const* arguments);

// Reads the arguments after the program's name from left to right. Stops at
// the first argument that ends the run, which the result names. Before any
// "--", an argument that begins with "/" and names a path that exists
// (slash_argument) is the usage log's name, as after "--"; one that names
// nothing is the switch of its second character.
ParseResult parse_command_line(int count, const char* const* arguments,
                               FileNames& names, CommandLine& command);

// Writes a hint to `out` for each argument before any "--" that begins with
// "/", names a path that does not exist and is taken as a switch other than
// /d, in their order: how to give it as a path.
void write_path_hints(const Output& out, int count,
                      const char* const* arguments);

}  // namespace kalvor

#endif  // KALVOR_DRIVER_COMMAND_LINE_H_
