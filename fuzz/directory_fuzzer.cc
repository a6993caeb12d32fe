// The phone directory in either format, and find_entry, on any file. The
// first byte picks the format.
#include <cstring>
#include <string>

#include "directory/phone_directory.h"
#include "fuzz_input.h"

namespace {

// `name` without its bytes below 0x20 and above 0x7F, as a log gives it.
std::string printable(const char* name) {
  std::string kept;
  for (const char* p = name; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c <= 0x7F) kept += *p;
  }
  return kept;
}

// What a number's digits of a carrier's prefix may have between them.
bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '-' || c == '/';
}

// Whether some entry's name is `name` as it stands.
bool has_exact(const kalvor::PhoneDirectory& directory, const char* name) {
  for (int i = 0; i < directory.count; ++i) {
    if (std::strcmp(directory.entries[i].name.data(), name) == 0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace kalvor;
  if (size == 0) return 0;
  const bool telemate = (data[0] & 1) != 0;
  const TerminalKind kind =
      telemate ? TerminalKind::TELEMATE : TerminalKind::TELIX;
  ZoneTable zones;
  zones.records[0] = {{'0', '7'}, 0};
  zones.records[1] = {{'0', '8', '9'}, 1};
  zones.count = 2;
  Stream file;
  kalvor_fuzz::open_input(file, data + 1, size - 1, "rb");
  PhoneDirectory directory;
  load_directory(file, kind, zones, directory);
  FUZZ_CHECK(directory.count >= 0 && directory.count <= 300);
  const std::size_t record = telemate ? 131 : 86;
  const std::size_t header = telemate ? 0 : 64;
  const std::size_t whole =
      size - 1 < header ? 0 : (size - 1 - header) / record;
  FUZZ_CHECK(static_cast<std::size_t>(directory.count) <= whole);
  for (int i = 0; i < directory.count; ++i) {
    const DirectoryEntry& entry = directory.entries[i];
    const std::size_t name = std::strlen(entry.name.data());
    const std::size_t number = std::strlen(entry.number.data());
    FUZZ_CHECK(name <= (telemate ? 29u : 25u));
    FUZZ_CHECK(number <= (telemate ? 21u : 17u));
    FUZZ_CHECK(name == 0 || entry.name[name - 1] != ' ');
    FUZZ_CHECK(entry.zone >= 0 && entry.zone <= 2);
    FUZZ_CHECK(entry.zone == zone_of_number(zones, entry.number.data()));
    if (i > 0) {
      FUZZ_CHECK(std::strcmp(directory.entries[i - 1].name.data(),
                             entry.name.data()) <= 0);
    }
    // Found, and the first of its name in sorted order.
    const DirectoryEntry* found = find_entry(directory, entry.name.data());
    FUZZ_CHECK(found != nullptr && found <= &entry);
    FUZZ_CHECK(std::strcmp(found->name.data(), entry.name.data()) == 0);
    FUZZ_CHECK(found == &directory.entries[0] ||
               std::strcmp(found[-1].name.data(), entry.name.data()) != 0);
    // Found as the log gives it: by a name equal as it stands, or else by
    // one equal without its unprintable bytes.
    const std::string logged = printable(entry.name.data());
    const DirectoryEntry* by_log = find_entry(directory, logged);
    FUZZ_CHECK(by_log != nullptr && printable(by_log->name.data()) == logged);
    if (has_exact(directory, logged.c_str())) {
      FUZZ_CHECK(std::strcmp(by_log->name.data(), logged.c_str()) == 0);
    } else {
      FUZZ_CHECK(by_log <= &entry);  // the first such in sorted order
    }
  }
  char name[32] = {};
  std::memcpy(name, data, size < 31 ? size : 31);
  if (const DirectoryEntry* found = find_entry(directory, name)) {
    FUZZ_CHECK(std::strcmp(found->name.data(), name) == 0 ||
               (!has_exact(directory, name) &&
                printable(found->name.data()) == name));
  }
  // The carriers by the numbers' digits, blanks, "-" and "/" passed over:
  // the rest is the number's own end, and a call-by-call prefix without a
  // carrier is one of 5 or 6 digits after 010.
  CarrierTable carriers;
  const char* const kPrefixes[] = {"0101", "01019", "01039"};
  for (const char* digits : kPrefixes) {
    CarrierPrefix& prefix =
        carriers.prefixes[static_cast<std::size_t>(carriers.count)];
    std::strcpy(prefix.digits.data(), digits);
    prefix.carrier = ++carriers.count;
  }
  for (std::int16_t i = 0; i < directory.count; ++i) {
    const DirectoryEntry& entry = directory.entries[static_cast<std::size_t>(i)];
    const char* number = entry.number.data();
    const NumberCarrier dialled = carrier_of_number(carriers, number);
    FUZZ_CHECK(dialled.rest >= number &&
               dialled.rest <= number + std::strlen(number));
    FUZZ_CHECK(dialled.carrier >= kNoCarrier && dialled.carrier <= 3);
    const std::string prefix = call_by_call_prefix(number).data();
    FUZZ_CHECK(prefix.empty() || prefix.rfind("010", 0) == 0);
    FUZZ_CHECK(prefix.empty() || prefix.size() == (prefix[3] == '0' ? 6u : 5u));
    // Without a carrier's prefix, the whole number, by its call-by-call
    // prefix or the default carrier.
    if (dialled.carrier <= 0) {
      FUZZ_CHECK(dialled.rest == number);
      FUZZ_CHECK((dialled.carrier == kNoCarrier) == !prefix.empty());
      continue;
    }
    // Before the rest: the prefix's digits from the first byte on, and only
    // blanks, "-" and "/" between and after them.
    std::string digits;
    for (const char* p = number; p < dialled.rest; ++p) {
      if (*p >= '0' && *p <= '9') {
        digits += *p;
      } else {
        FUZZ_CHECK(p != number && is_separator(*p));
      }
    }
    FUZZ_CHECK(digits == kPrefixes[dialled.carrier - 1]);
    FUZZ_CHECK(!is_separator(*dialled.rest));
  }
  give_carriers(directory, zones, carriers);
  for (std::int16_t i = 0; i < directory.count; ++i) {
    const DirectoryEntry& entry =
        directory.entries[static_cast<std::size_t>(i)];
    const char* rest = carrier_of_number(carriers, entry.number.data()).rest;
    FUZZ_CHECK(entry.zone == zone_of_number(zones, rest));
  }
  return 0;
}
