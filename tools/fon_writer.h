// Writes phone directories in the Telix and Telemate formats, for the tests
// and the example data.
#ifndef KALVOR_TOOLS_FON_WRITER_H_
#define KALVOR_TOOLS_FON_WRITER_H_

#include <string>
#include <vector>

namespace fonwrite {

struct Station {
  std::string name;    // raw bytes; cut to the field's width
  std::string number;  // raw bytes; cut to the field's width
};

enum class Format { kTelix, kTelemate };

// The whole file. A field shorter than its width is padded with NUL bytes;
// one as long as its width or longer fills it without NUL. The Telix header
// counts the stations, or `header_count` where it is given.
std::string encode(Format format, const std::vector<Station>& stations);
std::string encode(Format format, const std::vector<Station>& stations,
                   int header_count);

// Reads "name|number" lines for a directory of `format` into stations in
// code page 437; "#" starts a comment line, and \xHH in a field stands for
// the byte HH. The list is UTF-8 when it is valid UTF-8, a byte order mark
// passed over, and code page 437 otherwise. False with a message in
// `error` for a list in UTF-16 ("the list is UTF-16; save it as UTF-8") and
// on a bad line: "line 4: expected name|number", "line 4: character not in
// code page 437 (U+20AC)", or "line 4: name longer than 25 bytes" ("number
// longer than 17 bytes") for a field that its record cannot hold whole, in
// code page 437.
bool parse_list(const std::string& text, Format format,
                std::vector<Station>& stations, std::string& error);

}  // namespace fonwrite

#endif  // KALVOR_TOOLS_FON_WRITER_H_
