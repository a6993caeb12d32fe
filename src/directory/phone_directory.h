// The terminal program's phone directory: station names and numbers, read
// from the binary Telix or Telemate format, sorted by name, each with the
// charge zone of its number.
#ifndef KALVOR_DIRECTORY_PHONE_DIRECTORY_H_
#define KALVOR_DIRECTORY_PHONE_DIRECTORY_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/file_access.h"
#include "common/types.h"
#include "config/zone_config.h"

namespace kalvor {

// Telix: a 64-byte header (entry count, signed 16 bits little-endian, at
// offset 6), then 86-byte records (name 25 bytes, number 17 bytes).
// Telemate: 131-byte records from offset 0 (name 30 bytes at 0, number 21
// bytes at 64). Text fields end at their first NUL or fill the field.
struct DirectoryFormat {
  std::size_t header_size;
  std::size_t record_size;
  std::size_t name_offset;
  std::size_t name_width;  // bytes taken at most
  std::size_t number_offset;
  std::size_t number_width;
};
constexpr DirectoryFormat kTelixFormat = {64, 86, 0, 25, 25, 17};
constexpr DirectoryFormat kTelemateFormat = {0, 131, 0, 29, 64, 21};
constexpr std::size_t kTelixCountOffset = 6;

struct DirectoryEntry {
  std::array<char, 30> name{};                 // at most 29 bytes and NUL
  std::array<char, 22> number{};               // at most 21 bytes and NUL
  std::int16_t zone = 0;                       // 0, 1 or 2
  TariffZone tariff_zone = TariffZone::kCity;  // from 1996 on
  // Of the tariff files, by the number's prefix; kNoCarrier for a prefix
  // that none of them declares.
  std::int16_t carrier = 0;
};

// Sorted by name, as unsigned bytes, once loaded.
struct PhoneDirectory {
  static constexpr std::size_t kCapacity = 300;
  // Open addressing by a hash of the name: a slot holds 1 + the position of
  // the first entry in sorted order with a name, or 0. A power of two, over
  // three times the capacity, so that a lookup probes a slot or two.
  static constexpr std::size_t kIndexSize = 1024;
  std::array<DirectoryEntry, kCapacity> entries{};
  std::int16_t count = 0;
  std::array<std::int16_t, kIndexSize> index{};
  // The positions, in sorted order, of the entries whose names hold a byte
  // below 0x20 or above 0x7F, which a log's names never hold.
  std::array<std::int16_t, kCapacity> unprintable{};
  std::int16_t unprintable_count = 0;
};

const DirectoryFormat& directory_format(TerminalKind kind);

// Reads the directory from the open binary stream `file` in the format of
// `kind`, sorts it and gives every entry its zone and tariff zone. Partial
// records at the end and records beyond 300 are passed over; the stream is left
// wherever it stopped.
void load_directory(Stream& file, TerminalKind kind, const ZoneTable& zones,
                    PhoneDirectory& directory);

// Gives every entry the carrier whose prefix begins its number, and the
// zones of the number after that prefix (carrier_of_number): kNoCarrier for
// a number dialled through a call-by-call prefix that no carrier declares.
void give_carriers(PhoneDirectory& directory, const ZoneTable& zones,
                   const CarrierTable& carriers);

// Sorts the entries in use by name and indexes them for find_entry.
void index_directory(PhoneDirectory& directory);

// The first entry in sorted order whose name equals `name` byte for byte;
// else the first whose name equals it once every byte below 0x20 or above
// 0x7F is left out (the log drops those bytes, so "M\x81nchen" is logged as
// "Mnchen"); else nullptr. Valid while `directory` lives.
const DirectoryEntry* find_entry(const PhoneDirectory& directory,
                                 std::string_view name);

}  // namespace kalvor

#endif  // KALVOR_DIRECTORY_PHONE_DIRECTORY_H_
