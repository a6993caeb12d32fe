#include "common/file_access.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/text.h"
#include "gtest/gtest.h"
#include "reference_line.h"
#include "test_util.h"

namespace kalvor {
namespace {

using kalvor_test::TempDir;

// How the lines are read: one call of read_line each until the end, or all
// of them by for_each_line.
enum class Reader { kEachCall, kEveryLine };
constexpr Reader kReaders[] = {Reader::kEachCall, Reader::kEveryLine};

// Every line that a caller reading until the end gets.
std::vector<std::string> all_lines(Stream& stream, std::int16_t max,
                                   Reader reader = Reader::kEachCall) {
  std::vector<std::string> lines;
  std::vector<char> buffer(static_cast<std::size_t>(max) + 1, '#');
  if (reader == Reader::kEveryLine) {
    for_each_line(stream, buffer.data(), max, [&](LineText line) {
      EXPECT_EQ(line.length, std::strlen(line.text));
      lines.emplace_back(line.text);
    });
    EXPECT_TRUE(stream.eof());
    return lines;
  }
  while (!stream.eof()) {
    const std::size_t length = read_line(stream, buffer.data(), max);
    EXPECT_EQ(length, std::strlen(buffer.data()));
    lines.emplace_back(buffer.data());
  }
  return lines;
}

std::vector<std::string> lines_of(const std::string& content, const char* mode,
                                  std::int16_t max, Reader reader) {
  TempDir dir;
  dir.write("file", content);
  Stream stream;
  EXPECT_EQ(stream.open(dir.path("file").c_str(), mode), OpenResult::kOpened);
  return all_lines(stream, max, reader);
}

TEST(ReadLine, Cases) {
  const std::string a80(80, 'a');
  std::string many_lines;
  while (many_lines.size() < 2 * Stream::kBufferSize) many_lines += "cd\r\n";
  const struct {
    const char* label;
    std::string content;
    const char* mode;
    std::int16_t max;
    std::vector<std::string> lines;
  } cases[] = {
      {"final line feed gives an empty last line",
       "abc\n",
       "rt",
       80,
       {"abc", ""}},
      {"last line without line feed", "abc\nde", "rt", 80, {"abc", "de"}},
      {"empty file", "", "rt", 80, {""}},
      {"exactly max with its line feed", a80 + "\nx", "rt", 80, {a80, "x"}},
      {"longer than max loses one",
       a80 + "XYZW" + "Q",
       "rt",
       80,
       {a80, "YZWQ"}},
      {"dropped bytes count toward max",
       "ab\t\x81"
       "cdef\n",
       "rt",
       5,
       {"abc", "ef", ""}},
      {"0x7f kept, 0x80 up dropped",
       "a\x7f\x80\xff"
       "b",
       "rt",
       80,
       {"a\x7f"
        "b"}},
      {"blanks only and trailing blanks",
       "   \nab  \n a b",
       "rt",
       80,
       {"", "ab", " a b"}},
      {"text mode drops CR wherever, uncounted",
       "a\r\r\rb\r\ncd",
       "rt",
       2,
       {"ab", "cd"}},
      {"text mode ends at Ctrl-Z",
       "ab\ncd\x1a"
       "ef\ngh",
       "rt",
       80,
       {"ab", "cd"}},
      {"a Ctrl-Z ends the text also with more than a buffer after it",
       "ab\r\n\x1a" + many_lines,
       "rt",
       80,
       {"ab", ""}},
      {"binary mode keeps CR and Ctrl-Z as bytes",
       "ab\r\ncd\x1a"
       "e",
       "rb",
       80,
       {"ab", "cde"}},
      {"max 0 consumes one character a line", "abc", "rt", 0, {"", "", "", ""}},
  };
  for (const Reader reader : kReaders) {
    for (const auto& c : cases) {
      EXPECT_EQ(lines_of(c.content, c.mode, c.max, reader), c.lines) << c.label;
    }
  }
}

// Long random files read through several buffer refills give the same lines
// as reading byte by byte: bytes of every kind with lines of every length,
// and lines as a log has them, CR LF at their ends, some of them long or
// with a byte to drop.
TEST(ReadLine, MatchesBytewiseReadingAcrossBuffers) {
  std::mt19937 random(7);
  const char alphabet[] = "ab \t\r\n\x1a\x7f\x81";
  const auto any_bytes = [&] {
    std::string content;
    while (content.size() < 3 * Stream::kBufferSize) {
      content += alphabet[random() % (sizeof alphabet - 1)];
      if (random() % 50 == 0) content.append(random() % 300, 'x');
    }
    return content;
  };
  const auto log_lines = [&] {
    std::string content;
    while (content.size() < 3 * Stream::kBufferSize) {
      std::string line(random() % 90, 'y');
      if (!line.empty() && random() % 4 == 0) line.back() = ' ';
      if (!line.empty() && random() % 20 == 0) {
        line[random() % line.size()] = alphabet[random() % 9];
      }
      content += line + (random() % 10 == 0 ? "\n" : "\r\n");
    }
    return content;
  };
  for (const bool like_a_log : {false, true}) {
    for (const char* mode : {"rt", "rb"}) {
      for (std::int16_t max : {1, 7, 80, 255}) {
        std::string content = like_a_log ? log_lines() : any_bytes();
        if (std::strcmp(mode, "rt") == 0) {
          std::replace(content.begin(), content.end(), '\x1a', 'z');
        }
        TempDir dir;
        dir.write("file", content);
        Stream slow;
        ASSERT_EQ(slow.open(dir.path("file").c_str(), mode),
                  OpenResult::kOpened);
        std::vector<std::string> expected;
        while (!slow.eof()) {
          expected.push_back(kalvor_test::reference_line(slow, max));
        }
        for (const Reader reader : kReaders) {
          Stream fast;
          ASSERT_EQ(fast.open(dir.path("file").c_str(), mode),
                    OpenResult::kOpened);
          EXPECT_EQ(all_lines(fast, max, reader), expected)
              << mode << " max " << max << (like_a_log ? " log" : "");
        }
      }
    }
  }
}

TEST(Stream, EndIsSetOnlyByTheReadThatFindsNothing) {
  TempDir dir;
  dir.write("file", std::string("ab\r\x1a", 4));
  Stream stream;
  ASSERT_EQ(stream.open(dir.path("file").c_str(), "rb"), OpenResult::kOpened);
  char block[4];
  EXPECT_EQ(stream.read(block, 4), 4u);
  EXPECT_EQ(std::string(block, 4), std::string("ab\r\x1a", 4));
  EXPECT_FALSE(stream.eof());
  EXPECT_EQ(stream.get(), Stream::kEnd);
  EXPECT_TRUE(stream.eof());

  ASSERT_EQ(stream.open(dir.path("file").c_str(), "rb"), OpenResult::kOpened);
  EXPECT_EQ(stream.read(block, 3), 3u);
  EXPECT_EQ(stream.read(block, 3), 1u);  // a short block at the end
  EXPECT_TRUE(stream.eof());
}

// The head is the file's first bytes as they stand, whatever text mode and
// the readers make of them, and stays after the close until the next open.
TEST(Stream, TheHeadIsTheFirstBytesAsTheFileHoldsThem) {
  TempDir dir;
  const std::string text =
      std::string("a\r\n\x1a\0b\n", 7) + std::string(Stream::kBufferSize, 'x');
  dir.write("long", text);
  dir.write("short", std::string(Stream::kHeadSize, 'y'));
  Stream stream;
  ASSERT_EQ(stream.open(dir.path("long").c_str(), "rt"), OpenResult::kOpened);
  EXPECT_EQ(stream.head(), "");
  EXPECT_EQ(all_lines(stream, 80), (std::vector<std::string>{"a", ""}));
  stream.close();
  EXPECT_EQ(stream.head(), text.substr(0, Stream::kHeadSize));
  EXPECT_TRUE(stream.beyond_head());
  ASSERT_EQ(stream.open(dir.path("short").c_str(), "rb"), OpenResult::kOpened);
  EXPECT_EQ(stream.head(), "");
  EXPECT_FALSE(stream.beyond_head());
  EXPECT_EQ(stream.get(), 'y');
  EXPECT_EQ(stream.head(), dir.read("short"));
  EXPECT_FALSE(stream.beyond_head());
  EXPECT_EQ(stream.open(dir.path("none").c_str(), "rb"), OpenResult::kFailed);
  EXPECT_EQ(stream.head(), "");
}

TEST(Stream, OpenModes) {
  TempDir dir;
  const std::string name = dir.path("out");
  Stream stream;
  ASSERT_EQ(stream.open(name.c_str(), "w"), OpenResult::kOpened);
  EXPECT_TRUE(stream.write("one\n", 4));
  stream.close();
  ASSERT_EQ(stream.open(name.c_str(), "a"), OpenResult::kOpened);
  EXPECT_TRUE(stream.write("two\n", 4));
  stream.close();
  EXPECT_EQ(dir.read("out"), "one\ntwo\n");
  ASSERT_EQ(stream.open(name.c_str(), "wt"), OpenResult::kOpened);
  EXPECT_TRUE(stream.write("a\nb", 3));
  stream.close();
  EXPECT_EQ(dir.read("out"), "a\r\nb");
  ASSERT_EQ(stream.open(name.c_str(), "rb+"), OpenResult::kOpened);
  EXPECT_TRUE(stream.write("X", 1));
  EXPECT_EQ(stream.get(), '\r');
  stream.close();
  EXPECT_EQ(dir.read("out"), "X\r\nb");

  ASSERT_EQ(stream.open(name.c_str(), "rb"), OpenResult::kOpened);
  EXPECT_FALSE(stream.write("no", 2));  // a read mode does not write
  // An unknown mode reads in text mode.
  ASSERT_EQ(stream.open(name.c_str(), "rw"), OpenResult::kOpened);
  EXPECT_EQ(all_lines(stream, 80), (std::vector<std::string>{"X", "b"}));

  EXPECT_EQ(stream.open(dir.path("missing").c_str(), "rt"),
            OpenResult::kFailed);
  EXPECT_EQ(stream.open(dir.path("missing").c_str(), "r+"),
            OpenResult::kFailed);
  EXPECT_EQ(stream.open(dir.path().c_str(), "rt"), OpenResult::kFailed);
  EXPECT_EQ(stream.open(dir.path().c_str(), "w"), OpenResult::kFailed);
}

TEST(Stream, FindsNamesRegardlessOfLetterCase) {
  TempDir dir;
  dir.write("KALVOR.CFG", "cfg\n");
  Stream stream;
  ASSERT_EQ(stream.open(dir.path("kalvor.cfg").c_str(), "rb"),
            OpenResult::kOpened);
  EXPECT_EQ(all_lines(stream, 80)[0], "cfg");
  EXPECT_EQ(stream.open(dir.path("kalvor.cf").c_str(), "rb"),
            OpenResult::kFailed);
}

// Whether this platform's files hold their sharing modes: in WebAssembly a
// file is opened as often as it is asked for, and a test of the modes is
// skipped there. The platform is asked itself, not through the modes under
// test, so that a wrong mode fails the tests rather than skips them.
bool holds_sharing_modes() {
  TempDir dir;
  dir.write("file", "");
  const std::string name = dir.path("file");
  constexpr FileMode kWhole = {true,  true,  false,
                               false, false, Sharing::kDenyAll};
  int first = -1;
  int second = -1;
  const bool held =
      open_file(name.c_str(), kWhole, first) == OpenResult::kOpened &&
      open_file(name.c_str(), kWhole, second) == OpenResult::kRefused;
  for (const int fd : {first, second}) {
    if (fd >= 0) close_file(fd);
  }
  return held;
}
#define SKIP_WITHOUT_SHARING_MODES() \
  if (!holds_sharing_modes())        \
  GTEST_SKIP() << "this platform's files hold no sharing mode"
#if GTEST_HAS_DEATH_TEST
#define SKIP_WITHOUT_SECOND_PROCESS()
#else
#define SKIP_WITHOUT_SECOND_PROCESS() \
  GTEST_SKIP() << "this platform starts no second process"
#endif

TEST(Sharing, ReadersShareAndWritersExclude) {
  SKIP_WITHOUT_SHARING_MODES();
  TempDir dir;
  dir.write("file", "x\n");
  const std::string name = dir.path("file");
  Stream first;
  Stream second;
  ASSERT_EQ(first.open(name.c_str(), "rt"), OpenResult::kOpened);
  EXPECT_EQ(second.open(name.c_str(), "rb"), OpenResult::kOpened);
  second.close();
  // Locks are per open file: this process conflicts with itself as well.
  EXPECT_EQ(second.open(name.c_str(), "r+"), OpenResult::kRefused);
  first.close();
  EXPECT_EQ(second.open(name.c_str(), "r+"), OpenResult::kOpened);
  EXPECT_EQ(first.open(name.c_str(), "rt"), OpenResult::kRefused);
}

TEST(Sharing, ARefusalOutlastingTheRetriesIsAFailedOpen) {
  SKIP_WITHOUT_SHARING_MODES();
  TempDir dir;
  dir.write("telix.use", "x\n");
  const std::string name = dir.path("telix.use");
  const kalvor_test::HeldFile holder(name, kalvor_test::HeldFile::kWhole, 5000);
  const auto start = std::chrono::steady_clock::now();
  Stream stream;
  EXPECT_FALSE(open_shared(stream, name.c_str(), "rt"));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GT(waited, std::chrono::milliseconds(500));
  EXPECT_LT(waited, std::chrono::milliseconds(3000));
}

TEST(Sharing, ALockReleasedDuringTheRetriesIsWaitedFor) {
  SKIP_WITHOUT_SHARING_MODES();
  TempDir dir;
  dir.write("telix.use", "x\n");
  const std::string name = dir.path("telix.use");
  const kalvor_test::HeldFile holder(name, kalvor_test::HeldFile::kWhole, 300);
  Stream stream;
  ASSERT_TRUE(open_shared(stream, name.c_str(), "rt"));
  const std::vector<std::string> lines = all_lines(stream, 80);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "x");
}

TEST(FatalExit, PrintsTheMessageAndExitLine) {
  SKIP_WITHOUT_SECOND_PROCESS();
#if GTEST_HAS_DEATH_TEST
  // A name both the test and its child know: where the child runs the test
  // again from its start (Windows), it makes a folder of its own.
  const std::string out =
      (std::filesystem::temp_directory_path() / "kalvor-fatal-exit.out")
          .string();
  EXPECT_EXIT(
      {
        if (std::freopen(out.c_str(), "wb", stdout) == nullptr) {
          std::exit(1);
        }
        fatal_exit("Error opening 'x'");
      },
      testing::ExitedWithCode(255), "");
  EXPECT_EQ(kalvor_test::file_text(out), "Error opening 'x'\nEXIT!\n");
  std::filesystem::remove(out);
#endif
}

TEST(TrimTrailingBlanks, Cases) {
  const struct {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"abc  ", "abc"}, {"   ", ""}, {"", ""}, {"a b", "a b"}, {"a\t", "a\t"}};
  for (const auto& c : cases) {
    std::string text = c.text;
    trim_trailing_blanks(text.data());
    EXPECT_STREQ(text.c_str(), c.trimmed) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace kalvor
