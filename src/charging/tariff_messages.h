// The messages of the tariff files: each with its file, line and column,
// kept in file and line order, and written as "FILE:LINE:COLUMN: MESSAGE".
#ifndef KALVOR_CHARGING_TARIFF_MESSAGES_H_
#define KALVOR_CHARGING_TARIFF_MESSAGES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/output.h"

namespace kalvor {

// The text of a message holds the longest line's token and some words.
inline constexpr std::size_t kMaxMessageText = 320;

struct TariffMessage {
  std::string_view file;  // as given to read_tariff_file
  std::int32_t file_index = 0;
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::array<char, kMaxMessageText> text{};  // code page 437, NUL-terminated
  // A message that names a place in another file ends with it: the text
  // ends in "schon in " and the place follows as "FILE:LINE". Empty here
  // when the message names none.
  std::string_view other_file;
  std::int32_t other_line = 0;
  // What to do, after the text and the place: static text in code page 437,
  // beginning with a blank; empty when none.
  std::string_view note;
};

// The messages of every file read, each kind in file and line order: the
// errors (faults of the files, which leave tables not to be priced by), and
// apart from them the warnings (prices that are surely a slip). Of each
// kind the first kShown are kept and all are counted.
struct TariffMessages {
  static constexpr std::size_t kShown = 20;
  std::array<TariffMessage, kShown> shown{};  // the errors
  std::int32_t shown_count = 0;
  std::int64_t count = 0;
  std::array<TariffMessage, kShown> warnings{};
  std::int32_t warnings_shown = 0;
  std::int64_t warning_count = 0;
};

// Adds `message` to the errors or to the warnings of `messages`: counted,
// and kept when it is among the first kShown of them in file and line order
// (of one line in the order added).
void keep_message(TariffMessages& messages, const TariffMessage& message);
void keep_warning(TariffMessages& messages, const TariffMessage& message);

// Writes the kept errors to `out`, each as "FILE:LINE:COLUMN: MESSAGE", then
// "... und N weitere Fehler" (or "... und 1 weiterer Fehler") for the ones
// not kept; without errors the warnings alike, then "... und N weitere
// Warnungen" (or "... und 1 weitere Warnung"). Each line ends in "\n". File
// names go out as they stand, the messages in `out`'s encoding.
void write_tariff_messages(const TariffMessages& messages, const Output& out);

}  // namespace kalvor

#endif  // KALVOR_CHARGING_TARIFF_MESSAGES_H_
