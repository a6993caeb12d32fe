// Reading kalvor.cfg: sections are opened by "#NAME" lines, ";" starts a
// comment, every other line belongs to the section above it.
#include "config/zone_config.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/text.h"

namespace kalvor {
namespace {

constexpr std::int16_t kMaxLine = 255;

enum class Section { kNone, kZone0, kZone1, kZone2, kZone3, kTermprog };

struct SectionName {
  const char* name;
  Section section;
};
constexpr SectionName kSections[] = {
    {"ZONE0", Section::kZone0},       {"ZONE1", Section::kZone1},
    {"ZONE2", Section::kZone2},       {"ZONE3", Section::kZone3},
    {"TERMPROG", Section::kTermprog},
};

struct TerminalKeyword {
  const char* keyword;
  TerminalKind kind;
};
constexpr TerminalKeyword kTerminalKeywords[] = {
    {"TELIX", TerminalKind::TELIX},
    {"TELIXDEUTSCH", TerminalKind::TELIXDEUTSCH},
    {"TELEMATE", TerminalKind::TELEMATE},
};

Section section_named(const char* name) {
  for (const SectionName& s : kSections) {
    if (equal_ignoring_case(name, s.name)) return s.section;
  }
  return Section::kNone;
}

void add_prefix(std::array<ZonePrefix, ZoneTable::kCapacity>& records,
                std::int16_t& count, const char* line, std::int16_t zone) {
  // Lines beyond the table's capacity are passed over.
  if (static_cast<std::size_t>(count) >= ZoneTable::kCapacity) return;
  ZonePrefix& record = records[static_cast<std::size_t>(count++)];
  const std::size_t length =
      std::min(std::strlen(line), record.prefix.size() - 1);
  std::memcpy(record.prefix.data(), line, length);
  record.prefix[length] = '\0';
  record.zone = zone;
}

void sort_prefixes(std::array<ZonePrefix, ZoneTable::kCapacity>& records,
                   std::int16_t count) {
  std::sort(records.begin(), records.begin() + count,
            [](const ZonePrefix& a, const ZonePrefix& b) {
              return std::strcmp(a.prefix.data(), b.prefix.data()) < 0;
            });
}

// The first of the sorted prefixes that begins `number`, ASCII case ignored;
// nullptr when none does.
const ZonePrefix* find_prefix(
    const std::array<ZonePrefix, ZoneTable::kCapacity>& records,
    std::int16_t count, const char* number) {
  for (std::int16_t i = 0; i < count; ++i) {
    const ZonePrefix& record = records[static_cast<std::size_t>(i)];
    const char* p = record.prefix.data();
    const char* n = number;
    while (*p != '\0' && *n != '\0' && ascii_lower(*p) == ascii_lower(*n)) {
      ++p;
      ++n;
    }
    if (*p == '\0') return &record;
  }
  return nullptr;
}

// The first characters of `number` as the zones compare it, as many as a
// prefix has at most, NUL-terminated: when it begins with "(" and a ")"
// follows, without that "(", the blanks right after it and that first ")",
// which directories write around an area code.
using NumberStart = decltype(ZonePrefix::prefix);
NumberStart compared_start(const char* number) {
  NumberStart start{};
  const char* n = number;
  const char* close = *n == '(' ? std::strchr(n, ')') : nullptr;
  if (close != nullptr) {
    ++n;
    while (is_blank(*n)) ++n;
  }
  for (std::size_t size = 0; size + 1 < start.size() && *n != '\0'; ++n) {
    if (n != close) start[size++] = *n;
  }
  return start;
}

// What a modem passes over in a dial string between the digits of a
// carrier's prefix, and after it.
constexpr bool is_dial_separator(char c) {
  return is_blank(c) || c == '-' || c == '/';
}

// Where `number` goes on after its digits `digits`, separators between
// them passed over; nullptr when its digits do not begin with them.
const char* after_digits(const char* number, const char* digits) {
  const char* n = number;
  for (const char* d = digits; *d != '\0'; ++d) {
    if (d != digits) {
      while (is_dial_separator(*n)) ++n;
    }
    if (*n != *d) return nullptr;
    ++n;
  }
  return n;
}

}  // namespace

void read_configuration(Stream& file, ZoneTable& zones, TerminalKind& kind) {
  std::array<char, kMaxLine + 1> line;
  Section section = Section::kNone;
  while (!file.eof()) {
    read_line(file, line.data(), kMaxLine);
    if (line[0] == '\0' || line[0] == ';') continue;
    if (line[0] == '#') {
      section = section_named(line.data() + 1);
      continue;
    }
    switch (section) {
      case Section::kZone0:
        add_prefix(zones.records, zones.count, line.data(), 0);
        break;
      case Section::kZone1:
        add_prefix(zones.records, zones.count, line.data(), 1);
        break;
      case Section::kZone2:
        add_prefix(zones.region_200, zones.region_200_count, line.data(), 2);
        break;
      case Section::kTermprog:
        for (const TerminalKeyword& k : kTerminalKeywords) {
          if (equal_ignoring_case(line.data(), k.keyword)) kind = k.kind;
        }
        break;
      case Section::kNone:
      case Section::kZone3:
        break;
    }
  }
  file.close();
  sort_prefixes(zones.records, zones.count);
  sort_prefixes(zones.region_200, zones.region_200_count);
}

const char* terminal_keyword(TerminalKind kind) {
  for (const TerminalKeyword& k : kTerminalKeywords) {
    if (k.kind == kind) return k.keyword;
  }
  return "";
}

std::int16_t zone_of_number(const ZoneTable& zones, const char* number) {
  const NumberStart start = compared_start(number);
  if (start[0] != '0') return 0;
  const ZonePrefix* record =
      find_prefix(zones.records, zones.count, start.data());
  return record != nullptr ? record->zone : 2;
}

TariffZone tariff_zone_of_number(const ZoneTable& zones, std::int16_t zone,
                                 const char* number) {
  if (zone == 0) return TariffZone::kCity;
  if (zone == 1) return TariffZone::kRegion50;
  return find_prefix(zones.region_200, zones.region_200_count,
                     compared_start(number).data()) != nullptr
             ? TariffZone::kRegion200
             : TariffZone::kFern;
}

NumberCarrier carrier_of_number(const CarrierTable& carriers,
                                const char* number) {
  NumberCarrier dialled = {carriers.default_carrier, number};
  std::size_t longest = 0;
  const char* after = number;
  for (std::int16_t i = 0; i < carriers.count; ++i) {
    const CarrierPrefix& prefix =
        carriers.prefixes[static_cast<std::size_t>(i)];
    const std::size_t length = std::strlen(prefix.digits.data());
    if (length <= longest) continue;
    const char* end = after_digits(number, prefix.digits.data());
    if (end != nullptr) {
      longest = length;
      after = end;
      dialled.carrier = prefix.carrier;
    }
  }
  if (longest == 0) {
    if (call_by_call_prefix(number)[0] != '\0') dialled.carrier = kNoCarrier;
    return dialled;
  }
  while (is_dial_separator(*after)) ++after;
  dialled.rest = after;
  return dialled;
}

CallByCallPrefix call_by_call_prefix(const char* number) {
  CallByCallPrefix digits{};
  std::size_t count = 0;
  for (const char* n = number; count < 6 && is_digit(*n); ++n) {
    digits[count++] = *n;
    while (is_dial_separator(n[1])) ++n;
  }
  const std::string_view seen(digits.data(), count);
  std::size_t length = 0;
  if (seen.size() >= 5 && seen.substr(0, 3) == "010" && seen[3] != '0') {
    length = 5;
  } else if (seen.size() == 6 && seen.substr(0, 4) == "0100") {
    length = 6;
  }
  digits[length] = '\0';
  return digits;
}

}  // namespace kalvor
