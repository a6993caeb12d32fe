/*
 * Checks loading a Telix or Telemate phone directory, giving its entries zones and carriers, and
 * looking entries up by name. Stations go through fonwrite::encode to file bytes, load() writes
 * those to a temporary file and reads them back with load_directory, and the tests compare the
 * resulting entries or what find_entry returns. Loading sorts by name, so expected lists and
 * indexes are in sorted order, not in the order written. The lookup tests end with a comparison
 * against a plain scan from the front, over random names drawn from a fixed seed.
 */
#include "directory/phone_directory.h"

#include <random>
#include <set>
#include <string>
#include <vector>

#include "fon_writer.h"
#include "gtest/gtest.h"
#include "test_util.h"

namespace kalvor {
namespace {

using fonwrite::Format;
using fonwrite::Station;
using List = std::vector<std::string>;

// Returns the directory by value, so a test must keep it in a variable for as long as it uses a
// pointer that find_entry gave into it. Without `zones` the table is empty, which suits tests that
// look at names and numbers alone. A failed open is reported but does not stop the load.
PhoneDirectory load(TerminalKind kind, const std::string& file,
                    const ZoneTable& zones = {}) {
  kalvor_test::TempDir dir;
  dir.write("phone", file);
  PhoneDirectory directory;
  Stream stream;
  EXPECT_EQ(stream.open(dir.path("phone").c_str(), "rb"), OpenResult::kOpened);
  load_directory(stream, kind, zones, directory);
  return directory;
}

// Joins each entry as "name|number", so that one list comparison covers order, count and both
// fields: the station Zeta with number 1 becomes "Zeta|1".
List entries(const PhoneDirectory& directory) {
  List list;
  for (int i = 0; i < directory.count; ++i) {
    list.push_back(std::string(directory.entries[i].name.data()) + "|" +
                   directory.entries[i].number.data());
  }
  return list;
}

// Counting from S1000 keeps four digits for the few hundred stations asked for here, so sorted
// order is numeric order and no two names are equal: numbered(3) gives S1000, S1001 and S1002 with
// the numbers 00, 01 and 02.
std::vector<Station> numbered(int count) {
  std::vector<Station> stations;
  for (int i = 0; i < count; ++i) {
    stations.push_back(
        {"S" + std::to_string(1000 + i), "0" + std::to_string(i)});
  }
  return stations;
}

// `bytes` must not exceed the file's size: the subtraction is unsigned and would wrap to a huge
// size.
std::string cut(std::string file, std::size_t bytes) {
  file.resize(file.size() - bytes);
  return file;
}

TEST(LoadDirectory, TelixCountsAndShortFiles) {
  const std::vector<Station> two = {{"Zeta", "1"}, {"Alpha", "2"}};
  // The count is passed apart from the stations, so that the two can disagree.
  const auto telix = [](const std::vector<Station>& s, int count) {
    return fonwrite::encode(Format::kTelix, s, count);
  };
  // The count limits the records before they are sorted: with Zeta written first and a count of 1,
  // Zeta remains although Alpha sorts ahead of it. With a count above the records, loading ends
  // with the file. 0x8000 is negative as a signed 16-bit number. Cutting a single byte costs the
  // whole last record, here Alpha.
  const struct {
    const char* label;
    std::string file;
    List expected;
  } cases[] = {
      {"sorted by name", telix(two, 2), {"Alpha|2", "Zeta|1"}},
      {"count below the records", telix(two, 1), {"Zeta|1"}},
      {"count above the records", telix(two, 9), {"Alpha|2", "Zeta|1"}},
      {"count 0", telix(two, 0), {}},
      {"negative count", telix(two, -2), {}},
      {"count 0x8000 is negative", telix(two, 0x8000), {}},
      {"partial last record", cut(telix(two, 2), 1), {"Zeta|1"}},
      {"header only", telix({}, 5), {}},
      {"shorter than the header", std::string(63, '\x05'), {}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(entries(load(TerminalKind::TELIX, c.file)), c.expected)
        << c.label;
  }
  // 400 stations meet a capacity of 300. The second load has a count of 0x7fff, the largest a
  // signed 16-bit number holds, so there too the capacity has to set the limit.
  EXPECT_EQ(load(TerminalKind::TELIXDEUTSCH, telix(numbered(400), 400)).count,
            300);
  EXPECT_EQ(load(TerminalKind::TELIX, telix(numbered(400), 0x7fff)).count, 300);
}

TEST(LoadDirectory, TelemateRecords) {
  const auto telemate = [](const std::vector<Station>& s) {
    return fonwrite::encode(Format::kTelemate, s);
  };
  EXPECT_EQ(
      entries(load(TerminalKind::TELEMATE, telemate({{"B", "1"}, {"A", "2"}}))),
      (List{"A|2", "B|1"}));
  // B is written first, so losing the end of the file costs A, and B alone is left although A
  // would sort ahead of it.
  EXPECT_EQ(entries(load(TerminalKind::TELEMATE,
                         cut(telemate({{"B", "1"}, {"A", "2"}}), 130))),
            (List{"B|1"}));
  // The smallest overflow: one station more than the capacity, which must be dropped.
  EXPECT_EQ(load(TerminalKind::TELEMATE, telemate(numbered(301))).count, 300);
  EXPECT_EQ(load(TerminalKind::TELEMATE, "").count, 0);
}

TEST(LoadDirectory, Fields) {
  // Both texts are at least as long as what a field keeps, so no NUL ends them there: 30 bytes
  // against 25 or 29 for a name, 21 against 17 or 21 for a number.
  const std::string name30(30, 'n');
  const std::string number21(21, '7');
  // std::string("\0x", 2) needs its length, as building it from the literal alone would stop at
  // the NUL and lose the x that has to be ignored after it. Blanks alone shrink to an empty name,
  // so that row expects a bare "|".
  const struct {
    const char* label;
    Format format;
    Station station;
    const char* expected;
  } cases[] = {
      {"Telix name without NUL keeps 25 bytes",
       Format::kTelix,
       {name30, "1"},
       "nnnnnnnnnnnnnnnnnnnnnnnnn|1"},
      {"Telix number without NUL keeps 17 bytes",
       Format::kTelix,
       {"a", number21},
       "a|77777777777777777"},
      {"Telemate name without NUL keeps 29 bytes",
       Format::kTelemate,
       {name30, "1"},
       "nnnnnnnnnnnnnnnnnnnnnnnnnnnnn|1"},
      {"Telemate number without NUL keeps 21 bytes",
       Format::kTelemate,
       {"a", number21},
       "a|777777777777777777777"},
      {"trailing blanks go, leading blanks stay",
       Format::kTelix,
       {"  Box  ", " 089 "},
       "  Box| 089"},
      {"blanks only, or a leading NUL, is empty",
       Format::kTelemate,
       {"    ", std::string("\0x", 2)},
       "|"},
      {"bytes above 127 and CR, Ctrl-Z stay",
       Format::kTelix,
       {"M\x81nchen\r\x1a", "0\xff"},
       "M\x81nchen\r\x1a|0\xff"},
  };
  for (const auto& c : cases) {
    // load_directory is told the kind, so it must match the format that the bytes were encoded in.
    const TerminalKind kind = c.format == Format::kTelix
                                  ? TerminalKind::TELIX
                                  : TerminalKind::TELEMATE;
    EXPECT_EQ(entries(load(kind, fonwrite::encode(c.format, {c.station}))),
              List{c.expected})
        << c.label;
  }
}

TEST(LoadDirectory, GivesEveryEntryItsZone) {
  ZoneTable zones;
  // A single record, 089 with zone 1. The number 0891 begins with it and gets 1; 0711 begins with
  // 0 but has no record and gets 2; 123 has no leading 0 and gets 0.
  zones.records[0] = {{'0', '8', '9'}, 1};
  zones.count = 1;
  const PhoneDirectory directory =
      load(TerminalKind::TELIX,
           fonwrite::encode(Format::kTelix,
                            {{"a", "0891"}, {"b", "0711"}, {"c", "123"}}),
           zones);
  // The names a, b and c are written in sorted order, so the indexes match the stations as listed
  // above.
  EXPECT_EQ(directory.entries[0].zone, 1);
  EXPECT_EQ(directory.entries[1].zone, 2);
  EXPECT_EQ(directory.entries[2].zone, 0);
}

// Each entry's carrier by its number's prefix, and its zones by the rest,
// "-", "/" and "(" to ")" as directories write them; the number stays as
// written.
TEST(GiveCarriers, ZonesOfTheNumberAfterThePrefix) {
  ZoneTable zones;
  zones.records[0] = {{'0', '3', '0'}, 1};
  zones.records[1] = {{'0', '6', '2', '1'}, 1};
  zones.count = 2;
  // 040 stands in this second table alone. Its `zone` is 2, just as for a number in neither table;
  // `tariff_zone` tells the two apart, kRegion200 against kFern.
  zones.region_200[0] = {{'0', '4', '0'}, 2};
  zones.region_200_count = 1;
  CarrierTable carriers;
  carriers.prefixes[0] = {{'0', '1', '0', '1', '9'}, 1};
  carriers.prefixes[1] = {{'0', '1', '0', '3', '9'}, 2};
  carriers.count = 2;
  // Carrier 0 means that the number has no prefix, kNoCarrier that it has one missing from the
  // table, as 010-70. "01039-0621/123456" splits into 01039, which is carrier 2, and 0621, which
  // is zone 1 and kRegion50. A bracket that is never closed, as in "(030 1", keeps 030 from being
  // recognised, so that row expects zone 0 and kCity.
  const struct {
    const char* number;
    std::int16_t carrier;
    std::int16_t zone;
    TariffZone tariff_zone;
  } cases[] = {
      {"(030) 9876543", 0, 1, TariffZone::kRegion50},
      {"( 030)9876543", 0, 1, TariffZone::kRegion50},
      {"01039-0621/123456", 2, 1, TariffZone::kRegion50},
      {"010-39/0621/1", 2, 1, TariffZone::kRegion50},
      {"01019 (040) 12345", 1, 2, TariffZone::kRegion200},
      {"01019(089) 1", 1, 2, TariffZone::kFern},
      {"010-70 0221 1", kNoCarrier, 2, TariffZone::kFern},
      {"(089) 1", 0, 2, TariffZone::kFern},
      {"(030 1", 0, 0, TariffZone::kCity},
  };
  std::vector<Station> stations;
  // The number serves as the name too: loading sorts the entries, so each case is found again by
  // its name and not by its index.
  for (const auto& c : cases) stations.push_back({c.number, c.number});
  PhoneDirectory directory =
      load(TerminalKind::TELEMATE,
           fonwrite::encode(Format::kTelemate, stations), zones);
  // Works on entries already loaded. The zone table is needed a second time because the digits
  // after a carrier's prefix have a zone of their own.
  give_carriers(directory, zones, carriers);
  for (const auto& c : cases) {
    const DirectoryEntry* entry = find_entry(directory, c.number);
    ASSERT_NE(entry, nullptr) << c.number;
    EXPECT_STREQ(entry->number.data(), c.number);
    EXPECT_EQ(entry->carrier, c.carrier) << c.number;
    EXPECT_EQ(entry->zone, c.zone) << c.number;
    EXPECT_EQ(entry->tariff_zone, c.tariff_zone) << c.number;
  }
}

// A name looked up, and the number of the entry it finds.
struct Lookup {
  const char* name;
  const char* number;  // nullptr: not found
};

// N is deduced from the array, so no length is passed. The return type must be void because
// ASSERT_NE leaves the function without a value; an entry missing there ends the whole table and
// is never dereferenced.
template <std::size_t N>
void expect_found(const PhoneDirectory& directory, const Lookup (&cases)[N]) {
  for (const Lookup& c : cases) {
    const DirectoryEntry* entry = find_entry(directory, c.name);
    if (c.number == nullptr) {
      EXPECT_EQ(entry, nullptr) << c.name;
    } else {
      ASSERT_NE(entry, nullptr) << c.name;
      EXPECT_STREQ(entry->number.data(), c.number) << c.name;
    }
  }
}

TEST(FindEntry, ExactNamesOnly) {
  const PhoneDirectory directory =
      load(TerminalKind::TELEMATE,
           fonwrite::encode(Format::kTelemate,
                            {{"Mailbox Nord", "1"},
                             {"M\x81nchen", "2"},
                             {"Box", "3"},
                             {"Box", "4"},
                             {"Zebra", "5"},
                             {"Mailbox Nord Hamburg-Altona123", "6"},
                             {"Berlin Online 90009", "7"}}));
  // The last name but one was written with 30 bytes and is stored with 29, so its first 29 bytes
  // find it and the full 30 do not. "" and "Zz" sort before and after every stored name, which
  // tries both ends of the list.
  const Lookup cases[] = {
      {"Mailbox Nord", "1"},
      {"mailbox nord", nullptr},
      {"Mailbox Nord ", nullptr},
      {"Mailbox", nullptr},
      {"Mailbox Nord2", nullptr},
      {"Mnchen", "2"},  // as the log gives "M\x81nchen"
      {"Zebra", "5"},
      {"", nullptr},
      {"Zz", nullptr},
      {"Mailbox Nord Hamburg-Altona12", "6"},  // the 29 bytes a name keeps
      {"Mailbox Nord Hamburg-Altona123", nullptr},
      // A beginning of a name that hashes to the same slot as the name.
      {"Berlin Online", nullptr},
      {"Berlin Online 90009", "7"},
  };
  expect_found(directory, cases);
  // Of equal names the first in sorted order, as a scan from the front.
  const DirectoryEntry* box = find_entry(directory, "Box");
  ASSERT_NE(box, nullptr);
  // Addresses are compared because the name cannot tell the two entries called Box apart.
  EXPECT_EQ(box, &directory.entries[1]);  // after "Berlin Online 90009"
  EXPECT_EQ(find_entry(PhoneDirectory{}, "Box"), nullptr);
}

// The log drops every byte below 0x20 or above 0x7F from a name: a station
// is found by its name without them when no name is equal as it stands.
TEST(FindEntry, NamesAsTheLogGivesThem) {
  // Some literals are split because a hex escape takes in every hex digit that follows it: in
  // "\xE1e" or "\x84d" the letter would become part of the escape.
  const PhoneDirectory directory =
      load(TerminalKind::TELEMATE,
           fonwrite::encode(Format::kTelemate,
                            {{"Modem-Treff M\x81nchen", "1"},
                             {"K\x94ln Box", "2"},
                             {"B\x84" "renhaus", "3"},
                             {"Gro\xE1" "e Box", "4"},
                             {"Tab\tBox", "5"},
                             {"Nord\x81", "6"},      // "Nord" once filtered
                             {"Nord", "7"},          // equal as it stands
                             {"S\x84" "d", "8"},        // "Sd" once filtered
                             {"S\x81" "d", "9"},        // "Sd" too, sorts first
                             {"Ecke\x7F", "10"},     // 0x7F is kept
                             {"\x81\x84", "11"}}));  // nothing once filtered
  // "Nord" finds 7 and not 6, since an equal name wins over a filtered one. "Sd" equals no name as
  // it stands; 0x81 sorts below 0x84, so it finds 9 although 8 was written first. The tab is
  // dropped without a blank in its place, so "TabBox" is found and "Tab Box" is not.
  const Lookup cases[] = {
      {"Modem-Treff Mnchen", "1"},
      {"Kln Box", "2"},
      {"Brenhaus", "3"},
      {"Groe Box", "4"},
      {"TabBox", "5"},
      {"Nord", "7"},
      {"Sd", "9"},
      {"Ecke\x7F", "10"},
      {"Ecke", nullptr},
      {"", "11"},
      {"Modem-Treff M\x81nchen", "1"},
      {"modem-treff mnchen", nullptr},
      {"Modem-Treff Mnche", nullptr},
      {"Modem-Treff Mnchenx", nullptr},
      {"Tab Box", nullptr},
      {"Koln Box", nullptr},
  };
  expect_found(directory, cases);
}

// A name of every length a name can have: found as it is, and not found
// with any one of its bytes changed or with its last one left off.
TEST(FindEntry, EveryByteOfEveryLengthCounts) {
  // 29 bytes, the most that a Telemate name keeps, and no "#" among them: a name changed by that
  // byte can never equal another one in the list.
  const std::string letters = "Mailbox-Nord.Hamburg,Altona12";
  std::vector<Station> list;
  // Each name is the beginning of the next, M, Ma, Mai and so on, so a lookup that compared too
  // few bytes would find a neighbour.
  for (std::size_t length = 1; length <= letters.size(); ++length) {
    list.push_back({letters.substr(0, length), std::to_string(length)});
  }
  const PhoneDirectory directory =
      load(TerminalKind::TELEMATE, fonwrite::encode(Format::kTelemate, list));
  for (const Station& station : list) {
    const DirectoryEntry* entry = find_entry(directory, station.name);
    ASSERT_NE(entry, nullptr) << station.name;
    EXPECT_EQ(entry->number.data(), station.number);
    for (std::size_t i = 0; i < station.name.size(); ++i) {
      std::string changed = station.name;
      changed[i] = '#';
      EXPECT_EQ(find_entry(directory, changed), nullptr) << changed;
    }
    // For the longest name this asks for 30 bytes, one more than a stored name can have.
    EXPECT_EQ(find_entry(directory, station.name + "#"), nullptr);
  }
}

// A full directory of varied names: no proper beginning of a name is found
// unless it is a name of its own.
TEST(FindEntry, NoBeginningOfANameIsFoundForIt) {
  // The fixed seed gives the same names on every run, so a failure can be repeated. The C++
  // standard sets the output of mt19937, and the remainders below keep it portable; the library's
  // distributions may differ between implementations.
  std::mt19937 random(5);
  std::vector<Station> list;
  std::set<std::string> names;
  const std::string letters =
      "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ-.0123456789";
  while (list.size() < PhoneDirectory::kCapacity) {
    std::string name;
    // random() % 29 is 0 to 28, so the lengths run from 1 to 29 and no name is cut when it is
    // stored.
    for (int i = 0, n = 1 + static_cast<int>(random() % 29); i < n; ++i) {
      name += letters[random() % letters.size()];
    }
    // Loading drops blanks at the end, so such a name would be stored as a shorter one that
    // `names` does not hold. The order of the tests matters: || skips the insert for a name
    // refused because of its blank.
    if (name.back() == ' ' || !names.insert(name).second) continue;
    list.push_back({name, std::to_string(list.size())});
  }
  const PhoneDirectory directory =
      load(TerminalKind::TELEMATE, fonwrite::encode(Format::kTelemate, list));
  // A station lost in loading would leave a name in `names` that the directory lacks, and the
  // checks below would blame the lookup.
  ASSERT_EQ(directory.count, 300);
  for (const Station& station : list) {
    for (std::size_t length = 0; length < station.name.size(); ++length) {
      // Length 0 gives the empty name, which must find nothing. A beginning may also end in a
      // blank, as "ab " of "ab cd"; it is never in `names`, so it must not be found even where
      // "ab" is.
      const std::string beginning = station.name.substr(0, length);
      const DirectoryEntry* entry = find_entry(directory, beginning);
      if (names.count(beginning) == 0) {
        EXPECT_EQ(entry, nullptr) << beginning << " of " << station.name;
      } else {
        ASSERT_NE(entry, nullptr) << beginning;
        EXPECT_EQ(entry->name.data(), beginning);
      }
    }
  }
}

TEST(FindEntry, AsAScanFromTheFrontFindsIt) {
  // Many equal names, told apart by their numbers: the lookup must give the
  // first of them in sorted order, as a scan from the front does, and when
  // none is equal, the first that is equal without its bytes above 0x7F.
  std::mt19937 random(3);
  std::vector<Station> list;
  // One to three of four characters make 4 + 16 + 64 = 84 possible names, so 300 draws are bound
  // to repeat some. The queries come from the same 84.
  const auto name = [&] {
    std::string text;
    for (int i = 0, n = 1 + static_cast<int>(random() % 3); i < n; ++i) {
      text += "aB \x81"[random() % 4];
    }
    return text;
  };
  for (int i = 0; i < 300; ++i) list.push_back({name(), std::to_string(i)});
  const PhoneDirectory directory =
      load(TerminalKind::TELEMATE, fonwrite::encode(Format::kTelemate, list));
  for (int i = 0; i < 500; ++i) {
    const std::string query = name();
    // `seen` turns a stored name into the text to compare with. The return type is written out
    // because the two returns, a pointer and nullptr, would not deduce to one type.
    const auto scan = [&](auto seen) -> const DirectoryEntry* {
      for (int e = 0; e < directory.count; ++e) {
        if (query == seen(directory.entries[e].name.data())) {
          return &directory.entries[e];
        }
      }
      return nullptr;
    };
    const DirectoryEntry* scanned = scan([](std::string n) { return n; });
    // The second pass starts after a whole pass for equal names, so a filtered match near the
    // front cannot win over an equal name further back. The query "a " can need it: stored names
    // have no blank at the end, but "a \x81" without its last byte is "a ".
    if (scanned == nullptr) {
      scanned = scan([](std::string n) {
        // As unsigned char, \x81 is 129 and lies above 0x7F; the limits 0x20 and 0x7F themselves
        // stay.
        std::erase_if(n, [](unsigned char c) { return c < 0x20 || c > 0x7F; });
        return n;
      });
    }
    // Both sides are pointers into `directory`, so an entry of the same name at another index
    // fails the check.
    EXPECT_EQ(find_entry(directory, query.c_str()), scanned) << query;
  }
}

}  // namespace
}  // namespace kalvor
