// The messages of the tariff files, kept in file and line order and written.
#include "charging/tariff_messages.h"

#include <cstdio>

namespace kalvor {

// The end checks of a block are made after the lines in it, so a message
// may come for a line before the last one kept.
void keep_message(TariffMessages& messages, const TariffMessage& message) {
  ++messages.count;
  auto at = static_cast<std::size_t>(messages.shown_count);
  while (at > 0) {
    const TariffMessage& before = messages.shown[at - 1];
    if (before.file_index < message.file_index ||
        (before.file_index == message.file_index &&
         before.line <= message.line)) {
      break;
    }
    --at;
  }
  if (at >= TariffMessages::kShown) return;
  std::size_t last = static_cast<std::size_t>(messages.shown_count);
  if (last == TariffMessages::kShown) {
    --last;
  } else {
    ++messages.shown_count;
  }
  for (std::size_t i = last; i > at; --i) {
    messages.shown[i] = messages.shown[i - 1];
  }
  messages.shown[at] = message;
}

void write_tariff_messages(const TariffMessages& messages, const Output& out) {
  for (std::int32_t i = 0; i < messages.shown_count; ++i) {
    const TariffMessage& m = messages.shown[static_cast<std::size_t>(i)];
    char place[32];
    if (!m.file.empty()) write_bytes(out, m.file.data(), m.file.size());
    int n = std::snprintf(place, sizeof place, ":%d:%d: ", m.line, m.column);
    write_bytes(out, place, static_cast<std::size_t>(n));
    write_text(out, m.text.data());
    if (!m.other_file.empty()) {
      write_bytes(out, m.other_file.data(), m.other_file.size());
      n = std::snprintf(place, sizeof place, ":%d", m.other_line);
      write_bytes(out, place, static_cast<std::size_t>(n));
    }
    write_bytes(out, "\n", 1);
  }
  const std::int64_t rest = messages.count - messages.shown_count;
  if (rest == 1) {
    write_text(out, "... und 1 weiterer Fehler\n");
  } else if (rest > 1) {
    print(out, "... und %lld weitere Fehler\n", static_cast<long long>(rest));
  }
}

}  // namespace kalvor
