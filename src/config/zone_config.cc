// Reading kalvor.cfg: sections are opened by "#NAME" lines, ";" starts a
// comment, every other line belongs to the section above it.
#include "config/zone_config.h"

#include <algorithm>
#include <cstring>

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

void add_prefix(ZoneTable& zones, const char* line, std::int16_t zone) {
  // Lines beyond the table's capacity are passed over.
  if (static_cast<std::size_t>(zones.count) >= ZoneTable::kCapacity) return;
  ZonePrefix& record = zones.records[static_cast<std::size_t>(zones.count++)];
  const std::size_t length =
      std::min(std::strlen(line), record.prefix.size() - 1);
  std::memcpy(record.prefix.data(), line, length);
  record.prefix[length] = '\0';
  record.zone = zone;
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
        add_prefix(zones, line.data(), 0);
        break;
      case Section::kZone1:
        add_prefix(zones, line.data(), 1);
        break;
      case Section::kTermprog:
        for (const TerminalKeyword& k : kTerminalKeywords) {
          if (equal_ignoring_case(line.data(), k.keyword)) kind = k.kind;
        }
        break;
      case Section::kNone:
      case Section::kZone2:
      case Section::kZone3:
        break;
    }
  }
  file.close();
  std::sort(zones.records.begin(), zones.records.begin() + zones.count,
            [](const ZonePrefix& a, const ZonePrefix& b) {
              return std::strcmp(a.prefix.data(), b.prefix.data()) < 0;
            });
}

std::int16_t zone_of_number(const ZoneTable& zones, const char* number) {
  if (number[0] != '0') return 0;
  for (std::int16_t i = 0; i < zones.count; ++i) {
    const ZonePrefix& record = zones.records[static_cast<std::size_t>(i)];
    const char* p = record.prefix.data();
    const char* n = number;
    while (*p != '\0' && *n != '\0' && ascii_lower(*p) == ascii_lower(*n)) {
      ++p;
      ++n;
    }
    if (*p == '\0') return record.zone;
  }
  return 2;
}

}  // namespace kalvor
