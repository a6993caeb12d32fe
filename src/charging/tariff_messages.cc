// The messages of the tariff files, kept in file and line order and written.
#include "charging/tariff_messages.h"

#include <algorithm>
#include <cstdio>

#include "common/text.h"

namespace kalvor {

namespace {

constexpr int as_distance(std::size_t n) { return static_cast<int>(n); }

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

int edit_distance(std::string_view a, std::string_view b) {
  const int gap = as_distance(a.size()) - as_distance(b.size());
  if (a.size() > kMaxEditedWord || b.size() > kMaxEditedWord) {
    return std::max(gap < 0 ? -gap : gap, 3);
  }
  // d[i][j]: the edits that make the first i bytes of a into the first j of b.
  std::array<std::array<int, kMaxEditedWord + 1>, kMaxEditedWord + 1> d{};
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = as_distance(i);
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = as_distance(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const char x = ascii_lower(a[i - 1]);
      const char y = ascii_lower(b[j - 1]);
      int best = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                           d[i - 1][j - 1] + (x == y ? 0 : 1)});
      if (i > 1 && j > 1 && x == ascii_lower(b[j - 2]) &&
          ascii_lower(a[i - 2]) == y) {
        best = std::min(best, d[i - 2][j - 2] + 1);
      }
      d[i][j] = best;
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace kalvor
