// Reading the command line. The long options are exact; a switch is chosen
// by its second character alone, and "/" and "-" introduce switches alike.
#include "driver/command_line.h"

#include <cstring>
#include <string_view>

#include "common/platform.h"
#include "common/text.h"

namespace kalvor {
namespace {

constexpr std::string_view kTariffOption = "--tariff";
constexpr std::string_view kTariffFile = "--tariff=";

// The long option that `argument` is exactly; nullptr when none.
const LongOption* find_long_option(std::string_view argument) {
  for (const LongOption& option : kLongOptions) {
    if (option.name == argument) return &option;
  }
  return nullptr;
}

std::string_view before_equals(std::string_view text) {
  return text.substr(0, text.find('='));
}

// Whether the argument at `index` is the file of a "--tariff" before it:
// any argument but one that begins with "--". Such a file is never itself a
// "--tariff", so the argument before it is an option.
bool is_tariff_file(int count, const char* const* arguments, int index) {
  return index > 0 && index < count && arguments[index - 1] == kTariffOption &&
         !std::string_view(arguments[index]).starts_with("--");
}

// What `argument`, which begins with "/" or "-", is: a path as
// slash_argument finds it when it begins with "/" and has another "/" after
// its first character, and a switch otherwise.
SlashArgument path_of_switch(const char* argument) {
  if (argument[0] != '/' || std::strchr(argument + 1, '/') == nullptr) {
    return SlashArgument::kSwitch;
  }
  return slash_argument(argument);
}

// "/dtt.mm.jj-tt.mm.jj": the separators at 4, 7, 10, 13 and 16 may be any
// characters; the six numbers are read from position 2 on.
constexpr std::size_t kRangeLength = 19;
constexpr std::size_t kRangeSeparators[] = {4, 7, 10, 13, 16};
constexpr std::size_t kRangeNumbers = 2;

void copy_name(std::array<char, FileNames::kSize>& slot, const char* name) {
  const std::size_t length = strnlen(name, slot.size() - 1);
  std::memcpy(slot.data(), name, length);
  slot[length] = '\0';
}

bool read_range(const char* argument, CommandLine& command) {
  if (std::strlen(argument) != kRangeLength) return false;
  std::array<char, kRangeLength + 1> text;
  std::memcpy(text.data(), argument, text.size());
  for (std::size_t position : kRangeSeparators) text[position] = ' ';
  CallDate& from = command.range_from;
  CallDate& to = command.range_to;
  std::int16_t* const fields[] = {&from.day, &from.month, &from.year,
                                  &to.day,   &to.month,   &to.year};
  const int read = scan_numbers(text.data() + kRangeNumbers, fields, 6);
  if (read >= 3) from.year = complete_year(from.year);
  if (read >= 6) to.year = complete_year(to.year);
  command.range_given = true;
  return true;
}

}  // namespace

void set_default_names(TerminalKind kind, FileNames& names) {
  const bool telemate = kind == TerminalKind::TELEMATE;
  copy_name(names.directory_name, telemate ? "tm.fon" : "telix.fon");
  copy_name(names.usage_log_name, telemate ? "tm.use" : "telix.use");
}

bool is_unknown_option(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-') return false;
  if (argument[1] == '-') {
    return argument.size() > 2 && find_long_option(argument) == nullptr &&
           !argument.starts_with(kTariffFile);
  }
  const std::string_view name = before_equals(argument.substr(1));
  for (const LongOption& option : kLongOptions) {
    if (option.name.substr(2) == name && name != "dated") return true;
  }
  return false;
}

std::string_view meant_option(std::string_view argument) {
  const std::size_t dashes = argument.starts_with("--") ? 2 : 1;
  const std::string_view name = before_equals(argument.substr(dashes));
  std::string_view meant;
  for (const LongOption& option : kLongOptions) {
    if (edit_distance(name, option.name.substr(2)) > 2) continue;
    if (!meant.empty()) return {};
    meant = option.name;
  }
  return meant;
}

LongOptions read_long_options(int count, const char* const* arguments) {
  LongOptions options;
  for (int i = 0; i < count; ++i) {
    const char* argument = arguments[i];
    const std::string_view text = argument;
    if (text == "--tariff-template") {
      options.tariff_template = true;
      continue;
    }
    if (options.first_other == nullptr) options.first_other = argument;
    if (text == "--") break;
    // "/?" and "-?" too: what a DOS or Windows user types first.
    if (options.info == Outcome::kRun && (text == "/?" || text == "-?")) {
      options.info = Outcome::kHelp;
    }
    if (const LongOption* option = find_long_option(text)) {
      if (option->flag != nullptr) options.*(option->flag) = true;
      if (options.info == Outcome::kRun) options.info = option->info;
    } else if (options.unknown == nullptr && is_unknown_option(text)) {
      options.unknown = argument;
    }
    const char* file = nullptr;
    if (text == kTariffOption) {
      if (is_tariff_file(count, arguments, i + 1)) {
        file = arguments[++i];
      } else {
        options.tariff_without_file = true;
      }
    } else if (text.starts_with(kTariffFile)) {
      file = argument + kTariffFile.size();
      if (*file == '\0') {
        options.tariff_without_file = true;
        file = nullptr;
      }
    }
    if (file != nullptr) {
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
    if (!names_only && (argument[0] == '/' || argument[0] == '-') &&
        path_of_switch(argument) != SlashArgument::kExistingPath) {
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
          if (is_tariff_file(count, arguments, i + 1)) ++i;
          break;
        default:
          break;
      }
      continue;
    }
    if (std::strlen(argument) >= FileNames::kSize) {
      return {Outcome::kNameTooLong, argument};
    }
    copy_name(names.usage_log_name, argument);
    command.log_named = true;
  }
  return {};
}

void write_path_hints(const Output& out, int count,
                      const char* const* arguments) {
  for (int i = 0; i < count && arguments[i] != std::string_view("--"); ++i) {
    const char* argument = arguments[i];
    // A range such as /d01/05/95-31/05/95 is no path.
    if (is_tariff_file(count, arguments, i) ||
        path_of_switch(argument) != SlashArgument::kMissingPath ||
        argument[1] == 'd') {
      continue;
    }
    const std::string_view shown =
        shown_name(argument, out.encoding == Encoding::kUtf8);
    write_text(out, "Hinweis: '");
    write_bytes(out, shown.data(), shown.size());
    write_text(out,
               "' gibt es nicht und gilt als Schalter; ein Pfad geht so: "
               "kalvor -- ");
    write_bytes(out, shown.data(), shown.size());
    write_text(out, "\n");
  }
}

}  // namespace kalvor
