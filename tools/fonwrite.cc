// fonwrite telix|telemate LIST OUTPUT: writes the stations of a text list
// ("name|number" lines, UTF-8 or code page 437) as a binary phone directory
// in code page 437.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "fon_writer.h"

int main(int argc, char** argv) {
  const std::string format = argc == 4 ? argv[1] : "";
  if (format != "telix" && format != "telemate") {
    std::cerr << "usage: fonwrite telix|telemate LIST OUTPUT\n";
    return 2;
  }
  std::ifstream input(argv[2], std::ios::binary);
  if (!input) {
    std::cerr << "fonwrite: cannot read " << argv[2] << "\n";
    return 1;
  }
  std::ostringstream text;
  text << input.rdbuf();
  const fonwrite::Format kind = format == "telix"
                                   ? fonwrite::Format::kTelix
                                   : fonwrite::Format::kTelemate;
  std::vector<fonwrite::Station> stations;
  std::string error;
  if (!fonwrite::parse_list(text.str(), kind, stations, error)) {
    std::cerr << "fonwrite: " << argv[2] << ": " << error << "\n";
    return 1;
  }
  const std::string file = fonwrite::encode(kind, stations);
  std::ofstream output(argv[3], std::ios::binary);
  output << file;
  if (!output.flush()) {
    std::cerr << "fonwrite: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
