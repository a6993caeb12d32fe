// kalvor: prices the modem calls of a terminal program's usage log in
// telephone charge units and Deutsche Mark, and prints a report.
#include <array>
#include <cstdio>
#include <string_view>

#include "charging/tariff_file.h"
#include "common/file_access.h"
#include "common/output.h"
#include "common/platform.h"
#include "config/zone_config.h"
#include "directory/phone_directory.h"
#include "driver/command_line.h"
#include "driver/file_hints.h"
#include "logscan/log_hint.h"
#include "driver/tariff_template.h"
#include "logscan/usage_log.h"
#include "report/call_outputs.h"
#include "report/comparison.h"
#include "report/csv_writer.h"
#include "report/html_page.h"
#include "report/statistics.h"
#include "report/summary.h"
#include "report/tariff_use.h"
#include "report/unpriced_calls.h"

namespace kalvor {
namespace {

constexpr const char* kVersion = "kalvor " KALVOR_VERSION "\n";

// German, in code page 437 like every text of the program.
constexpr const char* kUsage =
    "Aufruf: kalvor [/l] [/i] [/dtt.mm.jj-tt.mm.jj] [--utf8 | --cp437]\n"
    "               [--holidays] [--dated] [--tariff Datei]... [--compare]\n"
    "               [--euro] [--csv | --summary | --html] [Protokoll]\n"
    "        kalvor [Schalter] -- Protokoll\n"
    "        kalvor [--tariff Datei]... --show-tariff\n"
    "        kalvor --tariff-template\n"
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
    "  --                   alle folgenden Argumente sind Dateinamen; davor "
    "ist\n"
    "                       ein Pfad mit / nur ein Name, wenn es ihn gibt\n"
    "                       (sicher: kalvor -- /pfad/telix.use)\n"
    "  --utf8               alle Ausgaben in UTF-8 statt Codepage 437, wie\n"
    "                       von selbst auf einem Terminal in UTF-8\n"
    "  --cp437              alle Ausgaben in Codepage 437, auch auf einem\n"
    "                       Terminal in UTF-8\n"
    "  --csv                nur eine CSV-Zeile je Verbindung (UTF-8), "
    "Meldungen\n"
    "                       auf die Standardfehlerausgabe\n"
    "  --holidays           Verbindungen an bundesweiten Feiertagen wie am\n"
    "                       Sonntag berechnen\n"
    "  --dated              jede Verbindung mit dem Tarif ihres Tages "
    "berechnen:\n"
    "                       bis 1995 23 Pfennig je Einheit, ab 1996 die "
    "Tarife\n"
    "                       zu 12 Pfennig mit ihren Zonen und Zeiten\n"
    "  --tariff Datei       jede Verbindung nach den eingebauten Tarifen und\n"
    "                       der Tarifdatei berechnen (auch --tariff=Datei,\n"
    "                       mehrmals; wie --dated), Anbieter nach Vorwahl\n"
    "  --compare            wie --tariff, und jede Verbindung auch \x81"
    "ber jeden\n"
    "                       Anbieter der Tarifdateien berechnen, der sie "
    "tragen\n"
    "                       kann: danach je Anbieter, was alle gekostet "
    "h\x84tten,\n"
    "                       und die Gegenstellen, die einer billiger "
    "macht\n"
    "  --tariff-template    die Vorlage einer Tarifdatei f\x81r einen neuen "
    "Anbieter\n"
    "                       ausgeben: kalvor --tariff-template > meine.tarif\n"
    "  --show-tariff        die eingebauten Tarife als Tarifdatei ausgeben,\n"
    "                       den Text, nach dem gerechnet wird\n"
    "  --euro               alle Betr\x84ge in Euro statt DM\n"
    "  --summary            nach der \x9a"
    "bersicht Tabellen nach Monat, Gegenstelle\n"
    "                       und Zone\n"
    "  --html               nur eine Seite (HTML, UTF-8): \x9a"
    "bersicht, Tabellen und\n"
    "                       Balken nach Monat und Gegenstelle, mit /l jede\n"
    "                       Verbindung; Meldungen auf die "
    "Standardfehlerausgabe\n"
    "  --help, --version    diese Hilfe oder die Version ausgeben\n"
    "  /?, -?               wie --help\n"
    "\n"
    "Dateien im aktuellen Verzeichnis (Gro\xe1-/Kleinschreibung egal):\n"
    "  kalvor.cfg           Terminalprogramm und Vorwahlen der Zonen\n"
    "  telix.fon, tm.fon    Telefonbuch von Telix oder Telemate\n"
    "  telix.use, tm.use    Protokoll, wenn kein anderes genannt ist\n"
    "\n"
    "R\x81"
    "ckgabewerte: 0 fertig; 1 unbekannte Option, kein Terminalprogramm,\n"
    "Zeitraum falsch, Dateiname zu lang, --csv mit --summary oder --html,\n"
    "--cp437 mit --utf8, --tariff-template mit anderen Argumenten oder ein\n"
    "Fehler in einer Tarifdatei; 255 Datei nicht zu \x94"
    "ffnen oder Ausgabe nicht\n"
    "zu schreiben.\n";

// The tariff files of a run: their tables and faults, and room for the
// bytes of one file at a time.
struct TariffRun {
  TariffTables tables;
  TariffMessages messages;
  std::array<char, kMaxTariffFileSize + 1> text{};
};

// How the run opens its files. One that cannot be opened ends the run:
// "Error opening" on the messages that `open_input` is given, then on
// standard error the hint of that file and the hints of the arguments taken
// as switches, exit code 255.
struct Inputs {
  Stream& file;  // reads the files in turn
  const Output& hints;
  int count;
  const char* const* arguments;
  TerminalKind kind = TerminalKind::NONE;  // once kalvor.cfg names it
};

void open_input(Inputs& inputs, const char* name, const char* mode,
                InputFile input, const Output& messages) {
  if (open_shared(inputs.file, name, mode)) return;
  write_open_failure(messages, name);
  // After the message, where a terminal shows both.
  flush_stream(stdout);
  write_missing_file_hint(inputs.hints, inputs.file, name, input, inputs.kind);
  write_path_hints(inputs.hints, inputs.count, inputs.arguments);
  exit_program(255);
}

// Reads the whole file `name` into `text`, at most its size; the file is
// found regardless of letter case, and one that cannot be opened ends the
// program with the message on `messages`. Returns the bytes read.
std::size_t read_whole(Inputs& inputs, const char* name, char* text,
                       std::size_t size, const Output& messages) {
  open_input(inputs, name, "rb", InputFile::kNamed, messages);
  Stream& file = inputs.file;
  std::size_t length = 0;
  while (length < size) {
    const std::size_t got = file.read(text + length, size - length);
    if (got == 0) break;
    length += got;
  }
  file.close();
  return length;
}

// Reads the built-in tariff text and the tariff files into `run`. Returns 0
// when they gave no error, after listing their warnings on `errors`, else 1
// after listing the errors there.
int read_tariffs(const LongOptions& options, TariffRun& run, Inputs& inputs,
                 const Output& open_messages, const Output& errors) {
  read_tariff_file(builtin_tariff_text(), kBuiltinTariffName, run.tables,
                   run.messages);
  for (std::size_t i = 0; i < options.tariff_file_count; ++i) {
    const char* name = options.tariff_files[i];
    const std::size_t length = read_whole(inputs, name, run.text.data(),
                                          run.text.size(), open_messages);
    read_tariff_file(std::string_view(run.text.data(), length), name,
                     run.tables, run.messages);
  }
  write_tariff_messages(run.messages, errors);
  return run.messages.count == 0 ? 0 : 1;
}

// --show-tariff: the built-in text as compiled in, then each file after a
// line "; FILE", byte for byte.
void show_tariffs(const LongOptions& options, TariffRun& run, Inputs& inputs,
                  const Output& out, const Output& errors) {
  const std::string_view builtin = builtin_tariff_text();
  write_bytes(out, builtin.data(), builtin.size());
  for (std::size_t i = 0; i < options.tariff_file_count; ++i) {
    const char* name = options.tariff_files[i];
    const std::size_t length =
        read_whole(inputs, name, run.text.data(), run.text.size(), errors);
    write_bytes(out, "; ", 2);
    write_bytes(out, name, std::string_view(name).size());
    write_bytes(out, "\n", 1);
    write_bytes(out, run.text.data(), length);
  }
}

// The carriers' prefixes as the directory looks them up.
CarrierTable carrier_table(const TariffTables& tables) {
  CarrierTable carriers;
  carriers.default_carrier = find_default_carrier(tables);
  for (std::int16_t i = 0; i < tables.carrier_count; ++i) {
    const TariffCarrier& carrier = tables.carriers[static_cast<std::size_t>(i)];
    if (carrier.prefix[0] == '\0' ||
        static_cast<std::size_t>(carriers.count) == carriers.prefixes.size()) {
      continue;
    }
    CarrierPrefix& prefix =
        carriers.prefixes[static_cast<std::size_t>(carriers.count++)];
    std::copy(carrier.prefix.begin(), carrier.prefix.end(),
              prefix.digits.begin());
    prefix.carrier = i;
  }
  return carriers;
}

// The summary's table of carriers, with tariff files.
void name_carriers(Summary& summary, const TariffTables* tables) {
  if (tables == nullptr) return;
  summary.by_carrier = true;
  for (std::int16_t i = 0; i < tables->carrier_count; ++i) {
    const TariffCarrier& carrier = tables->carriers[static_cast<std::size_t>(i)];
    const auto place = static_cast<std::size_t>(i);
    summary.carrier_ids[place] = carrier.id;
    summary.carrier_labels[place] = {};
    if (carrier.name[0] != '\0') {
      summary.carrier_labels[place] = carrier.name;
    } else {
      std::copy(carrier.id.begin(), carrier.id.end(),
                summary.carrier_labels[place].begin());
    }
  }
}

// A name the user gave, as a message shows it.
void write_name(const Output& out, const char* name) {
  const std::string_view shown =
      shown_name(name, out.encoding == Encoding::kUtf8);
  write_bytes(out, shown.data(), shown.size());
}

// What the scan of the log and its outputs share.
struct Scanning {
  Stream& log;  // open
  TerminalKind kind;
  ScanOptions options;
  const PhoneDirectory& directory;
  UnitStatistics& stats;
  const Output& out;
  const Output& messages;
  Currency currency = Currency::kDm;  // of every amount shown
  // With tariff files, their tables, whose carriers the outputs show.
  const TariffTables* tariff_files = nullptr;
  // Where the summary and the page count the calls that nothing priced.
  UnpricedCalls* unpriced = nullptr;
  // With --compare, what every carrier would have charged.
  Comparison* comparison = nullptr;
  DialectFound found{};  // by the scan
  TariffUse tariff_use{};  // by the scan
};

void scan(Scanning& run, CallOutputs& outputs) {
  outputs.tariff_use = &run.tariff_use;
  run.found = scan_usage_log(run.log, run.kind, run.options, run.directory,
                             outputs, run.messages);
}

// Each output's tables are in a function of their own: all of a frame's
// stack is touched when it is entered, so a run takes the memory of the
// outputs it has and no more.
[[gnu::noinline]] void report(Scanning& run, bool listing) {
  CallOutputs outputs{run.stats, run.currency};
  if (listing) outputs.list = &run.out;
  outputs.comparison = run.comparison;
  scan(run, outputs);
  print_report(run.out, run.stats, run.currency);
  if (run.comparison != nullptr) {
    print_comparison(run.out, *run.comparison, run.directory, run.currency);
  }
}

[[gnu::noinline]] void report_with_summary(Scanning& run, bool listing) {
  Summary summary;
  CallOutputs outputs{run.stats, run.currency};
  if (listing) outputs.list = &run.out;
  outputs.summary = &summary;
  outputs.comparison = run.comparison;
  summary.unpriced = run.unpriced;
  name_carriers(summary, run.tariff_files);
  scan(run, outputs);
  print_report(run.out, run.stats, run.currency);
  print_summary(run.out, summary, run.directory, run.currency);
  if (run.comparison != nullptr) {
    print_comparison(run.out, *run.comparison, run.directory, run.currency);
  }
}

[[gnu::noinline]] void write_records(Scanning& run) {
  CsvWriter csv;
  const TariffTables* tables = run.tariff_files;
  csv.money_places = tables != nullptr || run.currency == Currency::kEur ? 6
                     : run.options.tariff.dated != nullptr               ? 3
                                                                         : 2;
  csv.currency = run.currency;
  if (tables != nullptr) {
    for (std::int16_t i = 0; i < tables->carrier_count; ++i) {
      csv.carrier_ids[static_cast<std::size_t>(i)] =
          tables->carriers[static_cast<std::size_t>(i)].id;
    }
    csv.carriers = true;
  }
  csv.cheapest = run.comparison != nullptr;
  start_csv(csv, run.out, run.directory);
  CallOutputs outputs{run.stats, run.currency};
  outputs.csv = &csv;
  outputs.comparison = run.comparison;
  scan(run, outputs);
}

[[gnu::noinline]] void write_page(Scanning& run, const char* log_name,
                                  bool listing) {
  HtmlPage page;
  Summary summary;
  page.currency = run.currency;
  summary.unpriced = run.unpriced;
  name_carriers(summary, run.tariff_files);
  if (summary.by_carrier) page.carrier_labels = &summary.carrier_labels;
  start_page(page, run.out, run.directory, log_name, listing,
             run.options.tariff.dated != nullptr);
  page.comparison = run.comparison;
  CallOutputs outputs{run.stats, run.currency};
  outputs.page = &page;
  outputs.summary = &summary;
  outputs.comparison = run.comparison;
  scan(run, outputs);
  finish_page(page, run.stats, summary, run.directory);
}

// The encoding of the text written to `stream`: UTF-8 with --utf8, code
// page 437 with --cp437, and otherwise UTF-8 on a terminal that shows it.
Encoding encoding_of(const LongOptions& options, std::FILE* stream) {
  if (options.utf8) return Encoding::kUtf8;
  return !options.cp437 && terminal_shows_utf8(stream) ? Encoding::kUtf8
                                                       : Encoding::kCodePage437;
}

// Says on standard error that two options exclude each other, in UTF-8 as
// the messages of the documents are, each as its bytes stand; returns the
// exit code.
int excluding(std::string_view first, std::string_view second) {
  const Output errors(stderr, Encoding::kUtf8);
  write_text(errors, "Die Optionen ");
  write_bytes(errors, first.data(), first.size());
  write_text(errors, " und ");
  write_bytes(errors, second.data(), second.size());
  write_text(errors, " schlie\xE1" "en einander aus\n");
  return 1;
}

// Says on standard error, in UTF-8 as the other messages about options, that
// `argument` is no option, and which one it is near; returns the exit code.
int unknown_option(const char* argument) {
  const Output errors(stderr, Encoding::kUtf8);
  const std::string_view shown = shown_name(argument, true);
  write_text(errors, "Unbekannte Option '");
  write_bytes(errors, shown.data(), shown.size());
  write_text(errors, "'");
  if (const std::string_view meant = meant_option(argument); !meant.empty()) {
    write_text(errors, ", gemeint '");
    write_bytes(errors, meant.data(), meant.size());
    write_text(errors, "'?");
  }
  write_text(errors, "\n");
  return 1;
}

// The last hint: --compare without a tariff file has only the built-in
// carriers to compare.
void write_compare_without_files_hint(const Output& errors) {
  write_text(errors,
             "Hinweis: --compare vergleicht die Anbieter der Tarifdateien "
             "(--tariff DATEI); ohne sie gibt es nur die eingebauten\n");
}

// Runs the program on its arguments and returns the exit code. What goes to
// standard output is gathered in `standard_output`.
int run(int count, const char* const* arguments,
        OutputBuffer& standard_output, TariffRun& tariffs,
        UnpricedCalls& unpriced, Comparison& comparison) {
  const LongOptions options = read_long_options(count, arguments);
  const Encoding encoding = encoding_of(options, stdout);
  if (encoding == Encoding::kUtf8 || options.csv || options.html) {
    console_text_is_utf8();
  }
  // The plain build writes each line to the stream as it comes.
  const Output out = kPlainPaths ? Output(stdout, encoding)
                                 : Output(standard_output, encoding);
  switch (options.info) {
    case Outcome::kHelp:
      write_text(out, kUsage);
      return 0;
    case Outcome::kVersion:
      write_text(out, kVersion);
      return 0;
    default:
      break;
  }
  if (options.unknown != nullptr) return unknown_option(options.unknown);
  if (options.csv && (options.summary || options.html)) {
    return excluding("--csv", options.summary ? "--summary" : "--html");
  }
  if (options.cp437 && options.utf8) {
    return excluding("--cp437", "--utf8");
  }
  // The template stands alone: it reads no file.
  if (options.tariff_template) {
    if (options.first_other != nullptr) {
      // The other argument as it was typed.
      return excluding("--tariff-template",
                       shown_name(options.first_other, true));
    }
    const std::string_view text = tariff_template_text();
    write_bytes(out, text.data(), text.size());
    return 0;
  }
  // With --csv or --html standard output carries the records or the page
  // alone, so that a failed run leaves it empty; the messages go to standard
  // error.
  const bool document = options.csv || options.html;
  const Output messages = document ? Output(stderr, Encoding::kUtf8) : out;
  const Encoding error_encoding =
      document ? Encoding::kUtf8 : encoding_of(options, stderr);
  const Output tariff_messages(stderr, error_encoding);
  if (options.tariff_without_file) {
    write_text(tariff_messages, "--tariff ohne Datei\n");
    return 1;
  }
  if (options.tariff_files_over) {
    print(tariff_messages, "Mehr als %d Tarifdateien\n",
          static_cast<int>(kMaxTariffFiles));
    return 1;
  }

  // One stream reads the tariff files, the configuration, the directory and
  // the log in turn.
  Stream file;
  const Output hints(stderr, error_encoding);
  Inputs inputs{file, hints, count, arguments};
  // --compare without a file compares the carriers of the built-in text.
  const bool by_tariff_files = options.tariff_file_count > 0 || options.compare;
  // --dated prices by the built-in text, which the tariff files add to.
  if (options.dated || by_tariff_files || options.show_tariff) {
    if (read_tariffs(options, tariffs, inputs,
                     options.show_tariff ? tariff_messages : messages,
                     tariff_messages) != 0) {
      return 1;
    }
    if (options.show_tariff) {
      show_tariffs(options, tariffs, inputs, out, tariff_messages);
      return 0;
    }
  }
  ZoneTable zones;
  TerminalKind kind = TerminalKind::NONE;
  open_input(inputs, kConfigurationName, "rt", InputFile::kConfiguration,
             messages);
  read_configuration(file, zones, kind);
  if (kind == TerminalKind::NONE) {
    write_text(messages, "Kein Terminalprogramm definiert!\n");
    flush_output(standard_output);
    flush_stream(stdout);
    write_program_hint(hints);
    return 1;
  }
  inputs.kind = kind;
  FileNames names;
  set_default_names(kind, names);
  UnitStatistics stats;
  reset_statistics(stats, clock_seconds());
  CommandLine command;
  const ParseResult parsed =
      parse_command_line(count, arguments, names, command);
  switch (parsed.outcome) {
    case Outcome::kBadRange:
      write_text(messages, "Zeitraum Option in der Form /dtt.mm.jj-tt.mm.jj\n");
      return 1;
    case Outcome::kNameTooLong:
      // The name as it was typed, not converted.
      write_text(messages, "Dateiname zu lang: '");
      write_name(messages, parsed.argument);
      write_text(messages, "'\n");
      return 1;
    default:
      break;
  }
  if (command.range_given) {
    set_date_range(stats, command.range_from, command.range_to);
  }
  PhoneDirectory directory;
  open_input(inputs, names.directory_name.data(), "rb", InputFile::kDirectory,
             messages);
  load_directory(file, kind, zones, directory);
  // The number's carrier, and whether a call-by-call prefix has none.
  if (options.dated || by_tariff_files) {
    give_carriers(directory, zones, carrier_table(tariffs.tables));
  }
  open_input(inputs, names.usage_log_name.data(), "rt",
             command.log_named ? InputFile::kNamed : InputFile::kLog, messages);

  const bool listing = command.switches.list != 0;
  Scanning run{file, kind, {}, directory, stats, out, messages};
  run.options.quiet = command.switches.quiet != 0;
  run.options.tariff.holidays = options.holidays;
  if (options.dated || by_tariff_files) {
    run.options.tariff.dated = &tariffs.tables;
    run.tariff_use.last_builtin_period =
        builtin_period(tariffs.tables, kLastBuiltinPeriod);
  }
  if (by_tariff_files) run.tariff_files = &tariffs.tables;
  run.unpriced = &unpriced;
  run.currency = options.euro ? Currency::kEur : Currency::kDm;
  if (options.compare) {
    comparison.tables = &tariffs.tables;
    comparison.tariff = run.options.tariff;
    run.comparison = &comparison;
  }
  if (options.csv) {
    write_records(run);
  } else if (options.html) {
    write_page(run, names.usage_log_name.data(), listing);
  } else if (options.summary) {
    report_with_summary(run, listing);
  } else {
    report(run, listing);
  }
  // The hints after the output, where a terminal shows both.
  flush_output(standard_output);
  flush_stream(stdout);
  write_log_hint(hints,
                 hint_for_log(file.head(), file.beyond_head(), run.found),
                 names.usage_log_name.data(), kind, run.found.other);
  write_path_hints(hints, count, arguments);
  // Whether an option chose the tariffs, rather than the report's own.
  const bool tariff_named = options.dated || by_tariff_files;
  write_tariff_hints(hints, run.tariff_use, tariff_named);
  if (options.compare && options.tariff_file_count == 0) {
    write_compare_without_files_hint(hints);
  }
  return 0;
}

}  // namespace
}  // namespace kalvor

int main(int argc, char** argv) {
  // Standard output is gathered in `standard_output` and written 32 KiB at a
  // time, so the stream needs no buffer of its own. The plain build writes
  // each line to the stream, which then buffers in the same bytes. Nothing is
  // gathered when a file is opened, so a file that cannot be opened ends the
  // program with nothing left unwritten.
  kalvor::OutputBuffer standard_output(stdout);
  if (kalvor::kPlainPaths) {
    std::setvbuf(stdout, standard_output.bytes.data(), _IOFBF,
                 standard_output.bytes.size());
  } else {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  }
  // With --csv the messages go to standard error: buffered as well, so that
  // a log with many unknown stations is not written a message at a time.
  std::array<char, 16 * 1024> message_buffer;
  std::setvbuf(stderr, message_buffer.data(), _IOFBF, message_buffer.size());
  kalvor::prepare_standard_streams();
  char** arguments = kalvor::program_arguments(argc, argv);
  // The tariff files' tables are large, and static rather than on a stack
  // that may be small; they are touched only when a tariff file is read.
  static kalvor::TariffRun tariffs;
  // Likewise the table of unpriced calls, touched as far as it is filled.
  static kalvor::UnpricedCalls unpriced;
  // And the comparison's sums, touched as far as stations are called.
  static kalvor::Comparison comparison;
  const int code = kalvor::run(argc - 1, arguments + 1, standard_output,
                               tariffs, unpriced, comparison);
  kalvor::flush_output(standard_output);
  kalvor::exit_program(code);
}
