// Temporary folders, files held open, the local zone and the logs and
// directories of the tests.
#include "test_util.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "common/file_access.h"

namespace kalvor_test {
namespace {
// Reachable and runnable by an unprivileged user too.
constexpr std::filesystem::perms kOpenToAll =
    std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
    std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
    std::filesystem::perms::others_exec;
}  // namespace

// Binary mode keeps "\r\n" and the bytes above 0x7F as they stand in the file. A file that can't
// be opened gives the empty string, just as an empty file does, so a caller can't tell the two
// apart.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Draws random names until one is new, at most 100 times, then aborts.
TempDir::TempDir() {
  std::error_code error;
  const std::filesystem::path base =
      std::filesystem::temp_directory_path(error);
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path path =
        base / ("kalvor-test-" + std::to_string(random() % 1000000000));
    // False both for a name already taken and for a failure, so the folder of another test running
    // at the same time is not adopted.
    if (std::filesystem::create_directory(path, error)) {
      path_ = path.generic_string();
      // Set separately because the umask may have narrowed the mode at creation; a program run
      // under another user id must still be able to enter.
      std::filesystem::permissions(path, kOpenToAll, error);
      return;
    }
  }
  std::abort();
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken rights away from the folder, and without them its entries could not be
  // removed. Both calls take an error code, since a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& content) const {
  std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
  out << content;
}

std::string TempDir::read(const std::string& name) const {
  return file_text(path(name));
}

std::string example(const std::string& name) {
  return std::string(EXAMPLES_DIR) + "/" + name;
}

// Makes one word of a POSIX shell. Nothing is special between single quotes but the quote itself,
// which closes the string, follows escaped and opens it again: it's becomes 'it'\''s'. An empty
// word becomes '' and so remains an argument.
std::string quoted(const std::string& word) {
  std::string text = "'";
  for (char c : word) {
    text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return text + "'";
}

const ProgramUnderTest& program_under_test() {
  // Evaluated on the first call and kept; a later change of the environment has no effect.
  static const ProgramUnderTest program = [] {
    const char* setting = std::getenv("KALVOR_UNDER_TEST");
    if (setting == nullptr || *setting == '\0') {
      return ProgramUnderTest{Platform::kLinux, KALVOR_BINARY};
    }
    const std::string text = setting;
    // Only the first colon divides, so "windows:C:/kalvor.exe" leaves the path "C:/kalvor.exe"
    // whole.
    const std::size_t colon = text.find(':');
    const std::string platform = text.substr(0, colon);
    const struct {
      const char* name;
      Platform platform;
    } kPlatforms[] = {{"linux", Platform::kLinux},
                      {"wasm", Platform::kWasm},
                      {"windows", Platform::kWindows}};
    for (const auto& known : kPlatforms) {
      // Without a colon, substr(0, npos) is the whole text and could equal a platform's name,
      // hence the separate test.
      if (colon != std::string::npos && platform == known.name) {
        return ProgramUnderTest{known.platform, text.substr(colon + 1)};
      }
    }
    std::fprintf(stderr, "KALVOR_UNDER_TEST: not PLATFORM:PATH: %s\n", setting);
    std::abort();
  }();
  return program;
}

// Copies the program, and for wasm and Windows the file its launcher runs, into a folder whose
// parent must exist. Returns the path of the copied launcher. The filesystem calls throw on
// failure, as does copying over a file that is already there.
std::string copy_program_under_test(const std::string& folder) {
  namespace fs = std::filesystem;
  const ProgramUnderTest& program = program_under_test();
  // What a launcher runs: the file beside it.
  const struct {
    Platform platform;
    const char* name;
  } kLaunched[] = {{Platform::kWasm, "kalvor.js"},
                   {Platform::kWindows, "kalvor.exe"}};
  const fs::path launcher = program.path;
  std::vector<fs::path> files = {launcher};
  for (const auto& launched : kLaunched) {
    if (program.platform == launched.platform) {
      files.push_back(launcher.parent_path() / launched.name);
    }
  }
  fs::create_directory(folder);
  fs::permissions(folder, kOpenToAll);
  for (const fs::path& file : files) {
    const fs::path copy = fs::path(folder) / file.filename();
    fs::copy_file(file, copy);
    fs::permissions(copy, kOpenToAll);
  }
  return (fs::path(folder) / launcher.filename()).generic_string();
}

// Three lines for each call. The German and English phrases are padded to equal widths, so what
// follows them starts in the same column. The elapsed time is 00:30:00 whatever the call's start
// and end.
std::string telix_log(const std::vector<Call>& calls, bool german) {
  std::string log;
  for (const Call& c : calls) {
    const std::string stamp = std::string(c.date) + "  ";
    log += stamp + c.start +
           (german ? "  Verbunden mit    " : "  Connected with   ") +
           c.station + "\r\n";
    log += stamp + c.start + "  CONNECT 14400\r\n";
    log += stamp + c.end +
           (german ? "  Vergangene          " : "  Elapsed             ") +
           "00:30:00\r\n";
  }
  return log;
}

std::string telemate_log(const std::vector<Call>& calls) {
  std::string log;
  for (const Call& c : calls) {
    // Moves the first pair of digits to the end: "95-05-13" becomes "05-13-95".
    const std::string date = std::string(c.date).substr(3, 2) + "-" +
                             std::string(c.date).substr(6, 2) + "-" +
                             std::string(c.date).substr(0, 2);
    log += std::string(c.start) + " " + date + "  Online\r\n";
    log += std::string(c.start) + " " + date + "  Connect to " + c.station +
           "\r\n";
    log += std::string(c.end) + " " + date + "  Offline\r\n";
  }
  return log;
}

// Any dialect other than TELEMATE gets the files of Telix, and only TELIXDEUTSCH the German log.
// The zones follow the dialect's line unchanged, so they bring their own line ends.
void write_dialect_run(const TempDir& dir, const std::string& dialect,
                       const std::string& zones,
                       const std::vector<fonwrite::Station>& stations,
                       const std::vector<Call>& calls) {
  const bool telemate = dialect == "TELEMATE";
  dir.write("kalvor.cfg", "#TERMPROG\n" + dialect + "\n" + zones);
  dir.write(telemate ? "tm.fon" : "telix.fon",
            fonwrite::encode(telemate ? fonwrite::Format::kTelemate
                                      : fonwrite::Format::kTelix,
                             stations));
  dir.write(telemate ? "tm.use" : "telix.use",
            telemate ? telemate_log(calls)
                     : telix_log(calls, dialect == "TELIXDEUTSCH"));
}

// The thread starts in the initializer list and uses the mutex, the condition and both flags at
// once, so these must be declared before holder_.
HeldFile::HeldFile(const std::string& path, Share share, int milliseconds)
    : holder_([this, path, share, milliseconds] {
        kalvor::Stream stream;
        const bool opened =
            stream.open(path.c_str(), share == kWhole ? "r+" : "rt") ==
            kalvor::OpenResult::kOpened;
        std::unique_lock<std::mutex> lock(mutex_);
        // Set even when opening failed; otherwise the constructor would wait forever.
        opened_ = true;
        changed_.notify_all();
        if (!opened) return;
        // Waiting gives up the mutex, which lets the constructor go on and the destructor set its
        // flag. The stream lives until the release or the time limit, whichever comes first.
        changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                          [this] { return released_; });
      }) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return opened_; });
}

HeldFile::~HeldFile() {
  {
    // The lock must end before join(): the holder needs the mutex again to leave its wait.
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
  holder_.join();
}

LocalZone::LocalZone(const char* zone) {
#if !defined(_WIN32)
  if (const char* tz = std::getenv("TZ")) {
    // Copied before setenv, which may invalidate the pointer from getenv. had_ keeps a TZ that was
    // empty apart from one that was not set.
    saved_ = tz;
    had_ = true;
  }
  setenv("TZ", zone, 1);
  tzset();
#else
  (void)zone;
#endif
}

LocalZone::~LocalZone() {
#if !defined(_WIN32)
  if (had_) {
    setenv("TZ", saved_.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
#endif
}

std::string lines(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& line : list) text += line + "\n";
  return text;
}

// Needs at least twelve months, as the index is not checked.
std::string report(const std::vector<std::string>& months,
                   const std::vector<std::string>& rest) {
  static const char* const kNames[] = {
      "Januar", "Februar", "M\x84rz",   "April",   "Mai",      "Juni",
      "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  std::string text = "\n";
  for (int i = 0; i < 12; ++i) {
    std::string name = kNames[i];
    // Counts bytes of code page 437, where the umlaut of March is one: 4 bytes and 6 blanks. With
    // the 13 characters before it, each value starts after 23, as in the totals of empty_report.
    name.resize(10, ' ');
    text += "Einheiten im " + name + months[i] + "\n";
  }
  return text + "\n" + lines(rest);
}

std::string configuration_hint() {
  return std::string(
             "Hinweis: kalvor.cfg nennt das Terminalprogramm und die "
             "Vorwahlen der Zonen; ") +
         (runs_on(Platform::kWindows) ? "siehe LIESMICH und beispiele\\telix"
                                      : "siehe man kalvor, FILES") +
         "\n";
}

std::string empty_report() {
  return report(
      std::vector<std::string>(12, kZero),
      {"Einheiten total        " + kZero, "", "Einheiten gestern      " + kZero,
       "Einheiten heute        " + kZero, "Einheiten last call    " + kZero, "",
       "Einheiten d. Monat     " + kZero});
}

// The calls come as a finished phrase, number and noun, so the caller chooses singular or plural.
std::string report_tariff_hint(const std::string& calls) {
  return "Hinweis: " + calls +
         " ab 1996 nach dem Tarif bis 1995 berechnet (23 Pfennig je Einheit); "
         "--dated rechnet jede nach dem Tarif ihres Tages\n";
}

std::string january_1999_hint(const std::string& calls, bool utf8) {
  return "Hinweis: " + calls +
         " ab 01.04.1999 nach den Preisen von Januar 1999 berechnet; sp" +
         (utf8 ? "\xC3\xA4" : "\x84") + "tere Preise mit --tariff DATEI\n";
}

std::string hex_dump(const std::string& bytes) {
  std::string dump;
  char text[24];
  for (std::size_t line = 0; line < bytes.size(); line += 16) {
    std::snprintf(text, sizeof text, "%06zx ", line);
    dump += text;
    std::string shown;
    for (std::size_t i = line; i < line + 16 && i < bytes.size(); ++i) {
      // Unsigned, since a negative char would be widened and print as ffffff84 instead of 84.
      const auto c = static_cast<unsigned char>(bytes[i]);
      std::snprintf(text, sizeof text, " %02x", c);
      dump += text;
      shown += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
    }
    // Fills a short last line: 3 bytes leave 3 * 13 = 39 blanks, so the text column stays aligned.
    dump += std::string(3 * (16 - shown.size()), ' ') + "  " + shown + "\n";
  }
  return dump;
}

}  // namespace kalvor_test
