// The hints about files: the ".txt" that Windows adds to a saved name,
// kalvor.cfg and where it is described, and the files of the other terminal
// program.
#include "driver/file_hints.h"

#include <array>
#include <cstring>
#include <string_view>

#include "common/platform.h"
#include "config/zone_config.h"
#include "driver/command_line.h"

namespace kalvor {
namespace {

constexpr std::string_view kText = ".txt";
// A name with ".txt" that does not fit gets no hint of it.
constexpr std::size_t kMaxProbedName = 4096;

// Whether a file of `name` is there, held by another program or not.
bool is_there(Stream& probe, const char* name) {
  const OpenResult result = probe.open(name, "rb");
  probe.close();
  return result != OpenResult::kFailed;
}

}  // namespace

void write_missing_file_hint(const Output& out, Stream& probe, const char* name,
                             InputFile input, TerminalKind kind) {
  std::array<char, kMaxProbedName> with_text;
  const std::size_t length = std::strlen(name);
  if (length + kText.size() < with_text.size()) {
    std::memcpy(with_text.data(), name, length);
    std::memcpy(with_text.data() + length, kText.data(), kText.size() + 1);
    if (is_there(probe, with_text.data())) {
      const std::string_view shown =
          shown_name(with_text.data(), out.encoding == Encoding::kUtf8);
      write_text(out, "Hinweis: es gibt '");
      write_bytes(out, shown.data(), shown.size());
      write_text(out, "'; Windows hat '.txt' angeh\x84ngt\n");
      return;
    }
  }
  if (input == InputFile::kConfiguration) {
    print(out,
          "Hinweis: kalvor.cfg nennt das Terminalprogramm und die Vorwahlen "
          "der Zonen; %s\n",
          configuration_guide());
    return;
  }
  if (input != InputFile::kDirectory && input != InputFile::kLog) return;
  FileNames own;
  FileNames other;
  set_default_names(kind, own);
  set_default_names(kind == TerminalKind::TELEMATE ? TerminalKind::TELIX
                                                   : TerminalKind::TELEMATE,
                    other);
  const char* there = input == InputFile::kDirectory
                          ? other.directory_name.data()
                          : other.usage_log_name.data();
  if (!is_there(probe, there)) return;
  print(out, "Hinweis: #TERMPROG %s liest %s und %s; hier gibt es %s\n",
        terminal_keyword(kind), own.directory_name.data(),
        own.usage_log_name.data(), there);
}

void write_program_hint(const Output& out) {
  write_text(out,
             "Hinweis: unter einer Zeile #TERMPROG steht allein TELIX, "
             "TELIXDEUTSCH oder TELEMATE\n");
}

}  // namespace kalvor
