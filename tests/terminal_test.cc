// The program on a terminal: its text in UTF-8 where the locale's character
// set is UTF-8, in code page 437 elsewhere and with --cp437, and the bytes
// of a file through a pipe; standard output and standard error each by its
// own terminal.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_util.h"

namespace {

using kalvor_test::at;
using kalvor_test::example;
using kalvor_test::hex_dump;
using kalvor_test::RunOptions;
using kalvor_test::RunResult;
using kalvor_test::TempDir;

// A Windows console is shown the characters, whatever the bytes (see
// Console.ShowsTheCharactersWhateverItsCodePage).
#define SKIP_ON_WINDOWS()                                    \
  if (kalvor_test::runs_on(kalvor_test::Platform::kWindows)) \
  GTEST_SKIP() << "a console of Windows is shown characters, not bytes"

RunOptions on_terminals(const std::string& locale, bool out, bool err) {
  RunOptions options = at("1995-05-13 12:00:00");
  options.locale = locale;
  options.stdout_terminal = out;
  options.stderr_terminal = err;
  return options;
}

std::vector<std::string> with(std::vector<std::string> args,
                              const std::string& option) {
  args.insert(args.begin(), option);
  return args;
}

TEST(Terminal, Utf8WhereTheLocaleIsUtf8) {
  SKIP_ON_WINDOWS();
  const std::string dir = example("telix");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/l", "--summary"}, {"--help"}}) {
    // What a file gets: the bytes of code page 437, and those of --utf8.
    const RunResult cp437 =
        kalvor_test::run_kalvor(dir, args, at("1995-05-13 12:00:00"));
    const RunResult utf8 = kalvor_test::run_kalvor(dir, with(args, "--utf8"),
                                                   at("1995-05-13 12:00:00"));
    ASSERT_NE(cp437.out, utf8.out);
    const struct {
      const char* locale;
      const std::vector<std::string> args;
      const RunResult& shown;
    } cases[] = {
        {"LANG=C.UTF-8", args, utf8},
        // Where the locale is not built, its name says it.
        {"LC_ALL=de_DE.UTF-8", args, utf8},
        {"LC_CTYPE=de_DE.utf8 LANG=C", args, utf8},
        {"LANG=C", args, cp437},
        {"", args, cp437},
        {"LC_ALL=C LANG=C.UTF-8", args, cp437},
        {"LC_ALL=xx_XX LANG=C.UTF-8", args, cp437},
        {"LANG=C.UTF-8", with(args, "--cp437"), cp437},
        {"LANG=C", with(args, "--utf8"), utf8},
    };
    for (const auto& c : cases) {
      const std::string label =
          std::string(c.locale) + " " + kalvor_test::kalvor_command(c.args);
      const RunResult shown = kalvor_test::run_kalvor(
          dir, c.args, on_terminals(c.locale, true, true));
      EXPECT_EQ(shown.out, c.shown.out) << label << "\n" << hex_dump(shown.out);
      // The hints after the report are ASCII.
      EXPECT_EQ(shown.err, c.shown.err) << label;
      EXPECT_EQ(shown.exit_code, 0) << label;
    }
  }
}

// Each stream by its own terminal: the tariff file's message on standard
// error, the report on standard output.
TEST(Terminal, EachStreamByItsOwn) {
  SKIP_ON_WINDOWS();
  TempDir dir;
  dir.write("kalvor.cfg", "#TERMPROG\nTELIX\n");
  dir.write("bad.tarif", "kalvor-tarif 1 x\n");
  const std::vector<std::string> bad = {"--tariff", "bad.tarif"};
  const std::string message =
      "bad.tarif:1:16: \x81"
      "berz\x84hliges Wort 'x'\n";
  const std::string utf8_message =
      "bad.tarif:1:16: \xC3\xBC"
      "berz\xC3\xA4hliges Wort 'x'\n";
  const RunResult err_alone = kalvor_test::run_kalvor(
      dir.path(), bad, on_terminals("LANG=C.UTF-8", false, true));
  EXPECT_EQ(err_alone.err, utf8_message) << hex_dump(err_alone.err);
  EXPECT_EQ(err_alone.exit_code, 1);
  const RunResult out_alone = kalvor_test::run_kalvor(
      dir.path(), bad, on_terminals("LANG=C.UTF-8", true, false));
  EXPECT_EQ(out_alone.err, message) << hex_dump(out_alone.err);
  EXPECT_EQ(out_alone.out, "");

  const std::string telix = example("telix");
  const RunResult file =
      kalvor_test::run_kalvor(telix, {"/l"}, at("1995-05-13 12:00:00"));
  const RunResult utf8 = kalvor_test::run_kalvor(telix, {"--utf8", "/l"},
                                                 at("1995-05-13 12:00:00"));
  EXPECT_EQ(kalvor_test::run_kalvor(telix, {"/l"},
                                    on_terminals("LANG=C.UTF-8", false, true))
                .out,
            file.out);
  EXPECT_EQ(kalvor_test::run_kalvor(telix, {"/l"},
                                    on_terminals("LANG=C.UTF-8", true, false))
                .out,
            utf8.out);
}

// Through a pipe to a terminal, as to a pager, the bytes of a file.
TEST(Terminal, APipeGetsTheBytesOfAFile) {
  SKIP_ON_WINDOWS();
  const std::string telix = example("telix");
  const RunResult file =
      kalvor_test::run_kalvor(telix, {"/l"}, at("1995-05-13 12:00:00"));
  const RunResult piped = kalvor_test::run_shell(
      telix, kalvor_test::kalvor_command({"/l"}) + " 2>&1 | cat",
      on_terminals("LANG=C.UTF-8", true, true));
  EXPECT_EQ(piped.out, file.out + file.err) << hex_dump(piped.out);
}

}  // namespace
