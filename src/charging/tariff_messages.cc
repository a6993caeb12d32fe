// The messages of the tariff files, kept in file and line order and written.
#include "charging/tariff_messages.h"

#include <algorithm>
#include <cstdio>

#include "common/text.h"

namespace kalvor {

namespace {

using Kept = std::array<TariffMessage, TariffMessages::kShown>;

// The end checks of a block are made after the lines in it, so a message
// may come for a line before the last one kept.
void keep(Kept& shown, std::int32_t& shown_count, std::int64_t& count,
          const TariffMessage& message) {
  ++count;
  auto at = static_cast<std::size_t>(shown_count);
  while (at > 0) {
    const TariffMessage& before = shown[at - 1];
    if (before.file_index < message.file_index ||
        (before.file_index == message.file_index &&
         before.line <= message.line)) {
      break;
    }
    --at;
  }
  if (at >= TariffMessages::kShown) return;
  std::size_t last = static_cast<std::size_t>(shown_count);
  if (last == TariffMessages::kShown) {
    --last;
  } else {
    ++shown_count;
  }
  for (std::size_t i = last; i > at; --i) shown[i] = shown[i - 1];
  shown[at] = message;
}

// The kept messages of `count`, then "... und 1 ONE" or "... und N MANY" for
// the ones not kept.
void write_kept(const Kept& shown, std::int32_t shown_count,
                std::int64_t count, const char* one, const char* many,
                const Output& out) {
  for (std::int32_t i = 0; i < shown_count; ++i) {
    const TariffMessage& m = shown[static_cast<std::size_t>(i)];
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
    write_text(out, m.note);
    write_bytes(out, "\n", 1);
  }
  const std::int64_t rest = count - shown_count;
  if (rest == 1) {
    print(out, "... und 1 %s\n", one);
  } else if (rest > 1) {
    print(out, "... und %lld %s\n", static_cast<long long>(rest), many);
  }
}

}  // namespace

void keep_message(TariffMessages& messages, const TariffMessage& message) {
  keep(messages.shown, messages.shown_count, messages.count, message);
}

void keep_warning(TariffMessages& messages, const TariffMessage& message) {
  keep(messages.warnings, messages.warnings_shown, messages.warning_count,
       message);
}

void write_tariff_messages(const TariffMessages& messages, const Output& out) {
  if (messages.count > 0) {
    write_kept(messages.shown, messages.shown_count, messages.count,
               "weiterer Fehler", "weitere Fehler", out);
  } else {
    write_kept(messages.warnings, messages.warnings_shown,
               messages.warning_count, "weitere Warnung", "weitere Warnungen",
               out);
  }
}

}  // namespace kalvor
