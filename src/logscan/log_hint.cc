// The hint for a log without a call: a tariff file, a file that no terminal
// program wrote, a log of another dialect, or a log of no call at all.
#include "logscan/log_hint.h"

#include <string_view>

#include "common/platform.h"
#include "common/text.h"
#include "config/zone_config.h"

namespace kalvor {
namespace {

constexpr std::string_view kTariffKeyword = "kalvor-tarif";

// A text read a character at a time: a byte each after the byte order mark
// of UTF-8 if it has one, or two bytes each in the order of a UTF-16 mark.
struct Characters {
  explicit Characters(std::string_view text_) : text(text_) {
    if (text.starts_with("\xEF\xBB\xBF")) {
      at = 3;
    } else if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
      at = 2;
      width = 2;
      big_endian = text[0] == '\xFE';
    }
  }

  bool done() const { return text.size() - at < width; }
  // The next character; done() must be false.
  unsigned next() {
    const auto byte = [this](std::size_t i) {
      return static_cast<unsigned>(static_cast<unsigned char>(text[at + i]));
    };
    const unsigned c = width == 1   ? byte(0)
                       : big_endian ? byte(0) << 8 | byte(1)
                                    : byte(1) << 8 | byte(0);
    at += width;
    return c;
  }

  std::string_view text;
  std::size_t at = 0;
  std::size_t width = 1;
  bool big_endian = false;
};

constexpr bool is_space(unsigned c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

bool opens_as_tariff_file(std::string_view text) {
  Characters characters(text);
  bool comment = false;
  while (!characters.done()) {
    const std::size_t begin = characters.at;
    const unsigned c = characters.next();
    if (c == '\n') comment = false;
    if (comment || is_space(c)) continue;
    if (c == ';') {
      comment = true;
      continue;
    }
    // The first statement: its first word.
    characters.at = begin;
    for (const char k : kTariffKeyword) {
      if (characters.done()) return false;
      const unsigned got = characters.next();
      if (got >= 0x80 || ascii_lower(static_cast<char>(got)) != k) {
        return false;
      }
    }
    if (characters.done()) return true;
    const unsigned after = characters.next();
    return is_space(after) || after == ';';
  }
  return false;
}

LogHint hint_for_log(std::string_view head, bool beyond_head,
                     const DialectFound& found) {
  if (found.call_opened || head.empty()) return LogHint::kNone;
  if (opens_as_tariff_file(head)) return LogHint::kTariffFile;
  if (head.find('\0') != std::string_view::npos ||
      (beyond_head && head.find('\n') == std::string_view::npos)) {
    return LogHint::kNoLog;
  }
  return found.other != TerminalKind::NONE ? LogHint::kOtherDialect
                                           : LogHint::kNoCall;
}

void write_log_hint(const Output& out, LogHint hint, const char* name,
                    TerminalKind kind, TerminalKind other) {
  const std::string_view shown =
      shown_name(name, out.encoding == Encoding::kUtf8);
  const auto text = [&out](std::string_view part) {
    write_bytes(out, part.data(), part.size());
  };
  switch (hint) {
    case LogHint::kNone:
      return;
    case LogHint::kTariffFile:
      text("Hinweis: '");
      text(shown);
      text("' ist eine Tarifdatei: --tariff ");
      text(shown);
      break;
    case LogHint::kNoLog:
      text("Hinweis: '");
      text(shown);
      text("' ist kein Protokoll eines Terminalprogramms");
      break;
    case LogHint::kOtherDialect:
      text("Hinweis: keine Verbindung in '");
      text(shown);
      text("' gefunden; das Protokoll sieht nach ");
      text(terminal_keyword(other));
      text(" aus (#TERMPROG in kalvor.cfg)");
      break;
    case LogHint::kNoCall:
      text("Hinweis: keine Verbindung in '");
      text(shown);
      text("' gefunden; passt #TERMPROG ");
      text(terminal_keyword(kind));
      text("?");
      break;
  }
  text("\n");
}

}  // namespace kalvor
