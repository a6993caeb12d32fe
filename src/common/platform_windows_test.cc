// What the platform does on Windows, where POSIX systems do otherwise.
#include <string>

#include "common/file_access.h"
#include "common/platform.h"
#include "gtest/gtest.h"
#include "test_util.h"

namespace kalvor {
namespace {

// The share modes are the system's and bind every open: one that asks for
// no share is refused while another holds the file whole.
TEST(WindowsFiles, SharesBindAnOpenAskingNone) {
  kalvor_test::TempDir dir;
  dir.write("file", "x\n");
  Stream whole;
  Stream other;
  ASSERT_EQ(whole.open(dir.path("file").c_str(), "r+"), OpenResult::kOpened);
  EXPECT_EQ(other.open(dir.path("file").c_str(), "any"), OpenResult::kRefused);
}

// A name reaches the program as the UTF-8 of the command line; code page 437
// shows what it can of it, and ? for the rest.
TEST(WindowsFiles, ANameIsShownInCodePage437) {
  const std::string name = "M\xC3\xBCll \xE2\x82\xAC.use";  // "Müll €.use"
  EXPECT_EQ(shown_name(name.c_str(), false), "M\x81ll ?.use");
  const std::string not_utf8 = std::string("\xFF") + "a";
  EXPECT_EQ(shown_name(not_utf8.c_str(), false), "?a");
}

}  // namespace
}  // namespace kalvor
