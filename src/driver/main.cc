// kalvor: prices the modem calls of a terminal program's usage log in
// telephone charge units and Deutsche Mark, and prints a report.
#include <array>
#include <csignal>
#include <cstdio>
#include <ctime>

#include "charging/statistics.h"
#include "common/file_access.h"
#include "config/zone_config.h"
#include "directory/phone_directory.h"
#include "driver/command_line.h"
#include "logscan/usage_log.h"

namespace kalvor {
namespace {

constexpr const char* kVersion = "kalvor 1.0\n";

// German, in code page 437 like every text of the program.
constexpr const char* kUsage =
    "Aufruf: kalvor [/l] [/i] [/dtt.mm.jj-tt.mm.jj] [Protokoll]\n"
    "        kalvor [Schalter] -- Protokoll\n"
    "\n"
    "Berechnet die Telefoneinheiten und Geb\x81hren der Modemverbindungen im\n"
    "Protokoll des Terminalprogramms und gibt eine \x9a"
    "bersicht aus.\n"
    "\n"
    "  /l                   jede berechnete Verbindung auf einer Zeile "
    "ausgeben\n"
    "  /i                   keine Meldung f\x81r Namen, die im Telefonbuch "
    "fehlen\n"
    "  /dtt.mm.jj-tt.mm.jj  Einheiten vom ersten bis zum letzten Tag "
    "z\x84hlen\n"
    "  -l, -i, -d...        wie /l, /i, /d...\n"
    "  --                   alle folgenden Argumente sind Dateinamen\n"
    "                       (f\x81r absolute Pfade: kalvor -- "
    "/pfad/telix.use)\n"
    "  --help, --version    diese Hilfe oder die Version ausgeben\n"
    "\n"
    "Dateien im aktuellen Verzeichnis (Gro\xe1-/Kleinschreibung egal):\n"
    "  kalvor.cfg           Terminalprogramm und Vorwahlen der Zonen\n"
    "  telix.fon, tm.fon    Telefonbuch von Telix oder Telemate\n"
    "  telix.use, tm.use    Protokoll, wenn kein anderes genannt ist\n"
    "\n"
    "R\x81"
    "ckgabewerte: 0 fertig; 1 kein Terminalprogramm, Zeitraum falsch\n"
    "oder Dateiname zu lang; 255 Datei nicht zu \x94"
    "ffnen oder Ausgabe "
    "nicht zu schreiben.\n";

int run(int count, const char* const* arguments, std::FILE* out) {
  switch (requested_info(count, arguments)) {
    case Outcome::kHelp:
      std::fputs(kUsage, out);
      return 0;
    case Outcome::kVersion:
      std::fputs(kVersion, out);
      return 0;
    default:
      break;
  }
  ZoneTable zones;
  TerminalKind kind = TerminalKind::NONE;
  read_configuration(zones, kind);
  if (kind == TerminalKind::NONE) {
    std::fputs("Kein Terminalprogramm definiert!\n", out);
    return 1;
  }
  FileNames names;
  set_default_names(kind, names);
  UnitStatistics stats;
  reset_statistics(stats, std::time(nullptr));
  CommandLine command;
  const ParseResult parsed =
      parse_command_line(count, arguments, names, command);
  switch (parsed.outcome) {
    case Outcome::kBadRange:
      std::fputs("Zeitraum Option in der Form /dtt.mm.jj-tt.mm.jj\n", out);
      return 1;
    case Outcome::kNameTooLong:
      std::fprintf(out, "Dateiname zu lang: '%s'\n", parsed.argument);
      return 1;
    default:
      break;
  }
  if (command.range_given) {
    set_date_range(stats, command.range_from, command.range_to);
  }
  PhoneDirectory directory;
  load_directory(names.directory_name.data(), kind, zones, directory);
  scan_usage_log(names.usage_log_name.data(), kind, command.switches, directory,
                 stats, out);
  print_report(out, stats);
  return 0;
}

}  // namespace
}  // namespace kalvor

int main(int argc, char** argv) {
  // One large buffer for all output; it lives until exit_program has written
  // it out, since the program ends only through exit_program.
  std::array<char, 64 * 1024> output_buffer;
  std::setvbuf(stdout, output_buffer.data(), _IOFBF, output_buffer.size());
  std::signal(SIGPIPE, SIG_DFL);  // a closed pipe ends the run quietly
  kalvor::exit_program(kalvor::run(argc - 1, argv + 1, stdout));
}
