// The command line on any arguments: the input's NUL bytes separate them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "driver/command_line.h"
#include "fuzz_input.h"

namespace {

// The long options, written out again: exact, letter case counting.
constexpr const char* kNames[] = {
    "help",
    "version",
    "utf8",
    "cp437",
    "csv",
    "summary",
    "html",
    "holidays",
    "dated",
    "tariff",
    "euro",
    "show-tariff",
    "tariff-template",
    "compare",
};

bool is_name(std::string_view name) {
  return std::any_of(std::begin(kNames), std::end(kNames),
                     [&](const char* known) { return name == known; });
}

// Whether `argument`, before any "--" and no tariff file, is refused.
bool refused(std::string_view argument) {
  if (argument.starts_with("--")) {
    return argument.size() > 2 && !is_name(argument.substr(2)) &&
           !argument.starts_with("--tariff=");
  }
  if (argument.size() < 2 || argument[0] != '-') return false;
  const std::string_view name = argument.substr(1, argument.find('=') - 1);
  return name != "dated" && is_name(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace kalvor;
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  std::vector<const char*> arguments;
  for (std::size_t i = 0; i < size; i += std::strlen(&text[i]) + 1) {
    arguments.push_back(&text[i]);
  }
  FileNames names;
  set_default_names(TerminalKind::TELEMATE, names);
  CommandLine command;
  const int count = static_cast<int>(arguments.size());
  // A long option counts only when it stands before any "--"; the argument
  // after "--tariff" is the name of a tariff file unless it begins with
  // "--", and the first argument refused is the one named.
  const LongOptions options = read_long_options(count, arguments.data());
  bool csv = false;
  std::size_t tariffs = 0;
  const char* unknown = nullptr;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const char* argument = arguments[i];
    if (std::strcmp(argument, "--") == 0) break;
    csv = csv || std::strcmp(argument, "--csv") == 0;
    if (unknown == nullptr && refused(argument)) unknown = argument;
    if (std::strcmp(argument, "--tariff") == 0 && i + 1 < arguments.size() &&
        std::strncmp(arguments[i + 1], "--", 2) != 0) {
      FUZZ_CHECK(tariffs >= kMaxTariffFiles ||
                 options.tariff_files[tariffs] == arguments[i + 1]);
      ++tariffs;
      ++i;
    } else if (std::strncmp(argument, "--tariff=", 9) == 0 &&
               argument[9] != '\0') {
      FUZZ_CHECK(tariffs >= kMaxTariffFiles ||
                 options.tariff_files[tariffs] == argument + 9);
      ++tariffs;
    }
  }
  FUZZ_CHECK(options.csv == csv);
  FUZZ_CHECK(options.tariff_file_count == std::min(tariffs, kMaxTariffFiles));
  FUZZ_CHECK(options.tariff_files_over == (tariffs > kMaxTariffFiles));
  FUZZ_CHECK(options.unknown == unknown);
  if (unknown != nullptr) {
    // The option meant is a long option within two edits of the name.
    const std::string_view meant = meant_option(unknown);
    const std::string_view name =
        std::string_view(unknown).substr(unknown[1] == '-' ? 2 : 1);
    FUZZ_CHECK(meant.empty() || (is_name(meant.substr(2)) &&
                                 edit_distance(name.substr(0, name.find('=')),
                                               meant.substr(2)) <= 2));
  }
  const ParseResult result =
      parse_command_line(count, arguments.data(), names, command);
  FUZZ_CHECK(std::strlen(names.usage_log_name.data()) <= 127);
  FUZZ_CHECK(std::strcmp(names.directory_name.data(), "tm.fon") == 0);
  FUZZ_CHECK(command.switches.list <= 1 && command.switches.quiet <= 1);
  FUZZ_CHECK(command.log_named ||
             std::strcmp(names.usage_log_name.data(), "tm.use") == 0);
  if (result.outcome == Outcome::kBadRange) {
    FUZZ_CHECK(std::strlen(result.argument) != 19);
  }
  if (result.outcome == Outcome::kNameTooLong) {
    FUZZ_CHECK(std::strlen(result.argument) > 127);
  }
  // The hints of paths that name nothing, on any arguments.
  static std::FILE* const sink = std::fopen("/dev/null", "w");
  write_path_hints(Output(sink), count, arguments.data());
  return 0;
}
