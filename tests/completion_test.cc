// The bash completion: a few words completed by its function in bash.
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "gtest/gtest.h"
#include "test_util.h"

namespace {

using kalvor_test::TempDir;

// What the completion offers for the last of `words`, one a line, sorted.
std::string complete(const TempDir& dir,
                     const std::vector<std::string>& words) {
  std::string array;
  // Single quotes keep bash from expanding a word, so a word here must not contain a single quote
  // itself.
  for (const std::string& word : words) array += " '" + word + "'";
  // `kalvor` takes index 0 of COMP_WORDS, so the number of words is also the index of the last
  // one: {"/l", "--u"} gives COMP_CWORD=2, which is `--u`. With an empty COMPREPLY, printf still
  // prints one newline, so "\n" means that nothing was offered. LC_ALL=C sorts by bytes, whatever
  // the locale of the machine.
  const std::string script =
      std::string("source '") + KALVOR_COMPLETION + "'\n" +
      "COMP_WORDS=(kalvor" + array + ")\n" +
      "COMP_CWORD=" + std::to_string(words.size()) + "\n" +
      "_kalvor\n"
      "printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n";
  return kalvor_test::run_program("bash", dir.path(), {"--norc", "-c", script})
      .out;
}

TEST(Completion, SwitchesOptionsAndFileNames) {
  TempDir dir;
  dir.write("telix.use", "");
  dir.write("tm.use", "");
  // A name with a leading dash tells file names from switches: it is expected after `--tariff` or
  // `--`, but not for a bare `-`.
  dir.write("-odd.use", "");
  const struct {
    std::vector<std::string> words;
    std::string offered;
  } cases[] = {
      {{"/"}, "/d\n/i\n/l\n"},
      {{"--s"}, "--show-tariff\n--summary\n"},
      {{"--h"}, "--help\n--holidays\n--html\n"},
      {{"/l", "--u"}, "--utf8\n"},
      {{"-"},
       "--\n--compare\n--cp437\n--csv\n--dated\n--euro\n--help\n--holidays\n"
       "--html\n"
       "--show-tariff\n--summary\n--tariff\n--tariff-template\n--utf8\n"
       "--version\n-d\n-i\n-l\n"},
      {{"--t"}, "--tariff\n--tariff-template\n"},
      {{"--tariff-"}, "--tariff-template\n"},
      {{"--tariff-template", "--tariff", "t"}, "telix.use\ntm.use\n"},
      {{"--tariff", "-o"}, "-odd.use\n"},
      {{"--tariff", "--d"}, "--dated\n"},
      {{dir.path("te")}, dir.path("telix.use") + "\n"},
      {{"/l", dir.path("t")}, dir.path("telix.use\n") + dir.path("tm.use\n")},
      {{"/l", "--tariff", "t"}, "telix.use\ntm.use\n"},
      {{"/i", "--d"}, "--dated\n"},
      {{"/l", "--c"}, "--compare\n--cp437\n--csv\n"},
      {{"te"}, "telix.use\n"},
      {{"/l", "t"}, "telix.use\ntm.use\n"},
      {{"--", "-o"}, "-odd.use\n"},
      {{"--", "/l", "te"}, "telix.use\n"},
      {{"x"}, "\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(complete(dir, c.words), c.offered) << c.words.back();
  }
}

// Every long option that the program reads is offered.
TEST(Completion, EveryLongOption) {
  TempDir dir;
  // The added newline lets the first line match like the others. With a newline on both sides,
  // `--tariff` is not found merely inside `--tariff-template`. Offers missing from kLongOptions do
  // not fail here.
  const std::string offered = "\n" + complete(dir, {"--"});
  for (const kalvor::LongOption& option : kalvor::kLongOptions) {
    EXPECT_NE(offered.find("\n" + std::string(option.name) + "\n"),
              std::string::npos)
        << option.name;
  }
}

}  // namespace
