// Reading the command line. A switch is chosen by its second character
// alone; "/" and "-" introduce switches alike.
#include "driver/command_line.h"

#include <cstring>
#include <string_view>

#include "common/text.h"

namespace kalvor {
namespace {

constexpr std::string_view kTariffOption = "--tariff";

// "/dtt.mm.jj-tt.mm.jj": the separators at 4, 7, 10, 13 and 16 may be any
// characters; the six numbers are read from position 2 on.
constexpr std::size_t kRangeLength = 19;
constexpr std::size_t kRangeSeparators[] = {4, 7, 10, 13, 16};
constexpr std::size_t kRangeNumbers = 2;

// Cuts the name to 127 characters so that the NUL fits. parse_command_line refuses longer names
// before it calls this.
void copy_name(std::array<char, FileNames::kSize>& slot, const char* name) {
  const std::size_t length = strnlen(name, slot.size() - 1);
  std::memcpy(slot.data(), name, length);
  slot[length] = '\0';
}

// Writes straight into `command`, so a field that this switch does not reach keeps what an earlier
// /d left there. Only a wrong length makes it fail; 19 characters without a number still count as
// a range given.
bool read_range(const char* argument, CommandLine& command) {
  if (std::strlen(argument) != kRangeLength) return false;
  // One byte more than the range, so that the copy takes the NUL along. The length check keeps
  // those 20 bytes within the argument.
  std::array<char, kRangeLength + 1> text;
  std::memcpy(text.data(), argument, text.size());
  for (std::size_t position : kRangeSeparators) text[position] = ' ';
  CallDate& from = command.range_from;
  CallDate& to = command.range_to;
  std::int16_t* const fields[] = {&from.day, &from.month, &from.year,
                                  &to.day,   &to.month,   &to.year};
  // "/d01.01.xx-31.12.93" has become "01 01 xx 31 12 93"; reading stops at xx after 2 numbers, so
  // neither year below is completed.
  const int read = scan_numbers(text.data() + kRangeNumbers, fields, 6);
  // The years are the third and the sixth number. One that was not read now may hold a full year
  // from an earlier switch and is left alone.
  if (read >= 3) from.year = complete_year(from.year);
  if (read >= 6) to.year = complete_year(to.year);
  command.range_given = true;
  return true;
}

}  // namespace

void set_default_names(TerminalKind kind, FileNames& names) {
  // Only TELEMATE has names of its own; every other kind gets those of Telix.
  const bool telemate = kind == TerminalKind::TELEMATE;
  copy_name(names.directory_name, telemate ? "tm.fon" : "telix.fon");
  copy_name(names.usage_log_name, telemate ? "tm.use" : "telix.use");
}

LongOptions read_long_options(int count, const char* const* arguments) {
  LongOptions options;
  for (int i = 0; i < count; ++i) {
    const char* argument = arguments[i];
    // Comes before `first_other` is set, so that --tariff-template never counts as the other
    // argument.
    if (std::strcmp(argument, "--tariff-template") == 0) {
      options.tariff_template = true;
      continue;
    }
    // Comes before the test for "--", so that "--" itself can be the first other argument.
    if (options.first_other == nullptr) options.first_other = argument;
    if (std::strcmp(argument, "--") == 0) break;
    // The first request wins: "--version --help" stays at kVersion.
    if (options.info == Outcome::kRun) {
      // "/?" and "-?" too: what a DOS or Windows user types first.
      if (std::strcmp(argument, "--help") == 0 ||
          std::strcmp(argument, "/?") == 0 ||
          std::strcmp(argument, "-?") == 0) {
        options.info = Outcome::kHelp;
      }
      if (std::strcmp(argument, "--version") == 0) {
        options.info = Outcome::kVersion;
      }
    }
    if (std::strcmp(argument, "--utf8") == 0) options.utf8 = true;
    if (std::strcmp(argument, "--cp437") == 0) options.cp437 = true;
    if (std::strcmp(argument, "--csv") == 0) options.csv = true;
    if (std::strcmp(argument, "--summary") == 0) options.summary = true;
    if (std::strcmp(argument, "--holidays") == 0) options.holidays = true;
    if (std::strcmp(argument, "--dated") == 0) options.dated = true;
    if (std::strcmp(argument, "--html") == 0) options.html = true;
    if (std::strcmp(argument, "--euro") == 0) options.euro = true;
    if (std::strcmp(argument, "--show-tariff") == 0) options.show_tariff = true;
    if (std::strcmp(argument, "--compare") == 0) options.compare = true;
    const std::string_view text = argument;
    const char* file = nullptr;
    if (text == kTariffOption) {
      const bool named = i + 1 < count && std::strcmp(arguments[i + 1], "--") != 0;
      if (named) file = arguments[++i];
      if (!named) options.tariff_without_file = true;
    } else if (text.substr(0, kTariffOption.size() + 1) == "--tariff=") {
      // Points into the argument itself and is valid as long as that is: "--tariff=a.tarif" gives
      // the text from position 9, "a.tarif".
      file = argument + kTariffOption.size() + 1;
      if (*file == '\0') {
        options.tariff_without_file = true;
        file = nullptr;
      }
    }
    if (file != nullptr) {
      // A file after the 32nd sets the flag alone; the first 32 stay in place.
      if (options.tariff_file_count == options.tariff_files.size()) {
        options.tariff_files_over = true;
      } else {
        options.tariff_files[options.tariff_file_count++] = file;
      }
    }
  }
  return options;
}

ParseResult parse_command_line(int count, const char* const* arguments,
                               FileNames& names, CommandLine& command) {
  bool names_only = false;
  for (int i = 0; i < count; ++i) {
    const char* argument = arguments[i];
    if (!names_only && (argument[0] == '/' || argument[0] == '-')) {
      // For a bare "/" or "-" this character is the NUL, which falls to the default and is
      // ignored, as "/L" is.
      switch (argument[1]) {
        case 'l':
          command.switches.list = 1;
          break;
        case 'i':
          command.switches.quiet = 1;
          break;
        case 'd':
          if (!read_range(argument, command)) {
            return {Outcome::kBadRange, argument};
          }
          break;
        case '-':
          // Exactly "--": what follows are file names.
          names_only = argument[2] == '\0';
          // The tariff file's name is no log's.
          if (argument == kTariffOption && i + 1 < count &&
              std::strcmp(arguments[i + 1], "--") != 0) {
            ++i;
          }
          break;
        default:
          break;
      }
      continue;
    }
    // With 128 characters there is no room for the NUL, and copy_name would silently name a
    // different file.
    if (std::strlen(argument) >= FileNames::kSize) {
      return {Outcome::kNameTooLong, argument};
    }
    // Each name replaces the one before, so "a.use b.use" leaves b.use; without a name the default
    // stays.
    copy_name(names.usage_log_name, argument);
  }
  return {};
}

}  // namespace kalvor
