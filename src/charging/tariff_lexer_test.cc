#include "charging/tariff_lexer.h"

#include <memory>
#include <string>
#include <vector>

#include "charging/tariff_cases.h"
#include "gtest/gtest.h"

namespace kalvor {
namespace {

using namespace tariff_cases;

// The tokens of a line with their columns, and where a missing one is
// reported.
TEST(TariffLexer, TokensAndColumns) {
  const struct {
    const char* text;
    // A quoted name is one token, blanks and quotes included. The word in which a fault falls is
    // no token: "6\xA4" at column 15 is missing from its list, while the tokens to its left stay.
    std::vector<std::string> tokens;  // each as "COLUMN:TEXT"
    // One past the last token, or 1 without a token: DM at column 21 gives 23, whatever comment
    // follows. With a fault it is the fault's column: 11 for the quote that is not closed, 16 for
    // the byte 0xA4. A tab counts as one column.
    int end_column;
    // In code page 437, where 0xE1 is ß. The literal below is split after \xE1 because the "e" of
    // "erhalb" is a hex digit and would be drawn into the escape.
    const char* fault;  // "" for none
  } cases[] = {
      {"", {}, 1, ""},
      {"  ; only a comment", {}, 1, ""},
      {"period 01.01.2000\tx DM ; note",
       {"1:period", "8:01.01.2000", "19:x", "21:DM"},
       23,
       ""},
      {"carrier x 01019 \"First Tel\" y",
       {"1:carrier", "9:x", "11:01019", "17:\"First Tel\"", "29:y"},
       30,
       ""},
      {"carrier x \"open",
       {"1:carrier", "9:x"},
       11,
       "'\"' am Ende des Namens fehlt"},
      {"W 00:00-24:00 6\xA4",
       {"1:W", "3:00:00-24:00"},
       16,
       "Zeichen au\xE1"
       "erhalb ASCII (0xA4)"},
  };
  for (const auto& c : cases) {
    Line line;
    line.start(1);
    // The encoding is passed in, so this test does not depend on how the reader tells UTF-8 from
    // code page 437.
    split_line(c.text, TextEncoding::kCodePage437, line);
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < line.count; ++i) {
      tokens.push_back(std::to_string(line.tokens[i].column) + ":" +
                       std::string(line.tokens[i].text));
    }
    EXPECT_EQ(tokens, c.tokens) << c.text;
    EXPECT_EQ(line.end_column, c.end_column) << c.text;
    EXPECT_STREQ(line.has_fault() ? line.fault.data() : "", c.fault) << c.text;
  }
}

// A UTF-8 file, with a byte order mark or without: the mark passed over, the
// quoted names in code page 437. UTF-16 is one message. The euro sign of
// either encoding, as a currency or with a price, named with the fix.
TEST(TariffLexer, Encodings) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string boerse = "carrier x 01019 \"Telefonb\xC3\xB6rse\"\n";
  const std::string period = "period 01.01.2000 x DM\n" + kCity + kAllDay;
  // 40 times ö, which is 80 bytes in UTF-8 but 40 in code page 437. It passes the limit of 40 only
  // if the name is converted before it is counted; one more ö fails, at the opening quote's column
  // 17.
  const std::string oe40 = [] {
    std::string name;
    for (int i = 0; i < 40; ++i) name += "\xC3\xB6";
    return name;
  }();
  // The length is given because the text holds NUL bytes: without it the string would end before
  // the first of them, after "\xFF\xFEk".
  const std::string utf16le = std::string("\xFF\xFEk\0a\0l\0\n\0", 10);
  const std::string euro = "\xE2\x82\xAC";
  const std::string euro_period =
      kHead + "carrier x 01019\nperiod 01.01.2002 x EUR\n";
  const std::string euro_minutes = euro_period + "table city minutes 60/60\n";
  // One encoding holds for the whole file. A single byte that does not fit UTF-8, such as 0x80 or
  // 0x81, makes all of it code page 437, even after a mark, and the three bytes of a UTF-8 euro
  // sign are then plain bytes above ASCII. The advice on the euro sign is expected only where it
  // is the whole currency or stands directly at a price or as the word after it; elsewhere the
  // first byte, 0xE2, is reported. Columns count the bytes of the file: with the quote at 17 and ö
  // at 18 and 19, the next character is at 20.
  expect_cases({
      {"a byte order mark", mark + kCarrierX + kCity + kAllDay, ""},
      {"the columns of line 1 from the byte after the mark",
       mark + "kalvor-tarif 2\n", "t:1:14: nur Format 1 bekannt\n"},
      {"a name in UTF-8 after a mark", mark + kHead + boerse + period, ""},
      {"a name in UTF-8 without a mark", kHead + boerse + period, ""},
      {"a comment in UTF-8", kHead + "; Telefonb\xC3\xB6rse\n" + boerse, ""},
      {"a character that code page 437 lacks; the carrier still declared",
       kHead + "carrier x 01019 \"Tel \xE2\x82\xAC\"\n" + period,
       "t:2:22: Zeichen nicht in Codepage 437 (U+20AC)\n"},
      {"the first character that code page 437 lacks",
       kHead + "carrier x 01019 \"\xC3\xB6\xE2\x82\xAC\xC5\x93\"\n",
       "t:2:20: Zeichen nicht in Codepage 437 (U+20AC)\n"},
      {"40 characters of a name counted in code page 437",
       kHead + "carrier x 01019 \"" + oe40 + "\"\n", ""},
      {"41 of them", kHead + "carrier x 01019 \"" + oe40 + "\xC3\xB6\"\n",
       "t:2:17: Name mit höchstens 40 Zeichen\n"},
      {"a byte above ASCII outside names and comments, in UTF-8",
       kHead + boerse + "period 01.01.2000 x D\xE2\x82\xAC\n",
       "t:3:22: Zeichen außerhalb ASCII (0xE2)\n"},
      // The euro sign, at its column: in UTF-8, and as 0x80 (Windows'
      // "ANSI") in a file of code page 437.
      {"€ as a period's currency",
       kHead + boerse + "period 01.01.2002 x " + euro + "\n",
       "t:3:21: Euro als EUR schreiben\n"},
      {"€ as a period's currency before a comment",
       kHead + boerse + "period 01.01.2002 x " + euro + " ; Euro\n",
       "t:3:21: Euro als EUR schreiben\n"},
      {"0x80 as a period's currency",
       kHead + "carrier x 01019\nperiod 01.01.2002 x \x80\n",
       "t:3:21: Euro als EUR schreiben\n"},
      {"€ after a number",
       euro_minutes + "1-7,H 00:00-24:00 0.019" + euro + "\n",
       "t:5:24: Preis ohne Währungszeichen schreiben: 0.019\n"},
      {"€ before a number",
       euro_minutes + "1-7,H 00:00-24:00 " + euro + "0.019\n",
       "t:5:19: Preis ohne Währungszeichen schreiben: 0.019\n"},
      {"€ as a word after a number",
       euro_minutes + "1-7,H 00:00-24:00 0.019 " + euro + "\n",
       "t:5:25: Preis ohne Währungszeichen schreiben: 0.019\n"},
      {"0x80 after a number",
       kCarrierX + "table city minutes 60/60\n1-7,H 00:00-24:00 0.19\x80\n",
       "t:5:23: Preis ohne Währungszeichen schreiben: 0.19\n"},
      {"0x80 as a word after a unit's price",
       kCarrierX + "table city units 0.12 \x80\n" + kAllDay,
       "t:4:23: Preis ohne Währungszeichen schreiben: 0.12\n"},
      {"€ before a fee",
       euro_period + "table city units 0.06 fee " + euro + "0.05\n" + kAllDay,
       "t:4:27: Preis ohne Währungszeichen schreiben: 0.05\n"},
      {"a fault left of the sign is the line's",
       kHead + boerse + "period 31.02.2002 x " + euro + "\n",
       "t:3:8: kein gültiges Datum '31.02.2002'\n"},
      {"€ inside a currency",
       kHead + boerse + "period 01.01.2002 x " + euro + "UR\n",
       "t:3:21: Zeichen außerhalb ASCII (0xE2)\n"},
      {"€ inside a number",
       euro_minutes + "1-7,H 00:00-24:00 0.0" + euro + "19\n",
       "t:5:22: Zeichen außerhalb ASCII (0xE2)\n"},
      {"€ as a word before a number",
       euro_minutes + "1-7,H 00:00-24:00 " + euro + " 0.019\n",
       "t:5:19: Zeichen außerhalb ASCII (0xE2)\n"},
      {"€ after a carrier's prefix: no price",
       kHead + "carrier x 01019 " + euro + "\n",
       "t:2:17: Zeichen außerhalb ASCII (0xE2)\n"},
      {"€ after the format: no price", "kalvor-tarif 1 " + euro + "\n",
       "t:1:16: Zeichen außerhalb ASCII (0xE2)\n"},
      {"0x80 makes a file of UTF-8 one of code page 437",
       kHead + boerse + "period 01.01.2002 x \x80\n",
       "t:3:21: Euro als EUR schreiben\n"},
      {"in code page 437 the bytes of € in UTF-8 are other characters",
       kHead + "carrier x 01019 \"M\x81nchen\"\nperiod 01.01.2002 x " + euro +
           "\n",
       "t:3:21: Zeichen außerhalb ASCII (0xE2)\n"},
      {"not UTF-8: code page 437, a mark or not",
       mark + kHead + "carrier x 01019 \"M\x81nchen\" ; \xC3\xB6\n" + period,
       ""},
      {"UTF-16, little end first", utf16le,
       "t:1:1: Datei in UTF-16: als UTF-8 speichern\n"},
      {"UTF-16, big end first", std::string("\xFE\xFF\0k\0a\0l\0\n", 10),
       "t:1:1: Datei in UTF-16: als UTF-8 speichern\n"},
      {"UTF-16 without a mark", std::string("k\0a\0l\0\n\0", 8),
       "t:1:1: Datei in UTF-16: als UTF-8 speichern\n"},
      {"UTF-16 without a mark, big end first", std::string("\0k\0a\0l\0\n", 8),
       "t:1:1: Datei in UTF-16: als UTF-8 speichern\n"},
  });
  // The names as the tables hold them, and UTF-16 as an error.
  const std::vector<File> files = {
      {"a", kHead + boerse + period},
      {"b", mark + kHead + "carrier y 01020 \"Tel \xE2\x82\xAC\"\n"},
      {"c", kHead + "carrier z 01021 \"M\x81nchen\" ; \xC3\xB6\n"}};
  const Reading reading = read(files);
  const TariffTables& tables = *reading.tables;
  // The two bytes C3 B6 have become the one byte 0x94, ö in code page 437.
  EXPECT_STREQ(tables.carriers[find_carrier(tables, "x")].name.data(),
               "Telefonb\x94rse");
  // Stops the test here if the carrier is missing, since the result is used as an index next.
  ASSERT_GE(find_carrier(tables, "y"), 0);
  // A character that code page 437 lacks costs the carrier its name, not its declaration, so
  // periods can still refer to it.
  EXPECT_STREQ(tables.carriers[find_carrier(tables, "y")].name.data(), "");
  // The lone 0x81 is not UTF-8, so the file is read as code page 437 and the byte stays as it is;
  // the valid UTF-8 pair in the comment does not change that.
  EXPECT_STREQ(tables.carriers[find_carrier(tables, "z")].name.data(),
               "M\x81nchen");
  const auto utf16_tables = std::make_unique<TariffTables>();
  TariffMessages messages;
  // UTF-16 must fail as a whole: one message, not one for each NUL byte or line.
  EXPECT_FALSE(read_tariff_file(utf16le, "u", *utf16_tables, messages));
  EXPECT_EQ(messages.count, 1);
}

// The file's own notation of a set of day kinds.
TEST(TariffLexer, DaySetNames) {
  // Bit 0 is day 1, bit 6 day 7 and bit 7 the kind H. Neighbouring days join into a range, even
  // just two, but H stands apart: 0xE0 has bits 5, 6 and 7 and gives "6-7,H"; 0x9B has bits 0, 1,
  // 3, 4 and 7 and gives "1-2,4-5,H".
  const struct {
    DaySet days;
    const char* name;
  } cases[] = {
      {0x01, "1"},         {0x1F, "1-5"},       {0xE0, "6-7,H"}, {0x05, "1,3"},
      {0x80, "H"},         {0x40, "7"},         {0xFF, "1-7,H"}, {0x03, "1-2"},
      {0xD5, "1,3,5,7,H"}, {0x9B, "1-2,4-5,H"},
  };
  for (const auto& c : cases) {
    // The int makes a failure print the set as a number, 155 for 0x9B, and not as a character.
    EXPECT_STREQ(day_set_name(c.days).data(), c.name) << int{c.days};
  }
}

TEST(TariffLexer, DatesAndTimes) {
  const std::string table = kCarrierX + kCity;
  // A bad date is the line's only message, even where the carrier x is not declared. In a span
  // each time is reported at its own column: in "W 09:00-25:00" the start is at 3 and the end at
  // 9. 24:01 passes the check of the hour and fails as later than 24:00, which itself may only be
  // an end.
  expect_cases({
      {"not a day", kHead + "period 31.02.1999 telekom DM\n",
       "t:2:8: kein gültiges Datum '31.02.1999'\n"},
      {"29 February of a year that is no leap year",
       kHead + "period 29.02.1999 x DM\n",
       "t:2:8: kein gültiges Datum '29.02.1999'\n"},
      {"29 February of a leap year",
       kHead + "carrier x 01019\nperiod 29.02.2000 x DM\n" + kCity + kAllDay,
       ""},
      {"year", kHead + "period 01.01.2100 telekom DM\n",
       "t:2:8: Jahr außerhalb 1950-2099\n"},
      {"not a date", kHead + "period 1.1.2000 telekom DM\n",
       "t:2:8: Datum erwartet (TT.MM.JJJJ), '1.1.2000' gefunden\n"},
      {"time of one digit", table + "W 9:00-12:00 60\n",
       "t:5:3: Uhrzeit erwartet (HH:MM), '9:00' gefunden\n"},
      {"no end", table + "W 09:00- 60\n", "t:5:9: Uhrzeit erwartet (HH:MM)\n"},
      {"minute", table + "W 09:60-12:00 60\n", "t:5:3: Minute über 59\n"},
      {"hour", table + "W 09:00-25:00 60\n", "t:5:9: Stunde über 24\n"},
      {"past midnight", table + "W 09:00-24:01 60\n",
       "t:5:9: Uhrzeit nach 24:00\n"},
      {"24:00 as a start", table + "W 24:00-24:00 60\n",
       "t:5:3: 24:00 nur als Ende\n"},
  });
}

TEST(TariffLexer, Numbers) {
  // Both ends of each range matter here: 1 and 3600.0 seconds pass, 0.5 and 3601 do not, although
  // 0.5 has an allowed number of decimals. A fault is placed at the start of its number, in
  // "60/3601" at the second one, column 23; only the decimal comma is reported at the comma
  // itself.
  expect_cases({
      {"decimal comma", kCarrierX + "table city units 0,12\n" + kAllDay,
       "t:4:19: Dezimalpunkt statt Komma\n"},
      {"seven decimals", kCarrierX + "table city units 0.0612481\n" + kAllDay,
       "t:4:18: höchstens 6 Nachkommastellen\n"},
      {"seconds with two decimals",
       kCarrierX + kCity + "1-7,H 00:00-24:00 11.25\n",
       "t:5:19: Sekunden mit höchstens einer Nachkommastelle\n"},
      {"seconds 0", kCarrierX + kCity + "1-7,H 00:00-24:00 0\n",
       "t:5:19: Wert außerhalb 1-3600\n"},
      {"seconds 0.5", kCarrierX + kCity + "1-7,H 00:00-24:00 0.5\n",
       "t:5:19: Wert außerhalb 1-3600\n"},
      {"seconds 3601", kCarrierX + kCity + "1-7,H 00:00-24:00 3601\n",
       "t:5:19: Wert außerhalb 1-3600\n"},
      {"seconds 1 and 3600",
       kCarrierX + kCity + "W 00:00-24:00 1\nE,H 00:00-24:00 3600.0\n", ""},
      {"first block 0", kCarrierX + "table city minutes 0/60\n" + kAllDay,
       "t:4:20: Takt außerhalb 1-3600\n"},
      {"next block 3601", kCarrierX + "table city minutes 60/3601\n" + kAllDay,
       "t:4:23: Takt außerhalb 1-3600\n"},
      {"block in tenths", kCarrierX + "table city minutes 60/0.5\n" + kAllDay,
       "t:4:23: Takt in ganzen Sekunden\n"},
      {"a sign", kCarrierX + "table city units -0.12\n" + kAllDay,
       "t:4:18: Zahl erwartet, '-0.12' gefunden\n"},
      {"an exponent", kCarrierX + "table city units 1e3\n" + kAllDay,
       "t:4:18: Zahl erwartet, '1e3' gefunden\n"},
      {"a point without decimals",
       kCarrierX + "table city units 1.\n" + kAllDay,
       "t:4:18: Zahl erwartet, '1.' gefunden\n"},
      {"too large a price", kCarrierX + "table city units 10000\n" + kAllDay,
       "t:4:18: Wert außerhalb 0-9999.999999\n"},
      {"prices of a minute have six decimals",
       kCarrierX + "table city minutes 60/60\n1-7,H 00:00-24:00 0.0000001\n",
       "t:5:19: höchstens 6 Nachkommastellen\n"},
  });
}

TEST(TariffLexer, Bytes) {
  expect_cases({
      {"byte above ASCII", kHead + "carrier x 01019 \xA4\n",
       "t:2:17: Zeichen außerhalb ASCII (0xA4)\n"},
      {"byte inside a word, where a token is missing",
       kHead + "period 01.02.2000 telekom D\x84\n",
       "t:2:28: Zeichen außerhalb ASCII (0x84)\n"},
      {"NUL", kHead + std::string("carrier x\0 01019\n", 17),
       "t:2:10: Zeichen außerhalb ASCII (0x00)\n"},
      {"NUL in a comment", kHead + std::string("; a\0b\n", 6),
       "t:2:4: Zeichen außerhalb ASCII (0x00)\n"},
      {"a token missing before a comment with a fault",
       kHead + "period 01.02.2000 telekom ; \x01\n",
       "t:2:26: Währung erwartet (DM oder EUR)\n"},
      {"a fault to the left first", kHead + "perod \xA4\n",
       "t:2:1: unbekanntes Wort 'perod', gemeint 'period'?\n"},
      {"carriage return inside a line", kHead + "carrier x\r01019\n",
       "t:2:10: Zeichen außerhalb ASCII (0x0D)\n"},
      {"a line of 255 bytes", kHead + ";" + std::string(254, 'x') + "\n", ""},
      {"a line of 256 bytes", kHead + ";" + std::string(255, 'x') + "\n",
       "t:2:256: Zeile zu lang\n"},
      {"a table line too long still opens its table",
       kCarrierX + "table city units 0.12 ;" + std::string(240, 'x') + "\n" +
           kAllDay + "W 00:00-24:00 60\n",
       "t:4:256: Zeile zu lang\n"
       "t:6:3: Tag 1 00:00-24:00 schon in Zeile 5\n"},
      {"Ctrl-Z ends the file", kCarrierX + kCity + kAllDay + "\x1A" + "perod\n",
       ""},
      {"no line end at the end", kCarrierX + kCity + "1-7,H 00:00-24:00 60",
       ""},
      {"a carriage return at the end",
       kCarrierX + kCity + "1-7,H 00:00-24:00 60\r", ""},
  });
}

TEST(TariffLexer, CrLfReadsAsLf) {
  // Has a row before any table, a bad number followed by a comment, and a second period, so that
  // messages are compared as well as tables.
  const std::string faulty = kCarrierX + "W 00:00-24:00 60\n" + kCity +
                             "1-7,H 00:00-24:00 6x ; note\n" +
                             "period 01.02.2000 x DM\n" + kCity + kAllDay;
  for (const std::string& text :
       {std::string(builtin_tariff_text()),
        std::string(kalvor_test::firsttel_tarif()), faulty}) {
    std::string dos;
    for (const char c : text) {
      // Every line end gets its carriage return, also those after a comment.
      if (c == '\n') dos += '\r';
      dos += c;
    }
    // Both readings use the name "t", because the name is part of each message and would make them
    // differ.
    const std::vector<File> lf = {{"t", text}};
    const std::vector<File> crlf = {{"t", dos}};
    const Reading unix_reading = read(lf);
    const Reading dos_reading = read(crlf);
    EXPECT_EQ(dos_reading.written, unix_reading.written);
    // Needed besides the messages: a text that reads without a fault has none to compare, and only
    // the tables could show a difference.
    EXPECT_EQ(dump(*dos_reading.tables), dump(*unix_reading.tables));
  }
}
}  // namespace
}  // namespace kalvor
