/*
 * Checks the hint for a log without a call in three steps: whether a text opens as a tariff file,
 * which hint is chosen, and the German line written for it. The steps build on one another:
 * hint_for_log asks opens_as_tariff_file itself, so a change to how the first statement is read
 * can fail the first two tests together. Cases stand in tables and are checked with EXPECT_EQ, so
 * a failing one does not stop those after it.
 */
#include "logscan/log_hint.h"

#include <string>

#include "capture.h"
#include "common/file_access.h"
#include "gtest/gtest.h"

namespace kalvor {
namespace {

// UTF-16 of ASCII `text`, after its byte order mark.
std::string utf16(const std::string& text, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : text) {
    // The braces build a string of exactly two characters, NUL included: 'k' becomes 00 6B with
    // the big end first, 6B 00 otherwise.
    out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

// The negative cases pin down the limits of the match. With "\x01" put over the first high byte,
// the first character reads as 0x016B; cut to a char it would be 'k', so only the test against
// 0x80 turns it down. A byte order mark counts at the very start alone: after a blank, its 0xEF is
// taken for the first statement.
TEST(OpensAsTariffFile, TheFirstStatementAfterMarkBlanksAndComments) {
  const struct {
    const char* label;
    // A std::string, since the UTF-16 cases hold NUL bytes, at which a plain C string would end.
    std::string text;
    bool tariff;
  } cases[] = {
      {"the template's first line", "kalvor-tarif 1\ncarrier x -\n", true},
      {"any letter case, CR LF", "KALVOR-Tarif 1\r\n", true},
      {"after blanks, comments and empty lines",
       "\r\n  \t; kalvor-tarif 1\n;\n\n\tkalvor-tarif 1\n", true},
      {"after a UTF-8 byte order mark", "\xEF\xBB\xBFkalvor-tarif 1\n", true},
      {"UTF-16, little end first", utf16("; x\r\nkalvor-tarif 1\r\n", false),
       true},
      {"UTF-16, big end first", utf16("kalvor-tarif 1\r\n", true), true},
      {"the word alone, or a comment right after it", "kalvor-tarif", true},
      {"a comment right after the word", "kalvor-tarif;1\n", true},
      {"the empty text", "", false},
      {"blanks and comments alone", " \n; kalvor-tarif 1\n", false},
      {"another first statement", "carrier x -\nkalvor-tarif 1\n", false},
      {"a longer word", "kalvor-tarife 1\n", false},
      {"a shorter text", "kalvor-tari", false},
      {"a usage log", "95-05-12  18:30:00  Connected with   Box\r\n", false},
      {"a comment's end is its line's", "; x kalvor-tarif 1", false},
      {"a mark of UTF-8 after blanks", " \xEF\xBB\xBFkalvor-tarif 1\n", false},
      {"UTF-16 without its mark", utf16("kalvor-tarif 1", false).substr(2),
       false},
      {"a character beyond ASCII in the word",
       utf16("kalvor-tarif", true).replace(2, 1, "\x01"), false},
      {"UTF-16 cut after its first unit", utf16("k", false) + "\x00", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(opens_as_tariff_file(c.text), c.tariff) << c.label;
  }
}

// Several cases satisfy more than one hint, to fix the order: the tariff text with a NUL and
// another dialect found must still give kTariffFile.
TEST(HintForLog, TheFirstThatApplies) {
  using Kind = TerminalKind;
  // Fills the head completely. With more after it this is kNoLog, as a whole log kNoCall; one 'x'
  // exchanged for a line feed also gives kNoCall.
  const std::string no_line_feed(Stream::kHeadSize, 'x');
  const struct {
    const char* label;
    std::string head;
    bool beyond;
    DialectFound found;
    LogHint hint;
  } cases[] = {
      {"a call was opened",
       "kalvor-tarif 1\n",
       false,
       {true, Kind::NONE},
       LogHint::kNone},
      {"an empty log", "", false, {}, LogHint::kNone},
      {"a tariff file with a NUL",
       std::string("kalvor-tarif 1\n\0", 16),
       true,
       {false, Kind::TELEMATE},
       LogHint::kTariffFile},
      {"a NUL",
       std::string("95-05-12\0\n", 10),
       false,
       {false, Kind::TELIX},
       LogHint::kNoLog},
      {"a head of no line feed with more after it",
       no_line_feed,
       true,
       {false, Kind::TELIX},
       LogHint::kNoLog},
      {"all of a log without a line feed",
       no_line_feed,
       false,
       {},
       LogHint::kNoCall},
      {"a line feed in the head",
       no_line_feed.substr(1) + "\n",
       true,
       {},
       LogHint::kNoCall},
      {"another dialect",
       "x\n",
       false,
       {false, Kind::TELIXDEUTSCH},
       LogHint::kOtherDialect},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hint_for_log(c.head, c.beyond, c.found), c.hint) << c.label;
  }
}

TEST(WriteLogHint, TheLineOfEachHint) {
  using Kind = TerminalKind;
  const struct {
    LogHint hint;
    Kind kind;
    Kind other;
    // Only kOtherDialect names `other` and only kNoCall names `kind`; kNone must not write even a
    // line feed.
    const char* line;
  } cases[] = {
      {LogHint::kNone, Kind::TELIX, Kind::NONE, ""},
      {LogHint::kTariffFile, Kind::TELIX, Kind::NONE,
       "Hinweis: 'm\xC3\xBCll.tarif' ist eine Tarifdatei: "
       "--tariff m\xC3\xBCll.tarif\n"},
      {LogHint::kNoLog, Kind::TELEMATE, Kind::NONE,
       "Hinweis: 'm\xC3\xBCll.tarif' ist kein Protokoll eines "
       "Terminalprogramms\n"},
      {LogHint::kOtherDialect, Kind::TELIX, Kind::TELIXDEUTSCH,
       "Hinweis: keine Verbindung in 'm\xC3\xBCll.tarif' gefunden; das "
       "Protokoll sieht nach TELIXDEUTSCH aus (#TERMPROG in kalvor.cfg)\n"},
      {LogHint::kNoCall, Kind::TELEMATE, Kind::NONE,
       "Hinweis: keine Verbindung in 'm\xC3\xBCll.tarif' gefunden; passt "
       "#TERMPROG TELEMATE?\n"},
  };
  for (const auto& c : cases) {
    // A fresh capture for each case, so that the text compared is that case's line alone.
    kalvor_test::Capture out;
    write_log_hint(Output(out.file(), Encoding::kUtf8), c.hint,
                   "m\xC3\xBCll.tarif", c.kind, c.other);
    EXPECT_EQ(out.text(), c.line) << static_cast<int>(c.hint);
  }
}

}  // namespace
}  // namespace kalvor
