// What the platform does on Windows, where POSIX systems do otherwise.
#include "common/platform_windows.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// The log is opened for reading and denies writing: a program that holds it
// open for writing is refused, whether it lets others read or not, and one
// that only reads is not, whether it lets others write or not.
TEST(WindowsFiles, ALogHeldForWritingIsRefused) {
  const struct {
    const char* label;
    DWORD access;
    DWORD share;
    OpenResult result;
  } cases[] = {
      {"written, others may read", GENERIC_WRITE, FILE_SHARE_READ,
       OpenResult::kRefused},
      {"written, others may read and write", GENERIC_WRITE,
       FILE_SHARE_READ | FILE_SHARE_WRITE, OpenResult::kRefused},
      {"read and written, no sharing", GENERIC_READ | GENERIC_WRITE, 0,
       OpenResult::kRefused},
      {"read, others may read", GENERIC_READ, FILE_SHARE_READ,
       OpenResult::kOpened},
      {"read, others may read and write", GENERIC_READ,
       FILE_SHARE_READ | FILE_SHARE_WRITE, OpenResult::kOpened},
  };
  for (const auto& c : cases) {
    kalvor_test::TempDir dir;
    dir.write("telix.use", "x\n");
    const std::string name = dir.path("telix.use");
    const HANDLE holder =
        CreateFileA(name.c_str(), c.access, c.share, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE) << c.label;
    Stream log;
    EXPECT_EQ(log.open(name.c_str(), "rt"), c.result) << c.label;
    log.close();
    CloseHandle(holder);
  }
}

// Held by a writer beyond the retries, the log is not opened, as a missing
// one is not.
TEST(WindowsFiles, ALogHeldForWritingIsNotOpened) {
  kalvor_test::TempDir dir;
  dir.write("telix.use", "x\n");
  const std::string name = dir.path("telix.use");
  const HANDLE writer =
      CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  Stream log;
  EXPECT_FALSE(open_shared(log, name.c_str(), "rt"));
  CloseHandle(writer);
}

// What a console is given for the program's UTF-8: a character beyond U+FFFF
// as its surrogate pair (wine's console shows any such pair as U+FFFD, so
// the step is looked at here), and U+FFFD for every byte that is no part of
// a character.
TEST(ConsoleText, Utf8BecomesUtf16) {
  const struct {
    const char* label;
    std::string bytes;
    std::wstring units;
  } cases[] = {
      {"ASCII", "Mai 95", L"Mai 95"},
      {"two bytes", "f\xC3\xBCr", L"f\u00FCr"},
      {"three bytes", "\xE2\x82\xAC", L"\u20AC"},
      {"the last of the plane", "\xEF\xBF\xBF", L"\uFFFF"},
      {"the first beyond it", "\xF0\x90\x80\x80", {0xD800, 0xDC00}},
      {"a face", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
      {"a character of plane 2", "\xF0\xA0\x80\x8B", {0xD840, 0xDC0B}},
      {"the last of all", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"a surrogate's code", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
      {"overlong", "\xC0\xAF\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"cut short by ASCII",
       "\xF0\x9F\x98"
       "A",
       L"\uFFFDA"},
      {"cut short by a lead byte", "\xE2\x82\xC3\xBC", L"\uFFFD\u00FC"},
      {"a lone continuation",
       "\x80"
       "a",
       L"\uFFFDa"},
      {"no lead byte", "\xF5\xFF", L"\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    Utf8ToUtf16 text;
    std::wstring shown;
    Utf8ToUtf16::Units units;
    for (const char byte : c.bytes) {
      const std::size_t count =
          text.put(static_cast<unsigned char>(byte), units);
      shown.append(units.data(), count);
    }
    EXPECT_EQ(shown, c.units) << c.label;
  }
}

// On a console, the UTF-8 of a character that one write cuts off is
// completed by the next. Standard output is a console when the test runs on
// a terminal (ConsoleText.OnATerminal runs it in wine's console on the
// terminal of `script`); what the console shows is read back from it.
TEST(ConsoleText, ACharacterCutByOneWriteIsCompletedByTheNext) {
  std::fflush(stdout);  // the test's own lines first
  const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO before;
  if (!GetConsoleScreenBufferInfo(console, &before)) {
    GTEST_SKIP() << "standard output is no console";
  }
  console_text_is_utf8();
  write_stream(stdout, "f\xC3", 2);
  write_stream(stdout, "\xBCr", 2);
  std::array<wchar_t, 3> shown{};
  DWORD read = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(console, shown.data(), 3,
                                          before.dwCursorPosition, &read));
  EXPECT_EQ(std::wstring(shown.data(), read), L"f\u00FCr");
  write_stream(stdout, "\n", 1);
}

// A name reaches the program as the UTF-8 of the command line; code page 437
// shows what it can of it, and ? for the rest.
TEST(WindowsFiles, ANameIsShownInCodePage437) {
  const std::string name = "M\xC3\xBCll \xE2\x82\xAC.use";  // "Müll €.use"
  EXPECT_EQ(shown_name(name.c_str(), false), "M\x81ll ?.use");
  const std::string not_utf8 = std::string("\xFF") + "a";
  EXPECT_EQ(shown_name(not_utf8.c_str(), false), "?a");
}

// "/" begins a switch, whatever follows it.
TEST(WindowsFiles, AnArgumentThatBeginsWithASlashIsASwitch) {
  kalvor_test::TempDir dir;
  dir.write("telix.use", "");
  for (const std::string& argument :
       {dir.path("telix.use"), std::string("/l/x"), std::string("/tmp/")}) {
    EXPECT_EQ(slash_argument(argument.c_str()), SlashArgument::kSwitch)
        << argument;
  }
}

}  // namespace
}  // namespace kalvor
