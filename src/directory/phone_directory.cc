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

void load_directory(const char* name, TerminalKind kind,
                    const ZoneTable& zones, PhoneDirectory& directory) {
  Stream file;
  open_shared(file, name, "rb");
  load_directory(file, kind, zones, directory);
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
  const auto end = directory.entries.begin() + directory.count;
  std::sort(directory.entries.begin(), end, name_before);
  for (auto entry = directory.entries.begin(); entry != end; ++entry) {
    entry->zone = zone_of_number(zones, entry->number.data());
  }
}

const DirectoryEntry* find_entry(const PhoneDirectory& directory,
                                 const char* name) {
  // The first equal name in sorted order, as a scan from the front finds it.
  const auto end = directory.entries.begin() + directory.count;
  const auto found = std::lower_bound(
      directory.entries.begin(), end, name,
      [](const DirectoryEntry& entry, const char* key) {
        return std::strcmp(entry.name.data(), key) < 0;
      });
  if (found == end || std::strcmp(found->name.data(), name) != 0) {
    return nullptr;
  }
  return found;
}

}  // namespace kalvor
