// The command line on any arguments: the input's NUL bytes separate them.
#include <algorithm>
#include <cstring>
#include <vector>

#include "driver/command_line.h"
#include "fuzz_input.h"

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
  // after "--tariff" is the name of a tariff file, whatever it says.
  const LongOptions options = read_long_options(count, arguments.data());
  bool csv = false;
  std::size_t tariffs = 0;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const char* argument = arguments[i];
    if (std::strcmp(argument, "--") == 0) break;
    csv = csv || std::strcmp(argument, "--csv") == 0;
    if (std::strcmp(argument, "--tariff") == 0 && i + 1 < arguments.size() &&
        std::strcmp(arguments[i + 1], "--") != 0) {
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
  FUZZ_CHECK(options.cp437 || !options.cp437_first);
  FUZZ_CHECK(options.tariff_file_count == std::min(tariffs, kMaxTariffFiles));
  FUZZ_CHECK(options.tariff_files_over == (tariffs > kMaxTariffFiles));
  const ParseResult result =
      parse_command_line(count, arguments.data(), names, command);
  FUZZ_CHECK(std::strlen(names.usage_log_name.data()) <= 127);
  FUZZ_CHECK(std::strcmp(names.directory_name.data(), "tm.fon") == 0);
  FUZZ_CHECK(command.switches.list <= 1 && command.switches.quiet <= 1);
  if (result.outcome == Outcome::kBadRange) {
    FUZZ_CHECK(std::strlen(result.argument) != 19);
  }
  if (result.outcome == Outcome::kNameTooLong) {
    FUZZ_CHECK(std::strlen(result.argument) > 127);
  }
  return 0;
}
