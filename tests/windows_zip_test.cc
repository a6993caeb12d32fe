// The ZIP for Windows as a user unpacks it: what it holds, texts with the
// line ends and the encoding that Windows' editors read, and an example that
// shows its report from its own folder in wine's cmd.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_util.h"

namespace {

using kalvor_test::TempDir;

const char* const kBom = "\xEF\xBB\xBF";

// The ZIP that KALVOR_ZIP names, unpacked into `dir`: the folder it holds.
// Empty when there is none to unpack.
std::string unpack(const TempDir& dir) {
  const char* zip = std::getenv("KALVOR_ZIP");
  if (zip == nullptr || *zip == '\0') return "";
  const kalvor_test::RunResult unzipped = kalvor_test::run_shell(
      dir.path(), "unzip -q " + kalvor_test::quoted(zip));
  EXPECT_EQ(unzipped.exit_code, 0) << unzipped.err;
  std::vector<std::string> top;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    top.push_back(entry.path().generic_string());
  }
  EXPECT_EQ(top.size(), 1u) << "the ZIP holds one folder";
  return top.size() == 1 ? top[0] : "";
}

#define UNPACK_OR_SKIP(dir, root)                                    \
  const std::string root = unpack(dir);                              \
  if (root.empty() && !HasFailure())                                 \
    GTEST_SKIP() << "KALVOR_ZIP names no ZIP (the windows preset's " \
                    "Zip.AsAUserUnpacksIt does)";                    \
  ASSERT_FALSE(root.empty())

bool has_page() {
  const char* page = std::getenv("KALVOR_ZIP_HAS_PAGE");
  return page != nullptr && std::string(page) == "ON";
}

// The first fault of `text`'s line ends, or "" when every line ends with
// CR LF.
std::string line_end_fault(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool lf = text[i] == '\n';
    if (lf && (i == 0 || text[i - 1] != '\r')) {
      return "a line feed without carriage return at " + std::to_string(i);
    }
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
      return "a carriage return without line feed at " + std::to_string(i);
    }
  }
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) {
    return "no line end at the end";
  }
  return "";
}

TEST(WindowsZip, HoldsTheProgramItsTextsTheExamplesAndThePage) {
  TempDir dir;
  UNPACK_OR_SKIP(dir, root);
  std::set<std::string> files;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) {
      files.insert(
          std::filesystem::relative(entry.path(), root).generic_string());
    }
  }
  std::set<std::string> expected = {
      "kalvor.exe",
      "LIESMICH.txt",
      "kalvor.txt",
      "LICENSE",
      "CHANGELOG.txt",
      "beispiele/telix/kalvor.cfg",
      "beispiele/telix/telix.fon",
      "beispiele/telix/telix.use",
      "beispiele/telixdeutsch/kalvor.cfg",
      "beispiele/telixdeutsch/telix.fon",
      "beispiele/telixdeutsch/telix.use",
      "beispiele/telemate/kalvor.cfg",
      "beispiele/telemate/tm.fon",
      "beispiele/telemate/tm.use",
      "beispiele/tarif/kalvor.cfg",
      "beispiele/tarif/telix.fon",
      "beispiele/tarif/telix.use",
      "beispiele/tarif/firsttel.tarif",
      "beispiele/tarif/euro-2002.tarif",
  };
  if (has_page()) expected.insert("kalvor-web.html");
  EXPECT_EQ(files, expected);
  if (has_page()) {
    EXPECT_NE(kalvor_test::file_text(root + "/kalvor-web.html")
                  .find("<h1>kalvor " KALVOR_VERSION "</h1>"),
              std::string::npos)
        << "the page of this version";
  }
}

// Notepad and PowerShell's Get-Content read UTF-8 by its byte order mark
// and lines by CR LF; kalvor reads the examples' kalvor.cfg and tariff files
// either way, but a tariff file may not begin with a byte order mark.
TEST(WindowsZip, TextsHaveTheLineEndsOfWindows) {
  TempDir dir;
  UNPACK_OR_SKIP(dir, root);
  const struct {
    const char* name;
    bool bom;
  } texts[] = {
      {"LIESMICH.txt", true},
      {"kalvor.txt", true},
      {"LICENSE", true},
      {"CHANGELOG.txt", true},
      {"beispiele/telix/kalvor.cfg", false},
      {"beispiele/telixdeutsch/kalvor.cfg", false},
      {"beispiele/telemate/kalvor.cfg", false},
      {"beispiele/tarif/kalvor.cfg", false},
      {"beispiele/tarif/firsttel.tarif", false},
      {"beispiele/tarif/euro-2002.tarif", false},
  };
  for (const auto& t : texts) {
    const std::string text = kalvor_test::file_text(root + "/" + t.name);
    EXPECT_EQ(text.rfind(kBom, 0) == 0, t.bom) << t.name;
    EXPECT_EQ(line_end_fault(text), "") << t.name;
  }
}

// The LIESMICH names everything the ZIP holds and its version; the manual's
// text gives the commands of cmd where those of a Linux shell differ.
TEST(WindowsZip, TheTextsSpeakToAUserOfWindows) {
  TempDir dir;
  UNPACK_OR_SKIP(dir, root);
  const std::string readme = kalvor_test::file_text(root + "/LIESMICH.txt");
  std::vector<std::string> named = {
      "kalvor " KALVOR_VERSION,
      "kalvor.txt",
      "LICENSE",
      "CHANGELOG.txt",
      "beispiele\\telix",
      "beispiele\\telixdeutsch",
      "beispiele\\telemate",
      "beispiele\\tarif",
      "kalvor-web.html",
      "kalvor --tariff meine.tarif /l",
      "--euro"};
  for (const std::string& name : named) {
    EXPECT_NE(readme.find(name), std::string::npos) << name;
  }
  // The section for those who write tariff files: it starts from the
  // template, written by cmd also in PowerShell, and says how Notepad keeps
  // the name and which encodings serve.
  const std::size_t tariffs = readme.find("\r\nEigene Tarife\r\n");
  ASSERT_NE(tariffs, std::string::npos);
  for (const char* said :
       {"kalvor --tariff-template > meine.tarif",
        "cmd /c \"kalvor --tariff-template > meine.tarif\"",
        "PowerShell 5.1", "Dateityp: Alle Dateien", "meine.tarif.txt",
        "UTF-8", "\"ANSI\"", "Datei in UTF-16",
        "Kein Tarif f\xC3\xBCr", "Nicht berechnet", "Warnung:",
        "kalvor-tarif 1", "carrier", "period", "holidays", "table",
        "minutes", "units", "fee", "count", "band", "EUR"}) {
    EXPECT_NE(readme.find(said, tariffs), std::string::npos) << said;
  }
  const std::string manual = kalvor_test::file_text(root + "/kalvor.txt");
  EXPECT_NE(manual.find("C:\\TELIX\\TELIX.USE"), std::string::npos);
  for (const char* linux_only : {"zcat", "<(", "/mnt/", "iconv", "\\\r\n"}) {
    EXPECT_EQ(manual.find(linux_only), std::string::npos) << linux_only;
  }
  // No word broken over two lines, which the search of an editor misses.
  EXPECT_EQ(manual.find("\xE2\x80\x90\r\n"), std::string::npos);
}

// `command` in wine's cmd, in the folder `dir`.
kalvor_test::RunResult run_in_cmd(const std::string& dir,
                                  const std::string& command,
                                  const kalvor_test::RunOptions& options = {}) {
  return kalvor_test::run_shell(
      dir,
      "WINEDEBUG=-all setarch -R wine cmd /c " + kalvor_test::quoted(command),
      options);
}

// As the LIESMICH says: cd beispiele\telix, then ..\..\kalvor /l, in cmd;
// in beispiele\tarif with the tariff files, which the ZIP holds with CR LF
// and the build with LF.
TEST(WindowsZip, AnExampleShowsItsReportInItsFolder) {
  TempDir dir;
  UNPACK_OR_SKIP(dir, root);
  const struct {
    const char* example;
    std::vector<std::string> args;
    const char* today;
    const char* seen;  // a sign that the report priced calls
  } runs[] = {
      {"telix", {"/l"}, "1995-05-13 12:00:00", "Einheiten total"},
      {"tarif",
       {"--tariff", "firsttel.tarif", "/l"},
       "2002-01-08 12:00:00",
       "G:   0 = DM   0.42"},
      {"tarif",
       {"--tariff", "firsttel.tarif", "--tariff", "euro-2002.tarif", "--euro",
        "/l"},
       "2002-01-08 12:00:00",
       "G:   3 = EUR   0.18"},
  };
  for (const auto& run : runs) {
    std::string command = std::string("cd beispiele\\") + run.example +
                          " && ..\\..\\kalvor";
    for (const std::string& arg : run.args) command += " " + arg;
    const kalvor_test::RunOptions today = kalvor_test::at(run.today);
    const kalvor_test::RunResult in_cmd = run_in_cmd(root, command, today);
    const kalvor_test::RunResult built = kalvor_test::run_kalvor(
        kalvor_test::example(run.example), run.args, today);
    EXPECT_EQ(in_cmd.out, built.out)
        << command << "\n" << kalvor_test::hex_dump(in_cmd.out);
    EXPECT_EQ(in_cmd.err, built.err) << command;
    EXPECT_EQ(in_cmd.exit_code, 0) << command << "\n" << in_cmd.err;
    EXPECT_NE(built.out.find(run.seen), std::string::npos)
        << command << "\n" << built.out;
  }
}

// As the LIESMICH says: kalvor --show-tariff > meine.tarif in cmd writes the
// built-in text byte for byte, with its LF and nothing added, and a file
// that --tariff reads back with no fault but that everything in it is
// already built in, each at its own line.
TEST(WindowsZip, TheBuiltInTariffsRedirectedInCmdReadBack) {
  TempDir dir;
  UNPACK_OR_SKIP(dir, root);
  const kalvor_test::RunResult shown =
      kalvor_test::run_kalvor(dir.path(), {"--show-tariff"});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  ASSERT_EQ(shown.out.rfind("kalvor-tarif 1\n", 0), 0u) << shown.out;
  EXPECT_EQ(shown.out.find('\r'), std::string::npos);

  const kalvor_test::RunResult written =
      run_in_cmd(root, "kalvor --show-tariff > meine.tarif");
  EXPECT_EQ(written.exit_code, 0) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(written.err, "");
  const std::string file = kalvor_test::file_text(root + "/meine.tarif");
  EXPECT_EQ(file, shown.out) << kalvor_test::hex_dump(file);

  const kalvor_test::RunResult read =
      run_in_cmd(root, "kalvor --tariff meine.tarif /l");
  EXPECT_EQ(read.exit_code, 1);
  EXPECT_EQ(read.out, "");
  // Every line of the messages names a line of the file and the same line
  // of the built-in text: meine.tarif:N:COLUMN: ... schon in eingebaut:N.
  std::vector<std::string> faults;
  for (std::size_t at = 0; at < read.err.size();) {
    const std::size_t end = read.err.find('\n', at);
    faults.push_back(read.err.substr(at, end - at));
    at = end == std::string::npos ? read.err.size() : end + 1;
  }
  EXPECT_FALSE(faults.empty());
  int periods = 0;
  for (const std::string& fault : faults) {
    const std::string prefix = "meine.tarif:";
    const std::string mark = " schon in eingebaut:";
    const std::size_t line_end = fault.find(':', prefix.size());
    const std::size_t marked = fault.find(mark);
    ASSERT_EQ(fault.rfind(prefix, 0), 0u) << fault;
    ASSERT_NE(line_end, std::string::npos) << fault;
    ASSERT_NE(marked, std::string::npos) << fault;
    // The line's number, and any note after it.
    const std::string after = fault.substr(marked + mark.size());
    EXPECT_EQ(after.substr(0, after.find(' ')),
              fault.substr(prefix.size(), line_end - prefix.size()))
        << fault;
    if (fault.find(": Periode telekom ") != std::string::npos) ++periods;
  }
  EXPECT_GT(periods, 0) << read.err;
}

// As the LIESMICH says: cmd /c "kalvor --tariff-template > meine.tarif",
// also from PowerShell, writes the template byte for byte, and --tariff
// prices by it as it stands, in the tariff example's folder as on Linux.
TEST(WindowsZip, TheTemplateRedirectedInCmdPrices) {
  TempDir dir;
  UNPACK_OR_SKIP(dir, root);
  const kalvor_test::RunResult shown =
      kalvor_test::run_kalvor(dir.path(), {"--tariff-template"});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  ASSERT_EQ(shown.out.rfind("kalvor-tarif 1\n", 0), 0u) << shown.out;

  // cmd /c "COMMAND" in cmd, as PowerShell starts it: wine quotes the
  // argument with a blank in it.
  const std::string folder = root + "/beispiele/tarif";
  const kalvor_test::RunResult written = kalvor_test::run_shell(
      folder, "WINEDEBUG=-all setarch -R wine cmd /c cmd /c " +
                  kalvor_test::quoted(
                      "..\\..\\kalvor --tariff-template > meine.tarif"));
  EXPECT_EQ(written.exit_code, 0) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(written.err, "");
  const std::string file = kalvor_test::file_text(folder + "/meine.tarif");
  EXPECT_EQ(file, shown.out) << kalvor_test::hex_dump(file);

  const kalvor_test::RunOptions today = kalvor_test::at("2002-01-08 12:00:00");
  const kalvor_test::RunResult in_cmd =
      run_in_cmd(folder, "..\\..\\kalvor --tariff meine.tarif /l", today);
  TempDir linux_folder;
  for (const char* name : {"kalvor.cfg", "telix.fon", "telix.use"}) {
    linux_folder.write(name, kalvor_test::file_text(
                                 kalvor_test::example("tarif") + "/" + name));
  }
  linux_folder.write("meine.tarif", shown.out);
  const kalvor_test::RunResult built = kalvor_test::run_kalvor(
      linux_folder.path(), {"--tariff", "meine.tarif", "/l"}, today);
  EXPECT_EQ(built.exit_code, 0) << built.err;
  EXPECT_EQ(in_cmd.exit_code, 0) << in_cmd.err;
  EXPECT_EQ(in_cmd.out, built.out) << kalvor_test::hex_dump(in_cmd.out);
  EXPECT_EQ(in_cmd.err, built.err);
}

}  // namespace
