// What the platform does on POSIX systems and in WebAssembly, where Windows
// does otherwise.
#include <filesystem>
#include <string>

#include "common/file_access.h"
#include "common/platform.h"
#include "gtest/gtest.h"
#include "test_util.h"

namespace kalvor {
namespace {

std::string first_line(Stream& stream) {
  char line[81];
  read_line(stream, line, 80);
  return line;
}

// A folder may hold several names that differ in letter case alone: the
// exact name first, then the first in byte order; writing creates the exact
// name.
TEST(PosixFiles, OfNamesInSeveralLetterCases) {
  kalvor_test::TempDir dir;
  dir.write("KALVOR.CFG", "cfg\n");
  dir.write("TELIX.USE", "upper\n");
  dir.write("Telix.use", "mixed\n");
  Stream stream;
  ASSERT_EQ(stream.open(dir.path("telix.use").c_str(), "rt"),
            OpenResult::kOpened);
  EXPECT_EQ(first_line(stream), "upper");
  ASSERT_EQ(stream.open(dir.path("Telix.use").c_str(), "rt"),
            OpenResult::kOpened);
  EXPECT_EQ(first_line(stream), "mixed");
  ASSERT_EQ(stream.open(dir.path("kalvor.cfg").c_str(), "w"),
            OpenResult::kOpened);
  stream.close();
  EXPECT_EQ(dir.read("KALVOR.CFG"), "cfg\n");
}

// The locks are advisory: an open that asks for no share is let be while
// another holds the file whole.
TEST(PosixFiles, AnOpenAskingNoShareIsNotHeldUp) {
  kalvor_test::TempDir dir;
  dir.write("file", "x\n");
  Stream whole;
  Stream other;
  ASSERT_EQ(whole.open(dir.path("file").c_str(), "r+"), OpenResult::kOpened);
  EXPECT_EQ(other.open(dir.path("file").c_str(), "any"), OpenResult::kOpened);
}

// A name is shown as it stands, in code page 437 as in UTF-8.
TEST(PosixFiles, ANameIsShownAsItStands) {
  const std::string name = "M\xC3\xBCll \xE2\x82\xAC.use";
  EXPECT_EQ(shown_name(name.c_str(), false), name);
}

// An argument that begins with "/" is a path, of something that stat finds
// or of nothing: a link is followed, and letter case counts.
TEST(PosixFiles, AnArgumentThatBeginsWithASlash) {
  kalvor_test::TempDir dir;
  dir.write("telix.use", "");
  std::filesystem::create_symlink(dir.path("telix.use"), dir.path("link.use"));
  std::filesystem::create_symlink(dir.path("gone.use"), dir.path("dangling"));
  const struct {
    std::string argument;
    SlashArgument is;
  } cases[] = {
      {dir.path("telix.use"), SlashArgument::kExistingPath},
      {dir.path(), SlashArgument::kExistingPath},
      {dir.path("link.use"), SlashArgument::kExistingPath},
      {dir.path("TELIX.USE"), SlashArgument::kMissingPath},
      {dir.path("dangling"), SlashArgument::kMissingPath},
      {dir.path("telix.use/x"), SlashArgument::kMissingPath},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(slash_argument(c.argument.c_str()), c.is) << c.argument;
  }
}

}  // namespace
}  // namespace kalvor
