// fonwrite's reading of its list of stations on any bytes; the first byte
// picks the format. A list that is read, written again in UTF-8 with its
// bytes of meaning escaped, reads as the same stations.
#include <cstdio>
#include <string>
#include <vector>

#include "common/output.h"
#include "common/text_encoding.h"
#include "fon_writer.h"
#include "fuzz_input.h"

namespace {

// A field of a station as a list in UTF-8 writes it: control bytes, "|",
// "\" and "#" as \xHH, every other byte as its character.
std::string listed(const std::string& field) {
  std::string text;
  for (const char c : field) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '|' || c == '\\' || c == '#') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      text += escape;
    } else {
      char utf8[kalvor::kMaxUtf8PerByte];
      text.append(utf8, kalvor::utf8_from_cp437(&c, 1, utf8));
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using fonwrite::Format;
  if (size == 0) return 0;
  const bool telemate = (data[0] & 1) != 0;
  const Format format = telemate ? Format::kTelemate : Format::kTelix;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<fonwrite::Station> stations;
  std::string error;
  const bool read = fonwrite::parse_list(text, format, stations, error);
  if (kalvor::is_utf16(text)) {
    FUZZ_CHECK(!read && error == "the list is UTF-16; save it as UTF-8");
    return 0;
  }
  if (!read) {
    FUZZ_CHECK(error.rfind("line ", 0) == 0);
    return 0;
  }
  const std::size_t name_width = telemate ? 30 : 25;
  const std::size_t number_width = telemate ? 21 : 17;
  std::string list = "\xEF\xBB\xBF";
  for (const fonwrite::Station& station : stations) {
    FUZZ_CHECK(station.name.size() <= name_width);
    FUZZ_CHECK(station.number.size() <= number_width);
    list += listed(station.name) + "|" + listed(station.number) + "\r\n";
  }
  const std::size_t header = telemate ? 0 : 64;
  const std::size_t record = telemate ? 131 : 86;
  FUZZ_CHECK(fonwrite::encode(format, stations).size() ==
             header + stations.size() * record);
  std::vector<fonwrite::Station> again;
  FUZZ_CHECK(fonwrite::parse_list(list, format, again, error));
  FUZZ_CHECK(again.size() == stations.size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    FUZZ_CHECK(again[i].name == stations[i].name);
    FUZZ_CHECK(again[i].number == stations[i].number);
  }
  return 0;
}
