/*
 * Tests the reader of tariff files by the messages it gives and by the tables it fills. The case
 * lists pair a short text with all the messages expected for it, each with file, line and column,
 * so a piece of text shared from tariff_cases.h that gains or loses a line shifts many
 * expectations. Where a test calls read, the built-in text goes into the tables first, so its one
 * carrier and five periods count in the limits and can clash with what a case declares. The last
 * tests hold the built-in text against the table in the manual, cell by cell, and then check the
 * pricing with a separate count of units over a grid of calls.
 */
#include "charging/tariff_file.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "charging/pricing.h"
#include "charging/tariff_cases.h"
#include "common/calendar.h"
#include "gtest/gtest.h"

namespace kalvor {
namespace {

using namespace tariff_cases;

TEST(TariffFile, HeaderAndWords) {
  // A token that is missing is placed one column past the end of the line, a wrong or surplus one
  // at its own first column. "period 01.02.2000 telekom" has 25 bytes, so the missing currency is
  // at 2:26, while the wrong 'USD' after a blank is at 2:27.
  expect_cases({
      {"no header",
       "period 01.01.2000 telekom DM\n"
       "table city,region50,region200,fern units 0.12\n" +
           kAllDay,
       "t:1:1: erste Anweisung muss 'kalvor-tarif 1' sein\n"},
      {"empty file", "", "t:1:1: erste Anweisung muss 'kalvor-tarif 1' sein\n"},
      {"blank and comment lines, then the header in capitals",
       "\n  ; tariffs\n\t\nKALVOR-TARIF 1 ; format\n", ""},
      {"the first statement is still read", "period 01.01.2000 mobilcom DM\n",
       "t:1:1: erste Anweisung muss 'kalvor-tarif 1' sein\n"
       "t:1:19: unbekannter Anbieter 'mobilcom'\n"},
      {"another format", "kalvor-tarif 2\n", "t:1:14: nur Format 1 bekannt\n"},
      {"no format", "kalvor-tarif\n", "t:1:13: Format erwartet (1)\n"},
      {"header twice", kHead + kHead,
       "t:2:1: 'kalvor-tarif 1' nur als erste Anweisung\n"},
      {"unknown word", kHead + "perod 01.01.1999 telekom DM\n",
       "t:2:1: unbekanntes Wort 'perod', gemeint 'period'?\n"},
      {"token missing", kHead + "period 01.02.2000 telekom\n",
       "t:2:26: Währung erwartet (DM oder EUR)\n"},
      {"wrong token", kHead + "period 01.02.2000 telekom USD\n",
       "t:2:27: Währung erwartet (DM oder EUR), 'USD' gefunden\n"},
      {"extra token", kCarrierX + "table city units 0.12 x\n" + kAllDay,
       "t:4:23: überzähliges Wort 'x'\n"},
      {"keywords, zones, days and currencies in any case",
       "kalvor-tarif 1\nCARRIER Xy 01019\nPeriod 01.01.2000 xY eur\n"
       "TABLE City,FERN UNITS 0.12 FEE 0.01 Count Begun BAND First\n"
       "w 00:00-24:00 60\ne,h 00:00-24:00 60\n",
       ""},
      {"an option twice",
       kCarrierX + "table city units 0.12 fee 0.01 fee 0.02\n" + kAllDay,
       "t:4:32: 'fee' zweimal\n"},
      {"an option's value",
       kCarrierX + "table city units 0.12 count each\n" + kAllDay,
       "t:4:29: 'upto' oder 'begun' erwartet, 'each' gefunden\n"},
  });
}

// The time stretches of rows: form, overlap and gaps. Overlaps are reported at the later row and
// name the line of the earlier one; gaps belong to no row, so they are placed at the table line,
// here 4:1.
TEST(TariffFile, Stretches) {
  const std::string table = kCarrierX + kCity;
  expect_cases({
      {"no stretch", table + "W 09:00 60\n",
       "t:5:3: Zeitraum erwartet (HH:MM-HH:MM), '09:00' gefunden\n"},
      {"empty stretch", table + "W 12:00-09:00 60\n",
       "t:5:3: Ende muss nach dem Anfang liegen (über Mitternacht zwei Zeilen: "
       "12:00-24:00 und 00:00-09:00)\n"},
      {"overlap", table + "W 09:00-12:00 60\nW 11:00-13:00 60\n",
       "t:6:3: Tag 1 11:00-12:00 schon in Zeile 5\n"},
      {"overlap on the first day kind that has one",
       table + "6 10:00-11:00 60\n1-7 00:00-24:00 60\n",
       "t:6:5: Tag 6 10:00-11:00 schon in Zeile 5\n"},
      {"overlap: the first stretch, with one earlier row",
       table + "W 12:00-13:00 60\nW 08:00-09:00 60\nW 07:00-14:00 60\n",
       "t:7:3: Tag 1 08:00-09:00 schon in Zeile 6\n"},
      {"overlap of holidays",
       table + "E,H 00:00-24:00 60\nW,H 23:00-24:00 60\n",
       "t:6:5: Tag H 23:00-24:00 schon in Zeile 5\n"},
      {"gaps by day kind, then by time",
       table + "W 00:00-21:00 60\nE 01:00-24:00 60\nH 00:00-10:00 60\n"
               "H 11:00-12:00 60\n",
       "t:4:1: Tag 1-5: 21:00-24:00 fehlt\n"
       "t:4:1: Tag 6-7: 00:00-01:00 fehlt\n"
       "t:4:1: Tag H: 10:00-11:00 fehlt\n"
       "t:4:1: Tag H: 12:00-24:00 fehlt\n"},
      {"a row with a fault: no gap check", table + "W 00:00-21:00 6O\n",
       "t:5:15: Zahl erwartet, '6O' gefunden\n"},
      {"day 8", table + "8 00:00-24:00 60\n",
       "t:5:1: Tag erwartet (1-7, W, E, H)\n"},
      {"range backwards", table + "5-2 00:00-24:00 60\n",
       "t:5:1: Bereich rückwärts\n"},
      {"an item after a comma", table + "W,X 00:00-24:00 60\n",
       "t:5:3: Tag erwartet (1-7, W, E, H)\n"},
      {"day lists that tile",
       table + "1,2-4,5 00:00-24:00 60\n6-6 00:00-24:00 60\n7,H 00:00-24:00 "
               "60\n",
       ""},
  });
}

// The number of values in a row: one for each zone of the table, or a single one that stands for
// all of them. With one zone the two are the same, so the message leaves out "(oder 1)".
TEST(TariffFile, Cells) {
  // A period of the carrier without a prefix must cover all four zones, which is why the cases
  // that use it name all four in their table.
  const std::string period = kHead + "period 01.02.2000 telekom DM\n";
  // A wrong count is placed just past the end of the row, whether values are missing or too many:
  // "1-7,H 00:00-24:00" has 17 bytes, so no value gives column 18, and two values of two digits
  // give column 24.
  expect_cases({
      {"cells for four zones",
       period + "table city,region50,region200,fern units 0.12\n"
                "1-7,H 00:00-24:00 60 60 60\n",
       "t:4:27: 4 Werte erwartet (oder 1), 3 gefunden\n"},
      {"cells for one zone", kCarrierX + kCity + "1-7,H 00:00-24:00 60 60\n",
       "t:5:24: 1 Wert erwartet, 2 gefunden\n"},
      {"no cell", kCarrierX + kCity + "1-7,H 00:00-24:00\n",
       "t:5:18: 1 Wert erwartet, 0 gefunden\n"},
      {"no blocks", kCarrierX + "table city minutes 60\n" + kAllDay,
       "t:4:20: Takt erwartet (Sekunden/Sekunden), '60' gefunden\n"},
      {"one cell for all zones",
       period + "table city,region50,region200,fern units 0.12\n" + kAllDay,
       ""},
  });
}

// The mistakes people make, each with the message that names its fix, and
// nothing that follows from it on the lines after.
TEST(TariffFile, MessagesThatNameTheFix) {
  const std::string table = kCarrierX + kCity;
  const std::string full_day = "1-7,H 00:00-24:00 60\n";
  // A mistyped keyword still has the effect of the statement it was meant to be. After 'perod' a
  // new period is open, so the next table for city is no second one for the zone; if the line were
  // dropped, that table would be reported too. What is checked only at the end of a block is left
  // out for such a line. A suggestion needs at most two edits, a swap of neighbours being one:
  // 'preiot' becomes 'periot' by a swap, then 'period' by one changed byte. 'tab' is two bytes
  // from 'table' but gets none, being too short.
  expect_cases({
      // A keyword mistyped: the line read as that keyword's statement.
      {"period mistyped, then the next period's table",
       kCarrierX + kCity + kAllDay + "perod 01.02.2000 x DM\n" + kCity +
           kAllDay,
       "t:6:1: unbekanntes Wort 'perod', gemeint 'period'?\n"},
      {"period mistyped: its lines read, their own faults reported",
       kCarrierX + kCity + kAllDay + "Perod 01.02.2000 x DM\n" + kCity +
           "1-7,H 00:00-24:00 6x\n",
       "t:6:1: unbekanntes Wort 'Perod', gemeint 'period'?\n"
       "t:8:19: Zahl erwartet, '6x' gefunden\n"},
      {"period mistyped and empty: no end check",
       kCarrierX + kCity + kAllDay + "periode 01.02.2000 x DM\n",
       "t:6:1: unbekanntes Wort 'periode', gemeint 'period'?\n"},
      {"period mistyped with another fault: one message",
       kHead + "perod 01.02.2000 telekom USD\n",
       "t:2:1: unbekanntes Wort 'perod', gemeint 'period'?\n"},
      {"table mistyped: its rows read by its zones and kind, no end checks",
       kCarrierX + "tabel city,fern units 0.12\n" +
           "1-7,H 00:00-24:00 60 60 60\nW 00:00-24:00 0.5\n",
       "t:4:1: unbekanntes Wort 'tabel', gemeint 'table'?\n"
       "t:5:27: 2 Werte erwartet (oder 1), 3 gefunden\n"
       "t:6:15: Wert außerhalb 1-3600\n"},
      {"table mistyped: the zones taken, so the next table is judged",
       kCarrierX + "TABEL city units 0.12\n" + kAllDay + kCity + kAllDay,
       "t:4:1: unbekanntes Wort 'TABEL', gemeint 'table'?\n"
       "t:6:7: Zone city schon in Zeile 4\n"},
      {"carrier mistyped: declared when the rest is right",
       kHead + "carier x 01019\nperiod 01.01.2000 x DM\n" + kCity + kAllDay,
       "t:2:1: unbekanntes Wort 'carier', gemeint 'carrier'?\n"},
      {"carrier mistyped with a fault: not declared",
       kHead + "carier x 0101x\nperiod 01.01.2000 x DM\n",
       "t:2:1: unbekanntes Wort 'carier', gemeint 'carrier'?\n"
       "t:3:19: unbekannter Anbieter 'x'\n"},
      {"holidays mistyped", kCarrierX + "holiday none\n" + kCity + kAllDay,
       "t:4:1: unbekanntes Wort 'holiday', gemeint 'holidays'?\n"},
      {"the header mistyped", "kalvor-tarf 1\n",
       "t:1:1: unbekanntes Wort 'kalvor-tarf', gemeint 'kalvor-tarif'?\n"},
      {"a word of three bytes", kHead + "tab city units 0.12\n",
       "t:2:1: unbekanntes Wort 'tab'\n"},
      {"a word three edits away", kHead + "pxyod 01.01.2000 telekom DM\n",
       "t:2:1: unbekanntes Wort 'pxyod'\n"},
      {"a swap is one edit", kHead + "peirod\n",
       "t:2:1: unbekanntes Wort 'peirod', gemeint 'period'?\n"},
      {"two edits: two bytes more", kHead + "perriode\n",
       "t:2:1: unbekanntes Wort 'perriode', gemeint 'period'?\n"},
      {"two edits: a swap and a byte changed", kHead + "preiot\n",
       "t:2:1: unbekanntes Wort 'preiot', gemeint 'period'?\n"},
      // The carrier of a period declared further down.
      {"a carrier declared after its period",
       kHead + "period 01.01.2000 callnet DM\n" + kCity + kAllDay +
           "carrier callnet 01019\n",
       "t:2:19: unbekannter Anbieter 'callnet' (erst in Zeile 5 erklärt, "
       "'carrier' muss davor stehen)\n"},
      {"a carrier declared neither before nor after",
       kHead + "period 01.01.2000 callnet DM\ncarrier callnt 01019\n",
       "t:2:19: unbekannter Anbieter 'callnet'\n"},
      // A carrier line with a fault: its periods add nothing to it.
      {"a carrier's name of 41 bytes, then a period with its own fault",
       kHead + "carrier x 01019 \"" + std::string(41, 'n') +
           "\"\nperiod 01.01.2000 x DMX\n" + kCity + kAllDay,
       "t:2:17: Name mit höchstens 40 Zeichen\n"
       "t:3:21: Währung erwartet (DM oder EUR), 'DMX' gefunden\n"},
      {"a carrier without a prefix, declared again further down",
       kHead + "carrier x\nperiod 01.01.2000 x DM\n" + kCity + kAllDay +
           "carrier x 01019\n",
       "t:2:10: Vorwahl oder '-' erwartet\n"},
      // A blank inside a prefix: the carrier declared with the parts joined.
      {"a prefix in two parts",
       kHead +
           "carrier callnet 010 19 \"CallNet\"\n"
           "period 01.01.2000 callnet DM\n" +
           kCity + kAllDay,
       "t:2:17: Vorwahl ohne Leerzeichen schreiben: 01019\n"},
      {"a prefix in three parts, no name",
       kHead + "carrier callnet 0 10 19\ncarrier other 01019\n",
       "t:2:17: Vorwahl ohne Leerzeichen schreiben: 01019\n"
       "t:3:15: Vorwahl 01019 schon bei 'callnet'\n"},
      // A row across midnight.
      {"a row across midnight", table + "W 18:00-08:00 0.07\n",
       "t:5:3: Ende muss nach dem Anfang liegen (über Mitternacht zwei "
       "Zeilen: 18:00-24:00 und 00:00-08:00)\n"},
      {"a row up to midnight as 00:00", table + "W 18:00-00:00 0.07\n",
       "t:5:3: Ende muss nach dem Anfang liegen (bis Mitternacht: "
       "18:00-24:00)\n"},
      {"a row that ends where it starts", table + "W 18:00-18:00 0.07\n",
       "t:5:3: Ende muss nach dem Anfang liegen\n"},
      // Blanks in a day list: the row left out, no gap reported for it.
      {"a range with blanks",
       table + "1 - 5 00:00-24:00 60\nE,H 00:00-24:00 60\n",
       "t:5:1: Tage ohne Leerzeichen schreiben: 1-5\n"},
      {"a list with a blank after the comma",
       table + "W, E 00:00-24:00 60\nH 00:00-24:00 60\n",
       "t:5:1: Tage ohne Leerzeichen schreiben: W,E\n"},
      {"a list with a blank before the comma",
       table + "W ,E,H 00:00-24:00 60\n",
       "t:5:1: Tage ohne Leerzeichen schreiben: W,E,H\n"},
      // One gap on several day kinds: one line.
      {"one gap on the working days",
       table + "W 00:00-18:00 60\nW 18:30-24:00 60\nE,H 00:00-24:00 60\n",
       "t:4:1: Tag 1-5: 18:00-18:30 fehlt\n"},
      {"gaps by the first day kind, then by time",
       table + "4-7,H 00:00-24:00 60\n1,3 00:00-12:00 60\n"
               "1,3 12:30-20:00 60\n3 20:00-24:00 60\n1 21:00-24:00 60\n"
               "2 00:00-08:00 60\n2 09:00-24:00 60\n",
       "t:4:1: Tag 1,3: 12:00-12:30 fehlt\n"
       "t:4:1: Tag 1: 20:00-21:00 fehlt\n"
       "t:4:1: Tag 2: 08:00-09:00 fehlt\n"},
      {"one day kind as before", table + "1-6,H 00:00-24:00 60\n",
       "t:4:1: Tag 7: 00:00-24:00 fehlt\n"},
      // A time written as it is spoken, quoted up to the '-' or the blank.
      {"a time with a point", table + "W 8.00-18:00 60\n",
       "t:5:3: Uhrzeit erwartet (HH:MM), '8.00' gefunden\n"},
      {"an end with a point", table + "W 08:00-18.00 60\n",
       "t:5:9: Uhrzeit erwartet (HH:MM), '18.00' gefunden\n"},
      // A period without holidays has no day of the kind H to cover.
      {"holidays none: no rows of H",
       kCarrierX + "holidays none\n" + kCity + "1-7 00:00-24:00 60\n", ""},
      {"holidays none, a day taken out: still none",
       kCarrierX + "holidays none -01.05\n" + kCity + "1-7 00:00-24:00 60\n",
       ""},
      {"holidays none: the gaps of the other kinds",
       kCarrierX + "holidays none\n" + kCity +
           "W 00:00-24:00 60\nE 00:00-12:00 60\n",
       "t:5:1: Tag 6-7: 12:00-24:00 fehlt\n"},
      {"holidays none with a day added: rows of H",
       kCarrierX + "holidays none +24.12\n" + kCity + "1-7 00:00-24:00 60\n",
       "t:5:1: Tag H: 00:00-24:00 fehlt\n"},
      {"holidays standard: rows of H",
       kCarrierX + "holidays standard\n" + kCity + "1-7 00:00-24:00 60\n",
       "t:5:1: Tag H: 00:00-24:00 fehlt\n"},
  });
  // The carriers declared as the lines mean them.
  const std::vector<File> files = {
      {"t", kHead + "carrier callnet 010 19 \"CallNet\"\n"
                    "carier x 01020 \"X\"\n"}};
  // The messages for these lines are checked in the cases above; here it is the tables that
  // matter, since a prefix written in parts is an error and yet must declare its carrier.
  const Reading reading = read(files);
  const TariffTables& tables = *reading.tables;
  const std::int16_t callnet = find_carrier(tables, "callnet");
  // find_carrier gives a negative index for a carrier it does not find, so the test has to stop
  // here before the index is used on the array.
  ASSERT_GE(callnet, 0);
  // The parts "010" and "19" are kept as one prefix, the same one that the message proposes.
  EXPECT_STREQ(tables.carriers[callnet].prefix.data(), "01019");
  EXPECT_STREQ(tables.carriers[callnet].name.data(), "CallNet");
  ASSERT_GE(find_carrier(tables, "x"), 0);
  // The line after the faulty one is read as usual, with its own prefix and not a remnant of the
  // joined one.
  EXPECT_STREQ(tables.carriers[find_carrier(tables, "x")].prefix.data(),
               "01020");
}

// A price that is surely a slip, Pfennig written for Mark, is a warning:
// listed when no file has an error, one for each value.
TEST(TariffFile, WarningsOfPrices) {
  const std::string minutes = kCarrierX + "table city minutes 60/60\n";
  // Three zones give a row three prices, to show that each cell is judged by itself and warned of
  // at its own column.
  const std::string three_zones =
      kCarrierX + "table city,region50,fern minutes 60/60\n";
  const std::string euro_period =
      kHead + "carrier x 01019\nperiod 01.01.2002 x EUR\n";
  const std::string euro_minutes = euro_period + "table city minutes 60/60\n";
  // A price equal to the limit passes and one above it is warned of: 2 DM or 1 EUR a minute, 0.50
  // DM or 0.25 EUR a unit, 0.50 EUR a call; for a call in DM, 1 passes and 2 does not. The
  // suggestion is the price over 100, without trailing zeros but with at least two decimals: 4.90
  // gives 0.049 and 150 gives 1.50. In a units table the cells are lengths in seconds, so they are
  // not judged as prices.
  expect_cases({
      {"Pfennig a minute", minutes + "1-7,H 00:00-24:00 19\n",
       "t:5:19: Warnung: 19 DM je Minute, gemeint 0.19?\n"},
      {"the number as written, the suggestion with its decimals",
       euro_minutes + "1-7,H 00:00-24:00 4.90\n",
       "t:5:19: Warnung: 4.90 EUR je Minute, gemeint 0.049?\n"},
      {"at least two decimals", minutes + "1-7,H 00:00-24:00 150\n",
       "t:5:19: Warnung: 150 DM je Minute, gemeint 1.50?\n"},
      {"2 DM a minute is no slip", minutes + "1-7,H 00:00-24:00 2\n", ""},
      {"2.000001 DM a minute is", minutes + "1-7,H 00:00-24:00 2.000001\n",
       "t:5:19: Warnung: 2.000001 DM je Minute, gemeint 0.02000001?\n"},
      {"1 EUR a minute is no slip", euro_minutes + "1-7,H 00:00-24:00 1.00\n",
       ""},
      {"1.01 EUR a minute is", euro_minutes + "1-7,H 00:00-24:00 1.01\n",
       "t:5:19: Warnung: 1.01 EUR je Minute, gemeint 0.0101?\n"},
      {"a unit", kCarrierX + "table city units 12\n" + kAllDay,
       "t:4:18: Warnung: 12 DM je Einheit, gemeint 0.12?\n"},
      {"0.50 DM a unit is no slip",
       kCarrierX + "table city units 0.50\n" + kAllDay, ""},
      {"0.51 DM a unit is", kCarrierX + "table city units 0.51\n" + kAllDay,
       "t:4:18: Warnung: 0.51 DM je Einheit, gemeint 0.0051?\n"},
      {"0.25 EUR a unit is no slip",
       euro_period + "table city units 0.25\n" + kAllDay, ""},
      {"0.26 EUR a unit is", euro_period + "table city units 0.26\n" + kAllDay,
       "t:4:18: Warnung: 0.26 EUR je Einheit, gemeint 0.0026?\n"},
      {"a fee", kCarrierX + "table city units 0.12 fee 20\n" + kAllDay,
       "t:4:27: Warnung: 20 DM je Verbindung, gemeint 0.20?\n"},
      {"1 DM a call is no slip",
       kCarrierX + "table city units 0.12 fee 1\n" + kAllDay, ""},
      {"fee 5", kCarrierX + "table city units 0.12 fee 5\n" + kAllDay,
       "t:4:27: Warnung: 5 DM je Verbindung, gemeint 0.05?\n"},
      {"0.50 EUR a call is no slip",
       euro_period + "table city units 0.06 fee 0.50\n" + kAllDay, ""},
      {"0.51 EUR a call is",
       euro_period + "table city units 0.06 fee 0.51\n" + kAllDay,
       "t:4:27: Warnung: 0.51 EUR je Verbindung, gemeint 0.0051?\n"},
      {"a minutes table's fee",
       kCarrierX + "table city minutes 60/60 fee 2\n" +
           "1-7,H 00:00-24:00 0.1\n",
       "t:4:30: Warnung: 2 DM je Verbindung, gemeint 0.02?\n"},
      {"a table line's unit price and fee",
       kCarrierX + "table city units 12 fee 20\n" + kAllDay,
       "t:4:18: Warnung: 12 DM je Einheit, gemeint 0.12?\n"
       "t:4:25: Warnung: 20 DM je Verbindung, gemeint 0.20?\n"},
      {"each cell of a row", three_zones + "1-7,H 00:00-24:00 0.1 19 25\n",
       "t:5:23: Warnung: 19 DM je Minute, gemeint 0.19?\n"
       "t:5:26: Warnung: 25 DM je Minute, gemeint 0.25?\n"},
      {"5 5 5", three_zones + "1-7,H 00:00-24:00 5 5 5\n",
       "t:5:19: Warnung: 5 DM je Minute, gemeint 0.05?\n"
       "t:5:21: Warnung: 5 DM je Minute, gemeint 0.05?\n"
       "t:5:23: Warnung: 5 DM je Minute, gemeint 0.05?\n"},
      {"19 24 29", three_zones + "1-7,H 00:00-24:00 19 24 29\n",
       "t:5:19: Warnung: 19 DM je Minute, gemeint 0.19?\n"
       "t:5:22: Warnung: 24 DM je Minute, gemeint 0.24?\n"
       "t:5:25: Warnung: 29 DM je Minute, gemeint 0.29?\n"},
      {"rows of four cells, line by line",
       kCarrierX + "table fern,region200,region50,city minutes 60/60\n" +
           "W 00:00-24:00 0.05 9 3 0.2\nE,H 00:00-24:00 12 0.1 0.1 4\n",
       "t:5:20: Warnung: 9 DM je Minute, gemeint 0.09?\n"
       "t:5:22: Warnung: 3 DM je Minute, gemeint 0.03?\n"
       "t:6:17: Warnung: 12 DM je Minute, gemeint 0.12?\n"
       "t:6:28: Warnung: 4 DM je Minute, gemeint 0.04?\n"},
      {"the lengths of units are no prices",
       kCarrierX + kCity + "1-7,H 00:00-24:00 3600\n", ""},
      {"nor in a units table of three zones",
       kCarrierX + "table city,region50,fern units 0.12\n" +
           "1-7,H 00:00-24:00 5 5 5\n",
       ""},
      {"a row with a fault gives no warning",
       three_zones + "1-7,H 00:00-24:00 19 24\n",
       "t:5:24: 3 Werte erwartet (oder 1), 2 gefunden\n"},
      {"with an error, the errors alone",
       minutes + "1-7,H 00:00-24:00 19\nperod\n",
       "t:6:1: unbekanntes Wort 'perod', gemeint 'period'?\n"},
  });
  // Twenty listed, then the count; the file still reads without an error.
  const auto periods = [](int count) {
    std::string text = kHead + "carrier x 01019\n";
    for (int i = 0; i < count; ++i) {
      // Each period starts a year after the one before, because a file must give a carrier's
      // periods in order. The fee of 6 DM is the one slip in it, so the warnings number as many as
      // the periods.
      text += "period 01.01." + std::to_string(1960 + i) + " x DM\n" +
              "table city units 0.12 fee 6\n" + kAllDay;
    }
    return text;
  };
  // Two more than the twenty warnings that are listed, so the closing line has to use the plural.
  const std::string many = periods(22);
  std::string twenty;
  for (int i = 0; i < 20; ++i) {
    twenty += "t:" + std::to_string(4 + 3 * i) +
              ":27: Warnung: 6 DM je Verbindung, gemeint 0.06?\n";
  }
  const std::vector<File> files = {{"t", many}};
  // The reader is called directly here, since its return value and its counts are what is checked:
  // warnings leave the result true and the error count at 0, and the warning count covers all 22,
  // not just those listed.
  TariffMessages messages;
  const auto tables = std::make_unique<TariffTables>();
  EXPECT_TRUE(read_tariff_file(many, "t", *tables, messages));
  EXPECT_EQ(messages.count, 0);
  EXPECT_EQ(messages.warning_count, 22);
  EXPECT_EQ(read(files).written, twenty + "... und 2 weitere Warnungen\n");
  // One above the limit checks the singular form of the closing line.
  const std::vector<File> one_more = {{"t", periods(21)}};
  EXPECT_EQ(read(one_more).written, twenty + "... und 1 weitere Warnung\n");
  // Rows of four warnings each: five rows shown, the sixth counted.
  std::string rows =
      kCarrierX + "table city,region50,region200,fern minutes 60/60\n";
  // Holds the warnings expected in full, those of the first five rows. Five rows of four make
  // exactly the twenty that are listed.
  std::string five_rows;
  // Six rows that tile the day: five of one hour each and a last one from 05:00 to 24:00. Without
  // the long last row a gap would be an error, and with an error the warnings are not listed.
  for (int hour = 0; hour < 6; ++hour) {
    char row[48];
    std::snprintf(row, sizeof row, "1-7,H %02d:00-%02d:00 9 9 9 9\n", hour,
                  hour == 5 ? 24 : hour + 1);
    rows += row;
    // The four one-digit cells stand in columns 19, 21, 23 and 25. The sixth row (hour 5) is left
    // out of the expected list, as its warnings are only counted.
    for (int column = 19; hour < 5 && column <= 25; column += 2) {
      five_rows += "t:" + std::to_string(5 + hour) + ":" +
                   std::to_string(column) +
                   ": Warnung: 9 DM je Minute, gemeint 0.09?\n";
    }
  }
  const std::vector<File> four_a_row = {{"t", rows}};
  const Reading reading = read(four_a_row);
  // All 24 are counted, 6 rows of 4, while the text shows 20 and sums up the other 4.
  EXPECT_EQ(reading.messages.warning_count, 24);
  EXPECT_EQ(reading.written, five_rows + "... und 4 weitere Warnungen\n");
}

// What may be declared, and what clashes with earlier lines or with the built-in text. Only the
// carrier without a prefix has to cover every zone; the period of another carrier may leave zones
// out.
TEST(TariffFile, ZonesCarriersAndPeriods) {
  const std::string one_table = kCity + kAllDay;
  // One byte over the longest name allowed; the case for 40 bytes cuts one off it.
  const std::string name41 = std::string(41, 'a');
  // A duplicate is looked for in all texts read so far, but the order of periods only within one
  // file: a telekom period of 1999 clashes with the built-in one, while one of 1990 is accepted
  // although the built-in periods start in 1996. Prefixes must differ but may begin alike, as 0101
  // and 01019 do. The line in the built-in text is looked up with builtin_line for the period, but
  // written as 3 for the carrier.
  expect_cases({
      {"unknown zone", kCarrierX + "table regio50 units 0.12\n" + kAllDay,
       "t:4:7: unbekannte Zone 'regio50'\n"},
      {"no zone after a comma",
       kCarrierX + "table city, units 0.12\n" + kAllDay,
       "t:4:12: Zone erwartet (city, region50, region200, fern)\n"},
      {"a zone twice in a line",
       kCarrierX + "table city,City units 0.12\n" + kAllDay,
       "t:4:12: Zone city zweimal genannt\n"},
      {"a zone in two tables",
       kCarrierX + one_table + "table region50,CITY units 0.12\n" + kAllDay,
       "t:6:16: Zone city schon in Zeile 4\n"},
      {"zones missing in a period of the carrier without prefix",
       kHead +
           "period 01.04.1999 telekom DM\n"
           "table city,region50,region200 units 0.12\n" +
           kAllDay,
       "t:2:1: Zone fern fehlt in Periode 01.04.1999\n"},
      {"zones missing in another carrier's period", kCarrierX + one_table, ""},
      {"unknown carrier", kHead + "period 01.01.2000 mobilcom DM\n",
       "t:2:19: unbekannter Anbieter 'mobilcom'\n"},
      {"carrier twice", kHead + "carrier x 01019\ncarrier X 01020\n",
       "t:3:9: Anbieter schon in Zeile 2\n"},
      {"carrier of the built-in text", kHead + "carrier telekom 01033\n",
       "t:2:9: Anbieter schon in eingebaut:3 (der eingebaute Text gilt immer; "
       "eine eigene Datei nennt nur neue Anbieter und Perioden, Vorlage: "
       "kalvor --tariff-template)\n"},
      {"prefix twice", kHead + "carrier x 01019\ncarrier y 01019\n",
       "t:3:11: Vorwahl 01019 schon bei 'x'\n"},
      {"a prefix of another is allowed",
       kHead + "carrier x 0101\ncarrier y 01019\n", ""},
      {"prefix not digits", kHead + "carrier x 01a19\n",
       "t:2:11: Vorwahl nur aus 3-8 Ziffern\n"},
      {"prefix of two digits", kHead + "carrier x 01\n",
       "t:2:11: Vorwahl nur aus 3-8 Ziffern\n"},
      {"prefix of nine digits", kHead + "carrier x 012345678\n",
       "t:2:11: Vorwahl nur aus 3-8 Ziffern\n"},
      {"a second carrier without prefix", kHead + "carrier x -\n",
       "t:2:11: nur ein Anbieter ohne Vorwahl\n"},
      {"no prefix", kHead + "carrier x\n",
       "t:2:10: Vorwahl oder '-' erwartet\n"},
      {"id of a digit first", kHead + "carrier 1x 01019\n",
       "t:2:9: Anbieter erwartet (Buchstabe, dann Buchstaben, Ziffern oder "
       "'_'), '1x' gefunden\n"},
      {"id of 17 letters", kHead + "carrier abcdefghijklmnopq 01019\n",
       "t:2:9: Anbieter mit höchstens 16 Zeichen\n"},
      {"id of 16", kHead + "carrier abcdefghijklmn_1 01019\n", ""},
      {"name without quotes", kHead + "carrier x 01019 First\n",
       "t:2:17: Name in '\"' erwartet, 'First' gefunden\n"},
      {"name of 41 bytes", kHead + "carrier x 01019 \"" + name41 + "\"\n",
       "t:2:17: Name mit höchstens 40 Zeichen\n"},
      {"name of 40 bytes",
       kHead + "carrier x 01019 \"" + name41.substr(1) + "\"\n", ""},
      {"name not closed", kHead + "carrier x 01019 \"First ; Telecom\"\n",
       "t:2:17: '\"' am Ende des Namens fehlt\n"},
      {"name and comment in code page 437",
       kHead + "carrier x 01019 \"M\x81nchen Tel\" ; \x84\xE1\n", ""},
      {"word after the name", kHead + "carrier x 01019 \"X\" y\n",
       "t:2:21: überzähliges Wort 'y'\n"},
      {"period before the previous",
       kCarrierX + one_table + "period 01.04.2000 x DM\n" + one_table +
           "period 01.02.2000 x DM\n" + one_table,
       "t:9:8: Periode vor der vorigen (01.04.2000, Zeile 6)\n"},
      {"period twice in a file",
       kCarrierX + one_table + "period 01.01.2000 X DM\n" + one_table,
       "t:6:8: Periode x 01.01.2000 schon in Zeile 3\n"},
      {"period of the built-in text",
       kHead +
           "period 01.01.1999 telekom DM\n"
           "table city,region50,region200,fern units 0.12\n" +
           kAllDay,
       "t:2:8: Periode telekom 01.01.1999 schon in eingebaut:" +
           std::to_string(builtin_line("period 01.01.1999")) +
           " (der eingebaute Text gilt immer; eine eigene Datei nennt nur neue "
           "Anbieter und Perioden, Vorlage: kalvor --tariff-template)\n"},
      {"a period before the built-in text's first",
       kHead +
           "period 01.01.1990 telekom DM\n"
           "table city,region50,region200,fern units 0.23\n" +
           kAllDay,
       ""},
  });
}

// Which statement may follow which. A period line ends the table before it, and a carrier line
// ends the period too, so a row or a table after them has nothing to belong to. 'holidays' may
// come once in a period, before its first table.
TEST(TariffFile, BlocksAndPlaces) {
  // What is found missing only when a block ends is placed at the line that opened the block: a
  // period without a table at its period line, a table without rows at its table line. If that
  // opening line has a fault itself, the lines under it are still read for their own faults, but
  // these end checks are dropped. The drop is for that block alone: after the table with 'units
  // x', the next table still gets its gap reported at 6:1.
  expect_cases({
      {"row before any table", kHead + "W 00:00-24:00 60\n",
       "t:2:1: Zeile ohne 'table'\n"},
      {"row after a period line", kCarrierX + kAllDay + kCity + kAllDay,
       "t:4:1: Zeile ohne 'table'\n"},
      {"table before any period", kHead + kCity + kAllDay,
       "t:2:1: 'table' ohne 'period'\n"},
      {"a carrier line ends the period",
       kCarrierX + kCity + kAllDay + "carrier y 01020\n" +
           "table region50 units 0.12\n" + kAllDay,
       "t:7:1: 'table' ohne 'period'\n"},
      {"holidays after a table",
       kCarrierX + kCity + kAllDay + "holidays none\n",
       "t:6:1: 'holidays' vor der ersten Tabelle\n"},
      {"holidays without a period", kHead + "holidays none\n",
       "t:2:1: 'holidays' ohne 'period'\n"},
      {"holidays twice",
       kCarrierX + "holidays none\nholidays standard\n" + kCity + kAllDay,
       "t:5:1: 'holidays' schon in Zeile 4\n"},
      {"holiday item without a sign",
       kCarrierX + "holidays standard 24.12\n" + kCity + kAllDay,
       "t:4:19: '+TT.MM[.JJJJ]' oder '-TT.MM[.JJJJ]' erwartet\n"},
      {"holiday that is no date",
       kCarrierX + "holidays none +30.02\n" + kCity + kAllDay,
       "t:4:15: kein gültiges Datum '30.02'\n"},
      {"holiday of a year out of range",
       kCarrierX + "holidays none +01.01.2100\n" + kCity + kAllDay,
       "t:4:15: Jahr außerhalb 1950-2099\n"},
      {"holiday rule", kCarrierX + "holidays some\n" + kCity + kAllDay,
       "t:4:10: 'standard' oder 'none' erwartet, 'some' gefunden\n"},
      {"holiday items",
       kCarrierX + "holidays none +24.12 -01.05.2000 +29.02 +31.12.1999\n" +
           kCity + kAllDay,
       ""},
      {"period without a table",
       kCarrierX + "period 01.02.2000 x DM\n" + kCity + kAllDay,
       "t:3:1: Periode ohne Tabelle\n"},
      {"period without a table at the end", kCarrierX,
       "t:3:1: Periode ohne Tabelle\n"},
      {"table without rows",
       kCarrierX + kCity + "table region50 units 0.12\n" + kAllDay,
       "t:4:1: Tabelle ohne Zeilen\n"},
      {"a table whose rows all have faults is not empty",
       kCarrierX + kCity + "8 00:00-24:00 60\n",
       "t:5:1: Tag erwartet (1-7, W, E, H)\n"},
      {"a period line with a fault: its lines read, no end checks",
       kHead + "period 01.02.2000 telekom XX\n" + kCity +
           "1-7,H 00:00-24:00 0\n",
       "t:2:27: Währung erwartet (DM oder EUR), 'XX' gefunden\n"
       "t:4:19: Wert außerhalb 1-3600\n"},
      {"a table line with a fault: its rows read, no end checks",
       kCarrierX +
           "table city unitz 0.12\n1-7,H 00:00-25:00 60\nW 00:00-01:00 60\n",
       "t:4:12: 'units' oder 'minutes' erwartet, 'unitz' gefunden\n"
       "t:5:13: Stunde über 24\n"},
      {"a table after one with a fault is still checked",
       kCarrierX + "table city units x\n" + kAllDay +
           "table region50 units 0.12\nW 00:00-24:00 60\n",
       "t:4:18: Zahl erwartet, 'x' gefunden\n"
       "t:6:1: Tag 6-7,H: 00:00-24:00 fehlt\n"},
      {"a carrier line with a fault: its period adds no message",
       kHead + "carrier x 0101x\nperiod 01.01.2000 x DM\n",
       "t:2:11: Vorwahl nur aus 3-8 Ziffern\n"},
  });
}

// The two example files, read one after the other, must give neither errors nor warnings, and the
// values they leave in the tables are checked by lookup. Amounts are kept in millionths of the
// currency and unit lengths in tenths of a second.
TEST(TariffFile, ExamplesReadWithoutAMessage) {
  const std::vector<File> files = {
      {"firsttel.tarif", std::string(kalvor_test::firsttel_tarif())},
      {"euro-2002.tarif", std::string(kalvor_test::euro_2002_tarif())}};
  // Both files go into the same tables, after the built-in text, so carriers and periods from all
  // three can be looked up together below.
  const Reading reading = read(files);
  EXPECT_EQ(reading.written, "");
  EXPECT_EQ(reading.messages.warning_count, 0);
  const TariffTables& tables = *reading.tables;

  const std::int16_t firsttel = find_carrier(tables, "FirstTel");
  ASSERT_GE(firsttel, 0);
  const TariffCarrier& carrier = tables.carriers[firsttel];
  EXPECT_STREQ(carrier.prefix.data(), "01039");
  EXPECT_STREQ(carrier.name.data(), "First Telecom");
  // Before a carrier's first period there is none, and the lookup gives null instead of the
  // nearest later one.
  EXPECT_EQ(find_period(tables, firsttel, {30, 11, 1999}), nullptr);
  const RatePeriod* december = find_period(tables, firsttel, {15, 12, 1999});
  ASSERT_NE(december, nullptr);
  EXPECT_EQ(december->currency, Currency::kDm);
  const RateTable* fern = find_table(tables, *december, TariffZone::kFern);
  ASSERT_NE(fern, nullptr);
  EXPECT_EQ(fern->billing, Billing::kMinutes);
  EXPECT_EQ(fern->first_block, 60);
  EXPECT_EQ(fern->next_block, 60);
  // 20000 millionths are a fee of 0.02 DM for each call.
  EXPECT_EQ(fern->fee, 20000);
  EXPECT_EQ(fern->counting, Counting::kBegun);
  EXPECT_EQ(fern->banding, Banding::kEach);
  // Wednesday 15.12.1999 at 17:58 and 18:00.
  const int wednesday = day_kind_in(*december, {15, 12, 1999});
  // Day kinds count from Monday as 0, so Wednesday is 2; the kinds in the file's text count from
  // 1.
  EXPECT_EQ(wednesday, 2);
  // Index 3 is the zone fern. At 17:58 a minute costs 150000 millionths, 0.15 DM.
  EXPECT_EQ(find_row(tables, *fern, wednesday, 17 * 60 + 58)->cells[3], 150000);
  // A row's end is not part of it: 18:00 belongs to the row that starts then, at 0.10 DM a minute.
  EXPECT_EQ(find_row(tables, *fern, wednesday, 18 * 60)->cells[3], 100000);

  const std::int16_t telekom = find_default_carrier(tables);
  // The default carrier is the one without a prefix. The test stops if that is not telekom,
  // because the period lookups below use this index.
  ASSERT_EQ(telekom, find_carrier(tables, "telekom"));
  const RatePeriod* euro = find_period(tables, telekom, {7, 1, 2002});
  ASSERT_NE(euro, nullptr);
  EXPECT_EQ(euro->currency, Currency::kEur);
  // A period holds until the carrier's next one starts, so the last day before the EUR period
  // still falls into the built-in period from 1.1.1999.
  EXPECT_EQ(find_period(tables, telekom, {31, 12, 2001})->first_day,
            (CallDate{1, 1, 1999}));
  const RateTable* city = find_table(tables, *euro, TariffZone::kCity);
  ASSERT_NE(city, nullptr);
  EXPECT_EQ(city->billing, Billing::kUnits);
  // 0.061248 EUR a unit; the price needs all six decimals that the tables keep.
  EXPECT_EQ(city->unit_price, 61248);
  EXPECT_EQ(city->counting, Counting::kUpto);
  // Monday 07.01.2002 at 09:00: 90 s a unit.
  EXPECT_EQ(find_row(tables, *city, day_kind_in(*euro, {7, 1, 2002}), 9 * 60)
                ->cells[0],
            900);
  const RateTable* region = find_table(tables, *euro, TariffZone::kRegion50);
  ASSERT_NE(region, nullptr);
  // One table line may name several zones. They then share a single table, and the lookups for
  // region50 and fern give the same pointer.
  EXPECT_EQ(region, find_table(tables, *euro, TariffZone::kFern));
  // One bit for each zone, with the zone's number as the bit: 0x0E has bits 1, 2 and 3 set for
  // region50, region200 and fern, while bit 0 for city is clear.
  EXPECT_EQ(region->zones, 0x0E);
  // The row that covers midnight on a holiday. Each zone of the table has 0.062 EUR in its own
  // cell, and the cell of city, which the table does not name, stays 0.
  EXPECT_EQ(find_row(tables, *region, kHolidayKind, 0)->cells,
            (std::array<std::int64_t, 4>{0, 62000, 62000, 62000}));
}

// Values are written in the order in which the table line names its zones but stored by zone
// number, so a reader of the tables need not know how the line was written.
TEST(TariffFile, CellsInTheOrderTheTableNamesZones) {
  const std::vector<File> files = {
      {"t", kCarrierX + "table fern,city minutes 30/10 fee 0.5 band first\n"
                        "1-7,H 00:00-24:00 0.25 1.000001\n"}};
  const Reading reading = read(files);
  // Has to stop the test on any message: the lookup of the period just below is dereferenced
  // without a check.
  ASSERT_EQ(reading.written, "");
  const TariffTables& tables = *reading.tables;
  const RatePeriod& period =
      *find_period(tables, find_carrier(tables, "x"), {1, 1, 2000});
  const RateTable* table = find_table(tables, period, TariffZone::kCity);
  ASSERT_NE(table, nullptr);
  // A zone that no table of the period names has no table, which the lookup shows as null.
  EXPECT_EQ(find_table(tables, period, TariffZone::kRegion50), nullptr);
  // 0.5 DM in millionths.
  EXPECT_EQ(table->fee, 500000);
  EXPECT_EQ(table->first_block, 30);
  EXPECT_EQ(table->next_block, 10);
  EXPECT_EQ(table->banding, Banding::kFirst);
  // A table holds the index of its first row in the array that all tables share. The line names
  // fern before city, so the second value, 1.000001, lands in cell 0 and the first, 0.25, in cell
  // 3; the unnamed zones between them stay 0.
  EXPECT_EQ(tables.rows[table->first_row].cells,
            (std::array<std::int64_t, 4>{1000001, 0, 0, 250000}));
}

// ----- Limits.

TEST(TariffFile, Limits) {
  // 64 carriers with the built-in text's, and one more.
  std::string carriers = kHead;
  // 63 carriers and the built-in one make 64. The prefixes run from 10000 to 10062, all different,
  // so that no other message can mix in.
  for (int i = 0; i < 63; ++i) {
    carriers += "carrier c" + std::to_string(i) + " " +
                std::to_string(10000 + i) + "\n";
  }
  std::vector<File> files = {{"t", carriers}};
  EXPECT_EQ(read(files).written, "");
  files[0].text += "carrier c63 20000\n";
  EXPECT_EQ(read(files).written, "t:65:1: mehr als 64 Anbieter\n");

  // 1000 periods, and one more (the built-in text has five).
  std::string periods = kHead + "carrier x 01019\n";
  // 995 periods and the five built in make 1000. They start a month apart from January 1950; the
  // last, i = 994, is 01.11.2032, so the dates rise and stay within the years allowed.
  for (int i = 0; i < 995; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "period 01.%02d.%d x DM\n", i % 12 + 1,
                  1950 + i / 12);
    periods += line + kCity + kAllDay;
  }
  files = {{"t", periods}};
  EXPECT_EQ(read(files).written, "");
  // 2099 is the last year allowed and later than all dates above, so the limit is the one thing
  // wrong with this period. Its table and row must add no message of their own.
  files[0].text += "period 01.01.2099 x DM\n" + kCity + kAllDay;
  EXPECT_EQ(read(files).written, "t:" + std::to_string(3 + 3 * 995) +
                                     ":1: mehr als 1000 Perioden\n");

  // 100 rows a table, and one more.
  std::string rows = kCarrierX + kCity;
  for (int i = 0; i < 100; ++i) {
    // Rows of 14 minutes reach only 1400 of the 1440 minutes of a day, so the last one, from
    // 23:06, is stretched to 24:00 to leave no gap.
    const int start = i * 14;
    const int end = i == 99 ? 1440 : start + 14;
    char row[40];
    std::snprintf(row, sizeof row, "1-7,H %02d:%02d-%02d:%02d 60\n", start / 60,
                  start % 60, end / 60, end % 60);
    rows += row;
  }
  files = {{"t", rows}};
  EXPECT_EQ(read(files).written, "");
  files[0].text += "W 00:00-01:00 60\n";
  EXPECT_EQ(read(files).written,
            "t:105:1: mehr als 100 Zeilen in der Tabelle\n");

  // A file of 1 MiB, and one byte more.
  std::string big = kCarrierX + kCity + kAllDay;
  const std::string comment = ";" + std::string(99, 'x') + "\n";
  while (big.size() + comment.size() <= kMaxTariffFileSize) big += comment;
  // Whole comment lines of 101 bytes leave a rest of at most 100 bytes. It is filled with ';' and
  // a closing newline, so at least one byte must be left over for the newline.
  big += std::string(kMaxTariffFileSize - big.size() - 1, ';') + "\n";
  // Guards the two checks below, which mean something only if the text has exactly the largest
  // size.
  ASSERT_EQ(big.size(), kMaxTariffFileSize);
  files = {{"t", big}};
  EXPECT_EQ(read(files).written, "");
  // A blank line is valid anywhere in a file, so the size alone makes this one fail.
  files[0].text += "\n";
  EXPECT_EQ(read(files).written, "t:1:1: Datei größer als 1 MiB\n");
}

TEST(TariffFile, RowsOfAllTables) {
  // Tables of 100 rows, in periods of their own, up to the limit of all.
  std::string day;
  // The same 100 rows as in the test above, which tile the day for every day kind and fill a table
  // to its own limit without passing it.
  for (int i = 0; i < 100; ++i) {
    const int start = i * 14;
    const int end = i == 99 ? 1440 : start + 14;
    char row[40];
    std::snprintf(row, sizeof row, "1-7,H %02d:%02d-%02d:%02d 60\n", start / 60,
                  start % 60, end / 60, end % 60);
    day += row;
  }
  // Counted and not written as a number, so that a change to the built-in text does not break the
  // arithmetic below.
  const int builtin_rows = [] {
    const Reading builtin = read({});
    return builtin.tables->row_count;
  }();
  std::string text = kHead + "carrier x 01019\n";
  // How many tables of 100 rows still fit whole beside the rows of the built-in text.
  const int full_tables = (static_cast<int>(kMaxRows) - builtin_rows) / 100;
  // Holds the number of the last line written so far; the header and the carrier are the first
  // two.
  int line = 2;
  // Runs once more than the tables that fit, so the last table is the one that meets the limit
  // part of the way through.
  for (int i = 0; i <= full_tables; ++i) {
    char period[40];
    std::snprintf(period, sizeof period, "period 01.%02d.%d x DM\n", i % 12 + 1,
                  1950 + i / 12);
    text += period + kCity + day;
    // A period line, a table line and 100 rows.
    line += 102;
  }
  const std::vector<File> files = {{"t", text}};
  // If, say, 68 rows of the last table still fit, its rows 69 to 100 are over.
  const int first_over = static_cast<int>(kMaxRows) - builtin_rows -
                         full_tables * 100;  // rows of the last table that fit
  const Reading reading = read(files);
  ASSERT_GT(reading.messages.count, 0);
  EXPECT_EQ(std::string(reading.messages.shown[0].text.data()),
            "mehr als 32768 Zeilen in allen Tabellen");
  // The last table's rows are lines - 99 to - 0 counted back from `line`, so the first one over,
  // its row first_over + 1, is in line - 100 + first_over + 1.
  EXPECT_EQ(reading.messages.shown[0].line, line - 100 + first_over + 1);
  // Each row over the limit is an error of its own. The table that is cut short gets no message
  // about gaps on top of them.
  EXPECT_EQ(reading.messages.count, 100 - first_over);
  // The rows that fit are kept.
  EXPECT_EQ(reading.tables->row_count, static_cast<int>(kMaxRows));
}

// ----- The built-in text.

TEST(BuiltinTariff, ReadsWithoutAMessage) {
  // With no files given, the tables hold the built-in text alone.
  const Reading reading = read({});
  EXPECT_EQ(reading.messages.count, 0);
  EXPECT_EQ(reading.messages.warning_count, 0);
  EXPECT_EQ(reading.tables->carrier_count, 1);
  // Other tests build on this count and on the single carrier: the limits above add 995 periods
  // and 63 carriers to them.
  EXPECT_EQ(reading.tables->period_count, 5);
  // The message about a carrier already in the built-in text quotes this line number, so the two
  // must change together.
  EXPECT_EQ(builtin_line("carrier telekom - \"Deutsche Telekom\""), 3);
  // Printable ASCII and newlines only, so the text reads the same in UTF-8 and in code page 437.
  // The unsigned type keeps a byte of 0x80 or above from turning negative and lets it be printed
  // as a number.
  for (const unsigned char c : builtin_tariff_text()) {
    EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int{c};
  }
  const TariffCarrier& telekom = reading.tables->carriers[0];
  EXPECT_STREQ(telekom.id.data(), "telekom");
  // The '-' in the text means no prefix and is not stored as one.
  EXPECT_STREQ(telekom.prefix.data(), "");
  EXPECT_STREQ(telekom.name.data(), "Deutsche Telekom");
}

// The bands of the manual's table of unit lengths: the five of a working
// day, then day and night of a weekend day and of a holiday.
enum BandColumn {
  // The values are column numbers: they index the nine lengths of a line of the manual, so their
  // order must follow its columns. kBandColumns comes last to be their count.
  kVormittag,
  kNachmittag,
  kFreizeit,
  kMondschein,
  kNacht,
  kWeekendDay,
  kWeekendNight,
  kHolidayDay,
  kHolidayNight,
  kBandColumns
};

// The column for a day kind (0 to 7) and a minute, as the manual lays out
// the bands.
BandColumn band_column(int kind, int minute) {
  const int hour = minute / 60;
  // Kinds 5 and 6 are Saturday and Sunday, and the holiday kind lies above them. All three have
  // just a day band, from 05:00 to 21:00, and a night band.
  if (kind >= 5) {
    const bool day = hour >= 5 && hour < 21;
    if (kind == kHolidayKind) return day ? kHolidayDay : kHolidayNight;
    return day ? kWeekendDay : kWeekendNight;
  }
  // The tests run from the edges of the day inwards, and each relies on those before it. 03:30
  // passes the first and is kNacht by the second; 08:00 passes both and is kFreizeit; 12:00
  // reaches the last line and is kNachmittag.
  if (hour < 2 || hour >= 21) return kMondschein;
  if (hour < 5) return kNacht;
  if (hour < 9 || hour >= 18) return kFreizeit;
  return hour < 12 ? kVormittag : kNachmittag;
}

// The manual's table of the seconds a unit buys: each line "Table<TAB>Zone"
// and nine lengths, between ".ta" and ".fi" of the section TARIFFS FROM 1996.
struct ManualRow {
  char table;
  // A list, because one line of the manual can hold for two zones.
  std::vector<std::size_t> zones;
  // In seconds as printed, with decimals; the cells of the tables are tenths of a second.
  std::array<double, kBandColumns> seconds;
};

// Takes the lengths from the source of the manual itself, so the manual and the built-in text
// cannot drift apart without a failing test.
std::vector<ManualRow> manual_rows() {
  const std::string_view manual = kalvor_test::manual_source();
  const std::size_t section = manual.find(".SH TARIFFS FROM 1996");
  // Searching on from the section's heading skips the tab settings of earlier tables. The position
  // is that of the newline before ".ta".
  std::size_t at = manual.find("\n.ta ", section);
  const std::size_t end = manual.find("\n.fi\n", at);
  std::vector<ManualRow> rows;
  // Steps over that newline and the whole ".ta" line, to the start of the line after it.
  at = manual.find('\n', at + 1) + 1;
  while (at < end) {
    const std::size_t line_end = manual.find('\n', at);
    std::string line(manual.substr(at, line_end - at));
    at = line_end + 1;
    std::vector<std::string> fields;
    // Splits at the tabs. The last field has no tab after it: the length computed from npos is cut
    // to the rest of the line, and the loop ends after that field is stored.
    for (std::size_t from = 0;;) {
      const std::size_t tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    // Passes over what is not a line of lengths: lines without 11 fields, such as formatting
    // requests, and the heading line.
    if (fields.size() != 2 + kBandColumns || fields[0] == "Table") continue;
    ManualRow row{fields[0][0], {}, {}};
    const std::string& zone = fields[1];
    if (zone == "City") row.zones = {0};
    if (zone == "Region 50") row.zones = {1};
    if (zone == "Region 200") row.zones = {2};
    if (zone == "Fern") row.zones = {3};
    if (zone == "Region 200/Fern") row.zones = {2, 3};
    // A zone name not known here is reported, and its row goes on without zones, so the count of
    // zones in the test below would miss it as well.
    EXPECT_FALSE(row.zones.empty()) << zone;
    for (std::size_t band = 0; band < kBandColumns; ++band) {
      row.seconds[band] = std::stod(fields[2 + band]);
    }
    rows.push_back(row);
  }
  return rows;
}

// The tables' first days and prices, in tenths of a Pfennig, and the table
// of the manual that each period has.
constexpr struct {
  CallDate first_day;
  // The letter that the manual gives its table. C stands for two periods, which share their unit
  // lengths and differ in the price.
  char table;
  // 121 is 12.1 Pfennig, or 0.121 DM, and is stored in the tables as 121000 millionths.
  std::int64_t tenths;
} kPeriods[] = {{{1, 1, 1996}, 'A', 120},
                {{1, 7, 1996}, 'B', 120},
                {{1, 3, 1998}, 'C', 120},
                {{1, 4, 1998}, 'C', 121},
                {{1, 1, 1999}, 'D', 120}};

// Every cell of the built-in text, in every minute of every kind of day, is
// the manual's.
TEST(BuiltinTariff, CellByCellTheManualsTables) {
  const Reading reading = read({});
  const TariffTables& tables = *reading.tables;
  const std::vector<ManualRow> rows = manual_rows();
  // If the parsing above found nothing, the loops below would have nothing to compare; the fixed
  // count stops that from passing as success.
  ASSERT_EQ(rows.size(), 14u);
  EXPECT_EQ(tables.period_count, 5);
  for (const auto& p : kPeriods) {
    // The built-in text has one carrier, so its index is 0.
    const RatePeriod* period = find_period(tables, 0, p.first_day);
    ASSERT_NE(period, nullptr);
    // The lookup gives the period in force on a day, which could be an earlier one if this start
    // were missing; the first day must therefore match exactly.
    ASSERT_EQ(period->first_day, p.first_day);
    EXPECT_EQ(period->currency, Currency::kDm);
    EXPECT_FALSE(period->holidays_none);
    EXPECT_EQ(period->holiday_item_count, 0);
    int zones_seen = 0;
    for (const ManualRow& row : rows) {
      if (row.table != p.table) continue;
      for (const std::size_t zone : row.zones) {
        ++zones_seen;
        const RateTable* table =
            find_table(tables, *period, static_cast<TariffZone>(zone));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->billing, Billing::kUnits);
        EXPECT_EQ(table->counting, Counting::kUpto);
        EXPECT_EQ(table->banding, Banding::kEach);
        EXPECT_EQ(table->fee, 0);
        // Tenths of a Pfennig are thousandths of a Mark.
        EXPECT_EQ(table->unit_price, p.tenths * 1000);
        for (int kind = 0; kind < kDayKinds; ++kind) {
          // Going through every minute finds a band that starts or ends a minute off, which a
          // sample at full hours could miss.
          for (std::int16_t minute = 0; minute < kMinutesPerDay; ++minute) {
            const RateRow* found = find_row(tables, *table, kind, minute);
            ASSERT_NE(found, nullptr);
            // The length in seconds times ten is rounded, because a decimal like 21.1 has no exact
            // binary form and could end just below the whole number.
            ASSERT_EQ(found->cells[zone],
                      std::llround(10 * row.seconds[band_column(kind, minute)]))
                << p.first_day.year << "-" << p.first_day.month << " zone "
                << zone << " day kind " << kind << " minute " << minute;
          }
        }
      }
    }
    // A zone that the manual's table lacks would be skipped silently by the loops, so the four
    // zones are counted.
    EXPECT_EQ(zones_seen, 4) << p.table;
  }
}

// The units of a call by a units table, unit by unit: one at the start and
// at the start of every interval up to the end, each as long as the row in
// which it begins; tenths of a second from midnight of the start date.
std::int64_t units_by_rows(const TariffTables& tables, const RateTable& table,
                           std::size_t zone, const std::array<int, 2>& kinds,
                           std::int32_t start, std::int32_t end) {
  // A day in tenths of a second, the unit in which the position p runs.
  constexpr std::int32_t kDay = 864000;
  std::int64_t units = 0;
  // The start and end come in seconds. The end is included, so a call of 0 seconds has one unit,
  // and with units of 90 s a call of 89 s has one and a call of 90 s has two.
  for (std::int32_t p = 10 * start; p <= 10 * end; ++units) {
    // Only one midnight is provided for: a call must end before the second one, which the lengths
    // of the grid below keep to.
    const std::size_t day = p >= kDay ? 1 : 0;
    // The minute within the day on which the unit begins; 600 tenths of a second make a minute.
    const auto minute = static_cast<std::int16_t>(
        (p - static_cast<std::int32_t>(day) * kDay) / 600);
    const RateRow* row = find_row(tables, table, kinds[day], minute);
    // -1 is no possible count, so a missing row shows up as a mismatch in the caller.
    if (row == nullptr) return -1;
    // The whole length comes from the row in which the unit begins, even if it runs past that
    // row's end or past midnight. The length must be above 0, or the loop would not end.
    p += static_cast<std::int32_t>(row->cells[zone]);
  }
  return units;
}

// A grid of calls priced by the tables of the text unit by unit, and by the
// pricing of the program, interval by interval and stretch by stretch: every
// 15 minutes of the day, on each pair of kinds of day, in every period and
// zone, for lengths around the unit's.
TEST(BuiltinTariff, PricesAGridUnitByUnit) {
  const Reading reading = read({});
  const TariffTables& tables = *reading.tables;
  // The kind of the start day and that of the day after, which counts once a call runs past
  // midnight. The pairs include the changes into and out of the weekend and the holiday.
  const std::array<int, 2> days[] = {
      {1, 2},
      {4, 5},
      {5, 6},
      {6, 0},
      {kHolidayKind, 3},
      {2, kHolidayKind},
      {kHolidayKind, 5},
  };
  for (const auto& p : kPeriods) {
    const RatePeriod& period = *find_period(tables, 0, p.first_day);
    for (std::size_t zone = 0; zone < kTariffZones; ++zone) {
      const auto tariff_zone = static_cast<TariffZone>(zone);
      const RateTable& table = *find_table(tables, period, tariff_zone);
      for (const auto& kinds : days) {
        for (std::int32_t start = 0; start < 86400; start += 900) {
          const auto minute = static_cast<std::int16_t>(start / 60);
          // The unit's length at the start of the call, from tenths to seconds and rounded up: 900
          // gives 90, and 211 gives 22.
          const std::int32_t length = static_cast<std::int32_t>(
              (find_row(tables, table, kinds[0], minute)->cells[zone] + 9) /
              10);
          // Lengths just before, at and just after the point where a further unit begins, where an
          // error of one would show; 3599 and 7200 add calls that cross several bands.
          for (const std::int32_t seconds :
               {0, 1, length - 1, length, length + 1, 2 * length,
                3 * length - 1, 3 * length + 1, 3599, 7200}) {
            // The expected count, found without the pricing code, so that an error there cannot
            // hide in both.
            const std::int64_t units = units_by_rows(tables, table, zone, kinds,
                                                     start, start + seconds);
            for (const Walk walk : {Walk::kByInterval, Walk::kByStretch}) {
              // Gives the pricing the day kinds of the pair, while the date stays the period's
              // first day throughout. Set up anew for each walk, so neither starts from what the
              // other may have left in it.
              std::array<std::int8_t, 2> known = {
                  static_cast<std::int8_t>(kinds[0]),
                  static_cast<std::int8_t>(kinds[1])};
              const Charge charge = price_by_table(
                  tables, period, table, tariff_zone, p.first_day, 10 * start,
                  10 * (start + seconds), walk, known);
              // Both walks have to match the same count, and so each other. The check stops at the
              // first mismatch, as the grid has far too many calls to list every one.
              ASSERT_EQ(charge.units, units)
                  << p.first_day.year << "-" << p.first_day.month << " zone "
                  << zone << " from " << start << " for " << seconds;
              // The built-in tables have no fee, so the money is the units times the price: 2
              // units at 121 tenths of a Pfennig are 242000 millionths, 0.242 DM.
              ASSERT_EQ(charge.money, Money(units * p.tenths * 1000, 0));
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kalvor
