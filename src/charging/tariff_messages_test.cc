/*
 * Checks how the messages of a reading are ordered, cut off after twenty, counted and written. The
 * tests make the messages by reading faulty texts, so they also depend on when the reader reports
 * a fault: some come only when a block is closed, after those of later lines. The expected texts
 * therefore pin the sorting by file and line as well as the wording.
 */
#include "charging/tariff_messages.h"

#include <string>
#include <vector>

#include "capture.h"
#include "charging/tariff_cases.h"
#include "gtest/gtest.h"

namespace kalvor {
namespace {

using namespace tariff_cases;

TEST(TariffMessages, MessagesInCodePage437) {
  const std::vector<File> files = {
      {"t", kHead + "period 01.02.2000 telekom\n"}};
  Reading reading = read(files);
  kalvor_test::Capture out;
  // Output is given no encoding here and writes code page 437, where ä is the byte 0x84.
  write_tariff_messages(reading.messages, Output(out.file()));
  EXPECT_EQ(out.text(), "t:2:26: W\x84hrung erwartet (DM oder EUR)\n");
}

TEST(TariffMessages, ThreeFaultsInLineOrder) {
  // The period's end check is made after the lines in it, but listed at its
  // line.
  const std::vector<File> files = {
      {"t", kCarrierX + kCity + "W 00:00-24:00 6x\n" +
                "1-7,H 00:00-24:00 60 60\n" + "period 01.02.2000 x DM\n" +
                kCity + kAllDay + "holidays none\n"}};
  EXPECT_EQ(read(files).written,
            "t:5:15: Zahl erwartet, '6x' gefunden\n"
            "t:6:24: 1 Wert erwartet, 2 gefunden\n"
            "t:10:1: 'holidays' vor der ersten Tabelle\n");
  const std::vector<File> deferred = {{"t", kCarrierX + "W 00:00-24:00 60\n" +
                                                "period 01.02.2000 x DM\n" +
                                                kCity + kAllDay}};
  EXPECT_EQ(read(deferred).written,
            "t:3:1: Periode ohne Tabelle\n"
            "t:4:1: Zeile ohne 'table'\n");
}

TEST(TariffMessages, TwentyShownThenTheCount) {
  std::string many = kHead;
  for (int i = 0; i < 25; ++i) many += "perod\n";
  std::string expected;
  for (int i = 0; i < 20; ++i) {
    expected += "t:" + std::to_string(i + 2) +
                ":1: unbekanntes Wort 'perod', gemeint 'period'?\n";
  }
  const std::vector<File> files = {{"t", many}};
  EXPECT_EQ(read(files).written, expected + "... und 5 weitere Fehler\n");
  // kHead has 15 bytes and "perod\n" has 6, so this keeps 21 faulty lines: one more than is shown,
  // for the singular.
  const std::vector<File> one_more = {{"t", many.substr(0, 15 + 21 * 6)}};
  EXPECT_EQ(read(one_more).written, expected + "... und 1 weiterer Fehler\n");

  // A message made later for an earlier line takes its place among the
  // twenty, and the last one goes.
  std::string late = kCarrierX;
  for (int i = 0; i < 25; ++i) late += "W 00:00-24:00 60\n";
  late += "period 01.02.2000 x DM\n" + kCity + kAllDay;
  std::string shown = "t:3:1: Periode ohne Tabelle\n";
  for (int i = 0; i < 19; ++i) {
    shown += "t:" + std::to_string(i + 4) + ":1: Zeile ohne 'table'\n";
  }
  const std::vector<File> later = {{"t", late}};
  const Reading reading = read(later);
  EXPECT_EQ(reading.written, shown + "... und 6 weitere Fehler\n");
  EXPECT_EQ(reading.messages.count, 26);
}

TEST(TariffMessages, PlacesInOtherFiles) {
  const std::vector<File> files = {
      {"a.tarif", kCarrierX + kCity + kAllDay},
      {"b.tarif", kHead +
                      "carrier telekom 01033\ncarrier X 01020\n"
                      "period 01.01.2000 x DM\n" +
                      kCity + kAllDay},
  };
  // X clashes with the x of a.tarif, so case does not tell carriers apart. The long note follows
  // only a clash with the built-in text.
  EXPECT_EQ(read(files).written,
            "b.tarif:2:9: Anbieter schon in eingebaut:3 (der eingebaute Text "
            "gilt immer; eine eigene Datei nennt nur neue Anbieter und "
            "Perioden, Vorlage: kalvor --tariff-template)\n"
            "b.tarif:3:9: Anbieter schon in a.tarif:2\n"
            "b.tarif:4:8: Periode x 01.01.2000 schon in a.tarif:3\n");
  // The same name read twice is two files.
  const std::vector<File> twice = {{"a", kCarrierX + kCity + kAllDay},
                                   {"a", kCarrierX + kCity + kAllDay}};
  EXPECT_EQ(read(twice).written,
            "a:2:9: Anbieter schon in a:2\n"
            "a:3:8: Periode x 01.01.2000 schon in a:3\n");
}
}  // namespace
}  // namespace kalvor
