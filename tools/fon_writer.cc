// Reading a list of stations and encoding it as a binary phone directory.
#include "fon_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "common/text_encoding.h"

namespace fonwrite {
namespace {

struct Layout {
  std::size_t header, record, name, name_width, number, number_width;
};
constexpr Layout kTelix = {64, 86, 0, 25, 25, 17};
constexpr Layout kTelemate = {0, 131, 0, 30, 64, 21};

void put_field(std::string& record, std::size_t offset, std::size_t width,
               const std::string& value) {
  record.replace(offset, std::min(width, value.size()),
                 value.substr(0, std::min(width, value.size())));
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool unescape(const std::string& in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\' || i + 1 >= in.size() || in[i + 1] != 'x') {
      out += in[i];
      continue;
    }
    const int high = i + 2 < in.size() ? hex_digit(in[i + 2]) : -1;
    const int low = i + 3 < in.size() ? hex_digit(in[i + 3]) : -1;
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    i += 3;
  }
  return true;
}

}  // namespace

std::string encode(Format format, const std::vector<Station>& stations) {
  return encode(format, stations, static_cast<int>(stations.size()));
}

std::string encode(Format format, const std::vector<Station>& stations,
                   int header_count) {
  const Layout& layout = format == Format::kTelix ? kTelix : kTelemate;
  std::string file(layout.header, '\0');
  if (layout.header > 0) {
    file[6] = static_cast<char>(header_count & 0xFF);
    file[7] = static_cast<char>((header_count >> 8) & 0xFF);
  }
  for (const Station& station : stations) {
    std::string record(layout.record, '\0');
    put_field(record, layout.name, layout.name_width, station.name);
    put_field(record, layout.number, layout.number_width, station.number);
    file += record;
  }
  return file;
}

bool parse_list(const std::string& text, Format format,
                std::vector<Station>& stations, std::string& error) {
  const Layout& layout = format == Format::kTelix ? kTelix : kTelemate;
  std::string_view list = text;
  if (kalvor::is_utf16(list)) {
    error = "the list is UTF-16; save it as UTF-8";
    return false;
  }
  list.remove_prefix(kalvor::byte_order_mark(list));
  const kalvor::TextEncoding encoding = kalvor::text_encoding(list);
  std::istringstream lines{std::string(list)};
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::string at_line = "line " + std::to_string(number) + ": ";
    char32_t lacking = 0;
    std::size_t lacking_at = 0;
    std::string cp437(line.size(), '\0');
    cp437.resize(kalvor::text_in_cp437(line, encoding, cp437.data(), lacking,
                                       lacking_at));
    if (lacking != 0) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X",
                    static_cast<unsigned>(lacking));
      error = at_line + "character not in code page 437 (" + code + ")";
      return false;
    }
    const std::size_t bar = cp437.find('|');
    Station station;
    if (bar == std::string::npos ||
        !unescape(cp437.substr(0, bar), station.name) ||
        !unescape(cp437.substr(bar + 1), station.number)) {
      error = at_line + "expected name|number";
      return false;
    }
    const auto longer = [&](const char* field, std::size_t width) {
      error =
          at_line + field + " longer than " + std::to_string(width) + " bytes";
      return false;
    };
    if (station.name.size() > layout.name_width) {
      return longer("name", layout.name_width);
    }
    if (station.number.size() > layout.number_width) {
      return longer("number", layout.number_width);
    }
    stations.push_back(station);
  }
  return true;
}

}  // namespace fonwrite
