// Loading and searching the phone directory. Records are read into a buffer
// and their fields copied from fixed offsets.
#include "directory/phone_directory.h"

#include <algorithm>
#include <cstring>

#include "common/text.h"

namespace kalvor {
namespace {

constexpr std::size_t kLargestRecord = 131;

// Copies a field up to its first NUL, at most `width` bytes, then drops
// trailing blanks. `out` has room for width + 1 bytes.
void copy_field(char* out, const char* field, std::size_t width) {
  const void* nul = std::memchr(field, '\0', width);
  const std::size_t length =
      nul != nullptr
          ? static_cast<std::size_t>(static_cast<const char*>(nul) - field)
          : width;
  std::memcpy(out, field, length);
  out[length] = '\0';
  trim_trailing_blanks(out);
}

// Mixes the length and four of the name's bytes, spread over it: enough to
// tell the names of one directory apart, and cheap, since it runs for every
// call of the log.
std::size_t name_hash(std::string_view name) {
  const std::size_t length = name.size();
  std::uint64_t key = length;
  if (length > 0) {
    const auto byte = [name](std::size_t i) {
      return static_cast<std::uint64_t>(static_cast<unsigned char>(name[i]));
    };
    key |= byte(0) << 8 | byte(length / 2) << 16 | byte(length - 1) << 24 |
           byte(length - 1 - length / 4) << 32;
  }
  key *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(key ^ (key >> 29));
}

std::uint64_t word_at(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Whether the `size` bytes at `a` and `b` are the same. From 8 to 32 bytes,
// four words that overlap as needed are compared without a branch; a name
// is that long as a rule.
bool same_bytes(const char* a, const char* b, std::size_t size) {
  if (kPlainPaths || size < 8 || size > 32) {
    return std::memcmp(a, b, size) == 0;
  }
  const std::size_t second = size < 16 ? size - 8 : 8;
  const std::size_t third = size < 16 ? 0 : size - 16;
  const std::size_t last = size - 8;
  return ((word_at(a) ^ word_at(b)) |
          (word_at(a + second) ^ word_at(b + second)) |
          (word_at(a + third) ^ word_at(b + third)) |
          (word_at(a + last) ^ word_at(b + last))) == 0;
}

bool has_name(const DirectoryEntry& entry, std::string_view name) {
  return name.size() < entry.name.size() && entry.name[name.size()] == '\0' &&
         same_bytes(entry.name.data(), name.data(), name.size());
}

constexpr bool is_printable(char c) {
  return static_cast<unsigned char>(c) - 0x20u < 0x60u;
}

bool has_unprintable(std::string_view name) {
  return std::find_if_not(name.begin(), name.end(), is_printable) !=
         name.end();
}

// Whether the entry's name equals `name` with its unprintable bytes left out.
bool has_printable_name(const DirectoryEntry& entry, std::string_view name) {
  std::size_t i = 0;
  for (const char* p = entry.name.data(); *p != '\0'; ++p) {
    if (!is_printable(*p)) continue;
    if (i == name.size() || name[i] != *p) return false;
    ++i;
  }
  return i == name.size();
}

constexpr std::size_t kIndexMask = PhoneDirectory::kIndexSize - 1;
static_assert((PhoneDirectory::kIndexSize & kIndexMask) == 0 &&
              PhoneDirectory::kIndexSize > 3 * PhoneDirectory::kCapacity);

const DirectoryEntry* find_exact_entry(const PhoneDirectory& directory,
                                       std::string_view name) {
  if constexpr (kPlainPaths) {
    for (std::int16_t i = 0; i < directory.count; ++i) {
      const DirectoryEntry& entry =
          directory.entries[static_cast<std::size_t>(i)];
      if (has_name(entry, name)) return &entry;
    }
    return nullptr;
  }
  for (std::size_t slot = name_hash(name) & kIndexMask;
       directory.index[slot] != 0; slot = (slot + 1) & kIndexMask) {
    const DirectoryEntry& entry =
        directory.entries[static_cast<std::size_t>(directory.index[slot] - 1)];
    if (has_name(entry, name)) return &entry;
  }
  return nullptr;
}

bool name_before(const DirectoryEntry& a, const DirectoryEntry& b) {
  return std::strcmp(a.name.data(), b.name.data()) < 0;
}

// How many records the file may give.
std::int16_t record_limit(Stream& file, const DirectoryFormat& format) {
  constexpr auto kCapacity =
      static_cast<std::int16_t>(PhoneDirectory::kCapacity);
  if (format.header_size == 0) return kCapacity;
  std::array<unsigned char, kTelixFormat.header_size> header;
  if (file.read(header.data(), header.size()) < header.size()) return 0;
  const auto count = static_cast<std::int16_t>(
      header[kTelixCountOffset] | (header[kTelixCountOffset + 1] << 8));
  return std::min(count, kCapacity);
}

}  // namespace

const DirectoryFormat& directory_format(TerminalKind kind) {
  return kind == TerminalKind::TELEMATE ? kTelemateFormat : kTelixFormat;
}

void load_directory(Stream& file, TerminalKind kind, const ZoneTable& zones,
                    PhoneDirectory& directory) {
  const DirectoryFormat& format = directory_format(kind);
  const std::int16_t limit = record_limit(file, format);
  std::array<char, kLargestRecord> record;
  while (!file.eof() && directory.count < limit) {
    if (file.read(record.data(), format.record_size) < format.record_size) {
      break;
    }
    DirectoryEntry& entry =
        directory.entries[static_cast<std::size_t>(directory.count++)];
    copy_field(entry.name.data(), record.data() + format.name_offset,
               format.name_width);
    copy_field(entry.number.data(), record.data() + format.number_offset,
               format.number_width);
  }
  file.close();
  index_directory(directory);
  for (std::int16_t i = 0; i < directory.count; ++i) {
    DirectoryEntry& entry = directory.entries[static_cast<std::size_t>(i)];
    entry.zone = zone_of_number(zones, entry.number.data());
    entry.tariff_zone =
        tariff_zone_of_number(zones, entry.zone, entry.number.data());
  }
}

void give_carriers(PhoneDirectory& directory, const ZoneTable& zones,
                   const CarrierTable& carriers) {
  for (std::int16_t i = 0; i < directory.count; ++i) {
    DirectoryEntry& entry = directory.entries[static_cast<std::size_t>(i)];
    const NumberCarrier dialled = carrier_of_number(carriers, entry.number.data());
    entry.carrier = dialled.carrier;
    entry.zone = zone_of_number(zones, dialled.rest);
    entry.tariff_zone = tariff_zone_of_number(zones, entry.zone, dialled.rest);
  }
}

void index_directory(PhoneDirectory& directory) {
  std::sort(directory.entries.begin(),
            directory.entries.begin() + directory.count, name_before);
  directory.index.fill(0);
  directory.unprintable_count = 0;
  for (std::int16_t i = 0; i < directory.count; ++i) {
    const std::string_view name =
        directory.entries[static_cast<std::size_t>(i)].name.data();
    if (has_unprintable(name)) {
      directory.unprintable[static_cast<std::size_t>(
          directory.unprintable_count++)] = i;
    }
    // Of equal names the first in sorted order is the one found.
    if (find_exact_entry(directory, name) != nullptr) continue;
    std::size_t slot = name_hash(name) & kIndexMask;
    while (directory.index[slot] != 0) slot = (slot + 1) & kIndexMask;
    directory.index[slot] = static_cast<std::int16_t>(i + 1);
  }
}

const DirectoryEntry* find_entry(const PhoneDirectory& directory,
                                 std::string_view name) {
  if (const DirectoryEntry* entry = find_exact_entry(directory, name)) {
    return entry;
  }
  // An entry whose name has no unprintable byte was found above if at all.
  for (std::int16_t i = 0; i < directory.unprintable_count; ++i) {
    const DirectoryEntry& entry = directory.entries[static_cast<std::size_t>(
        directory.unprintable[static_cast<std::size_t>(i)])];
    if (has_printable_name(entry, name)) return &entry;
  }
  return nullptr;
}

}  // namespace kalvor
