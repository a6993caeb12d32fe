// The usage-log scanner in all three dialects on any log, through pricing,
// counting and the per-call line. The first byte picks the dialect and the
// switches.
#include <cstring>

#include "fuzz_input.h"
#include "logscan/usage_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace kalvor;
  if (size == 0) return 0;
  static constexpr TerminalKind kKinds[] = {
      TerminalKind::TELIX, TerminalKind::TELIXDEUTSCH, TerminalKind::TELEMATE,
      TerminalKind::TELIX};
  const TerminalKind kind = kKinds[data[0] & 3];
  ScanSwitches switches;
  switches.list = (data[0] & 4) != 0 ? 1 : 0;
  switches.quiet = (data[0] & 8) != 0 ? 1 : 0;

  PhoneDirectory directory;
  const struct {
    const char* name;
    std::int16_t zone;
  } stations[] = {{"Mailbox Nord", 1},
                  {"Box", 0},
                  {"Fern", 2},
                  {"A", 1},
                  {"Lang Lang Lang Lang Lang Lang1", 2}};
  for (const auto& s : stations) {
    DirectoryEntry& entry = directory.entries[directory.count++];
    std::strncpy(entry.name.data(), s.name, entry.name.size() - 1);
    entry.zone = s.zone;
  }
  index_directory(directory);

  UnitStatistics stats;
  reset_statistics(stats, 800000000);  // a fixed day in 1995
  if ((data[0] & 16) != 0) set_date_range(stats, {1, 1, 1990}, {31, 12, 2030});
  static std::FILE* const sink = std::fopen("/dev/null", "w");
  Stream log;
  kalvor_fuzz::open_input(log, data + 1, size - 1, "rt");
  scan_usage_log(log, kind, switches, directory, stats, sink);

  FUZZ_CHECK(!log.is_open());
  FUZZ_CHECK(stats.last_call_units >= -32768 && stats.last_call_units <= 32767);
  if (stats.range_active == 0) FUZZ_CHECK(stats.range_units == 0);
  if ((data[0] & 16) == 0) FUZZ_CHECK(stats.range_active == 0);
  return 0;
}
