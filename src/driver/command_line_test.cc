/*
 * Runs argument lists through parse_command_line and read_long_options and compares what comes out
 * with tables of expected results. For the first, parse() sets the default names, reads the
 * arguments and folds the outcome, switches, log name and range into one Parsed. For the second,
 * the tests call read_long_options themselves and turn its flags or files into short strings. The
 * two functions read the same arguments independently, so some tests also check that
 * parse_command_line passes over long options and tariff files without taking them for a log's
 * name.
 */
#include "driver/command_line.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace kalvor {
namespace {

// What parse() keeps of one run. The members are copies, because the FileNames and CommandLine
// they come from end with that call.
struct Parsed {
  Outcome outcome;
  std::string flags;  // "l", "i", "d" for list, quiet and a range
  std::string log;
  CallDate from, to;
};

// `args` holds the arguments after the program's name. Only pointers are passed, so a string
// behind one of them must live until the call returns.
Parsed parse(std::vector<const char*> args,
             TerminalKind kind = TerminalKind::TELIX) {
  FileNames names;
  // Has to come before the parse, which replaces the log's name only when an argument gives one;
  // afterwards it would overwrite that name.
  set_default_names(kind, names);
  CommandLine command;
  const ParseResult result = parse_command_line(static_cast<int>(args.size()),
                                                args.data(), names, command);
  // Built in the fixed order l, i, d, so the expected text does not depend on the order of the
  // switches: "/i -l" also gives "li".
  std::string flags;
  if (command.switches.list) flags += "l";
  if (command.switches.quiet) flags += "i";
  if (command.range_given) flags += "d";
  return {result.outcome, flags, names.usage_log_name.data(),
          command.range_from, command.range_to};
}

// Adds no leading zeros and no century, so a year that was never read shows as the 0 in "1.1.0".
std::string date(const CallDate& d) {
  return std::to_string(d.day) + "." + std::to_string(d.month) + "." +
         std::to_string(d.year);
}

TEST(ParseCommandLine, Switches) {
  // "/li" sets `list` alone, as its i is the third character. Capital letters, a bare "/" or "-"
  // and "/x" change nothing and are no names either, so the default log stays. Of two names the
  // last one counts, and a range given twice still shows as one "d".
  const struct {
    std::vector<const char*> args;
    std::string flags;
    std::string log;
  } cases[] = {
      {{}, "", "telix.use"},
      {{"-l", "/i"}, "li", "telix.use"},
      {{"/list", "/info", "/l"}, "li", "telix.use"},
      {{"/li"}, "l", "telix.use"},
      {{"/L", "/I", "/D", "/", "-", "/x"}, "", "telix.use"},
      {{"a.use", "/l", "b.use"}, "l", "b.use"},
      {{"--", "/l", "-i"}, "", "-i"},  // after "--" only names
      {{"--x", "a"}, "", "a"},         // only "--" itself ends the switches
      {{"/d01.01.93-31.12.93", "-d01.01.93-31.12.93"}, "d", "telix.use"},
  };
  for (const auto& c : cases) {
    std::string label;
    // All arguments go into the label, since the first row has none and could not be named by its
    // first argument.
    for (const char* a : c.args) label += std::string(a) + " ";
    const Parsed parsed = parse(c.args);
    EXPECT_EQ(parsed.outcome, Outcome::kRun) << label;
    EXPECT_EQ(parsed.flags, c.flags) << label;
    EXPECT_EQ(parsed.log, c.log) << label;
  }
  // TELIXDEUTSCH shares the name of Telix; Telemate alone differs.
  EXPECT_EQ(parse({}, TerminalKind::TELEMATE).log, "tm.use");
  EXPECT_EQ(parse({}, TerminalKind::TELIXDEUTSCH).log, "telix.use");
}

TEST(ParseCommandLine, DateRange) {
  // The years 68 and 69 lie on the two sides of the century's change: 2068 and 1969. "xx" ends the
  // reading, so its year and the whole second date stay 0. In the last row the second switch reads
  // 05 and 06 before its "xx": day and month change, while 1993 and the end date remain from the
  // first switch.
  const struct {
    std::vector<const char*> args;
    std::string from, to;
  } cases[] = {
      {{"/d01.01.93-31.12.93"}, "1.1.1993", "31.12.1993"},
      {{"/d01-01-93/31-12-93"}, "1.1.1993", "31.12.1993"},
      {{"-d31.12.03-01.01.68"}, "31.12.2003", "1.1.2068"},
      {{"/d01.01.69-01.01.00"}, "1.1.1969", "1.1.2000"},
      {{"/d01.01.xx-31.12.93"}, "1.1.0", "0.0.0"},
      {{"/d 1. 2.95-10.11.96"}, "1.2.1995", "10.11.1996"},
      {{"/d01.01.93-31.12.93", "/d05.06.xx-31.12.95"},
       "5.6.1993",
       "31.12.1993"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = parse(c.args);
    EXPECT_EQ(parsed.flags, "d") << c.args.back();
    EXPECT_EQ(date(parsed.from), c.from) << c.args.back();
    EXPECT_EQ(date(parsed.to), c.to) << c.args.back();
  }
}

TEST(ParseCommandLine, Stops) {
  // The two sides of the limit: 127 characters and a NUL fill the 128 bytes of a name, 128
  // characters do not fit.
  const std::string long_name(128, 'n');
  const std::string longest(127, 'n');
  // These three switches have 17, 20 and 2 characters instead of 19. The valid /l ahead of the
  // first one does not change the outcome.
  EXPECT_EQ(parse({"/l", "/d1.1.93-31.12.93"}).outcome, Outcome::kBadRange);
  EXPECT_EQ(parse({"/d01.01.93-31.12.930"}).outcome, Outcome::kBadRange);
  EXPECT_EQ(parse({"/d"}).outcome, Outcome::kBadRange);
  EXPECT_EQ(parse({long_name.c_str()}).outcome, Outcome::kNameTooLong);
  // "--" turns the switches off but not the limit on a name's length.
  EXPECT_EQ(parse({"--", long_name.c_str()}).outcome, Outcome::kNameTooLong);
  const Parsed fits = parse({longest.c_str()});
  EXPECT_EQ(fits.outcome, Outcome::kRun);
  // The outcome alone would not show a name cut short, so all 127 characters are compared.
  EXPECT_EQ(fits.log, longest);
}

TEST(ReadLongOptions, ExactArgumentsBeforeTheDoubleDash) {
  // The first of --help, --version, "/?" and "-?" decides `info`, while the flags after it are
  // still read: "--csv --summary --help" gives kHelp together with "cs". Near misses such as
  // "--utf", "--CSV" and "-csv" set nothing, nor does an argument after "--".
  const struct {
    std::vector<const char*> args;
    Outcome info;
    const char* options;  // "u", "c", "s", "h", "d", "w", "p": --utf8,
                          // --csv, --summary, --holidays, --dated, --html,
                          // --cp437; "P": --cp437 before any --utf8
  } cases[] = {
      {{"/l", "--version", "--help"}, Outcome::kVersion, ""},
      {{"--help"}, Outcome::kHelp, ""},
      {{"/l", "/?"}, Outcome::kHelp, ""},
      {{"-?", "--version"}, Outcome::kHelp, ""},
      {{"--version", "/?"}, Outcome::kVersion, ""},
      {{"--", "/?"}, Outcome::kRun, ""},
      {{"/?x", "-??", "?", "//?"}, Outcome::kRun, ""},
      {{"--", "--help", "--utf8"}, Outcome::kRun, ""},
      {{"-help", "--helps", "--HELP", "--utf", "--CSV", "-csv"},
       Outcome::kRun,
       ""},
      {{"/d1.1.93", "--summary", "x", "--utf8"}, Outcome::kRun, "us"},
      {{"--csv", "--summary", "--help"}, Outcome::kHelp, "cs"},
      {{"--utf8", "--csv", "--", "--summary"}, Outcome::kRun, "uc"},
      {{"--holidays", "/l", "--", "--holidays"}, Outcome::kRun, "h"},
      {{"--html", "--dated", "--", "--csv"}, Outcome::kRun, "dw"},
      {{"--dated=1", "--htm", "-html", "--HTML"}, Outcome::kRun, ""},
      {{"--cp437", "/l", "--utf8"}, Outcome::kRun, "up"},
      {{"--utf8", "--cp437", "--cp437"}, Outcome::kRun, "up"},
      {{"--cp437", "--", "--utf8"}, Outcome::kRun, "p"},
      {{"--CP437", "--cp4370", "-cp437"}, Outcome::kRun, ""},
  };
  for (const auto& c : cases) {
    const LongOptions options =
        read_long_options(static_cast<int>(c.args.size()), c.args.data());
    // The letters are added in the order of these lines, not of the arguments: "--summary" before
    // "--utf8" reads "us", and --cp437 with --utf8 reads "up" whichever came first.
    std::string flags;
    if (options.utf8) flags += "u";
    if (options.csv) flags += "c";
    if (options.summary) flags += "s";
    if (options.holidays) flags += "h";
    if (options.dated) flags += "d";
    if (options.html) flags += "w";
    if (options.cp437) flags += "p";
    EXPECT_EQ(options.info, c.info) << c.args.front();
    EXPECT_EQ(flags, c.options) << c.args.front();
  }
  // The long options are switches to the rest of the command line.
  const Parsed parsed = parse({"--utf8", "--csv", "/l"});
  // parse_command_line sees "-" as the second character of "--utf8" and "--csv" and moves on, so
  // they are neither errors nor names, and the /l after them still counts.
  EXPECT_EQ(parsed.outcome, Outcome::kRun);
  EXPECT_EQ(parsed.flags, "l");
  EXPECT_EQ(parsed.log, "telix.use");
}

// An argument that looks like a long option and is none: the first one
// before "--" is refused, and named with the only option within two edits.
TEST(ReadLongOptions, TheFirstArgumentRefusedAndTheOptionMeant) {
  // A meant option is expected only where a single name is near enough. For "--hel" the part after
  // the dashes is one edit from "help" and two from "html", so that row expects none.
  const struct {
    std::vector<const char*> args;
    const char* unknown;  // nullptr: none
    const char* meant;    // "": none
  } cases[] = {
      {{"--tarif=meine.tarif"}, "--tarif=meine.tarif", "--tariff"},
      {{"--datd", "--farbe"}, "--datd", "--dated"},
      {{"/l", "--Dated"}, "--Dated", "--dated"},
      {{"--dated=1"}, "--dated=1", "--dated"},
      {{"--tariff-template=x"}, "--tariff-template=x", "--tariff-template"},
      {{"--tariff-templte"}, "--tariff-templte", "--tariff-template"},
      {{"--show-tarif"}, "--show-tarif", "--show-tariff"},
      {{"--cp43"}, "--cp43", "--cp437"},
      {{"--UTF-8"}, "--UTF-8", "--utf8"},
      {{"--farbe"}, "--farbe", ""},
      {{"--hel"}, "--hel", ""},  // --help and --html
      {{"--tariff-template-x"}, "--tariff-template-x", ""},
      {{"---"}, "---", ""},
      {{"-euro"}, "-euro", "--euro"},
      {{"-tariff=a.tarif"}, "-tariff=a.tarif", "--tariff"},
      {{"-tariff-template"}, "-tariff-template", "--tariff-template"},
      {{"-version", "--help"}, "-version", "--version"},
      // Switches and names, and what follows "--" or a --tariff.
      {{"--", "--farbe", "-euro"}, nullptr, ""},
      {{"-dated", "-dated=1", "-list", "-Euro", "-", "-i--x", "/euro"},
       nullptr,
       ""},
      {{"--tariff", "-euro", "--tariff=--x", "--tariff="}, nullptr, ""},
      {{"--tariff", "--euros"}, "--euros", "--euro"},
      {{"--utf8", "--cp437", "--csv", "--summary", "--holidays", "--dated",
        "--html", "--euro", "--show-tariff", "--tariff-template", "--help",
        "--version", "--tariff", "a", "--tariff=b"},
       nullptr,
       ""},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const char* a : c.args) label += std::string(a) + " ";
    const LongOptions options =
        read_long_options(static_cast<int>(c.args.size()), c.args.data());
    // nullptr is replaced by "(none)" first, since a std::string must not be built from it. The
    // std::string on the right makes this a comparison of text and not of addresses.
    EXPECT_EQ(options.unknown == nullptr ? "(none)" : options.unknown,
              std::string(c.unknown == nullptr ? "(none)" : c.unknown))
        << label;
    // meant_option takes an argument that was refused, so rows without one skip the call and their
    // "" is not compared.
    if (options.unknown != nullptr) {
      EXPECT_EQ(meant_option(options.unknown), c.meant) << label;
    }
  }
}

// The argument after --tariff is its file unless it begins with "--"; then
// it is an option, and the --tariff names no file.
TEST(ReadLongOptions, TheArgumentAfterTariff) {
  // What follows --tariff may look like a switch and still be a file: "-x" and "/l" are both kept,
  // in the order given. A "--" there is no file; it ends the reading, so x.use after it is not
  // taken for one.
  const struct {
    std::vector<const char*> args;
    std::string files;  // the tariff files, each followed by " "
    bool without_file;
    Outcome info;
  } cases[] = {
      {{"--tariff", "a.tarif", "--tariff=b.tarif"},
       "a.tarif b.tarif ",
       false,
       Outcome::kRun},
      {{"--tariff", "-x", "--tariff", "/l"}, "-x /l ", false, Outcome::kRun},
      {{"--tariff", "--help"}, "", true, Outcome::kHelp},
      {{"--tariff", "--dated"}, "", true, Outcome::kRun},
      {{"--tariff", "--tariff", "a.tarif"}, "a.tarif ", true, Outcome::kRun},
      {{"--tariff=./--x"}, "./--x ", false, Outcome::kRun},
      {{"--tariff", "--", "x.use"}, "", true, Outcome::kRun},
  };
  for (const auto& c : cases) {
    const LongOptions options =
        read_long_options(static_cast<int>(c.args.size()), c.args.data());
    // One string shows the number and the order of the files at once; it stays empty when none is
    // named.
    std::string files;
    for (std::size_t i = 0; i < options.tariff_file_count; ++i) {
      files += std::string(options.tariff_files[i]) + " ";
    }
    EXPECT_EQ(files, c.files) << c.args[1];
    EXPECT_EQ(options.tariff_without_file, c.without_file) << c.args[1];
    EXPECT_EQ(options.info, c.info) << c.args[1];
  }
  // Neither a tariff file nor an option is the log's name.
  EXPECT_EQ(parse({"--tariff", "a.tarif", "--tariff", "--dated"}).log,
            "telix.use");
}

// --tariff-template and the first other argument, which the message names.
TEST(ReadLongOptions, TheTemplateAndTheFirstOtherArgument) {
  // The two results are independent: "x.use --tariff-template --utf8" asks for the template and
  // also gives x.use, the first of its two other arguments. Repeating --tariff-template adds no
  // other argument. A leading "--" is itself the first other argument and ends the reading, so the
  // --tariff-template after it has no effect.
  const struct {
    std::vector<const char*> args;
    bool template_asked;
    const char* first_other;  // nullptr: none
  } cases[] = {
      {{"--tariff-template"}, true, nullptr},
      {{"--tariff-template", "--tariff-template"}, true, nullptr},
      {{"--tariff-template", "/l"}, true, "/l"},
      {{"x.use", "--tariff-template", "--utf8"}, true, "x.use"},
      {{"--tariff-template", "--", "x.use"}, true, "--"},
      {{"--tariff-template", "--tariff", "a.tarif"}, true, "--tariff"},
      {{"--tariff-template", "--tariff-templates"}, true, "--tariff-templates"},
      // After "--" a name; after "--tariff" an option, as it begins with
      // "--", and a tariff file's name otherwise.
      {{"--", "--tariff-template"}, false, "--"},
      {{"--tariff", "--tariff-template"}, true, "--tariff"},
      {{"--tariff", "-tariff-template"}, false, "--tariff"},
      {{"--TARIFF-TEMPLATE", "-tariff-template"}, false, "--TARIFF-TEMPLATE"},
      {{}, false, nullptr},
  };
  for (const auto& c : cases) {
    // The last row is empty, so its first argument could not serve as a label.
    std::string label;
    for (const char* a : c.args) label += std::string(a) + " ";
    const LongOptions options =
        read_long_options(static_cast<int>(c.args.size()), c.args.data());
    EXPECT_EQ(options.tariff_template, c.template_asked) << label;
    // The pointer is tested before a std::string is built from it, and "(none)" stands for nullptr
    // on both sides, so a missing argument compares like any other text.
    EXPECT_EQ(options.first_other == nullptr ? std::string("(none)")
                                             : std::string(options.first_other),
              c.first_other == nullptr ? "(none)" : c.first_other)
        << label;
  }
}

}  // namespace
}  // namespace kalvor
