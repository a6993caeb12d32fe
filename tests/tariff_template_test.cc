// --tariff-template end to end: the template written to a file as the
// README shows it and priced by, and the option standing alone.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_util.h"

namespace {

using kalvor_test::at;
using kalvor_test::hex_dump;
using kalvor_test::RunResult;
using kalvor_test::TempDir;

// `text` with the prefix of its carrier line replaced by `prefix`.
std::string with_prefix(std::string text, const std::string& prefix) {
  const std::size_t line = text.find("\ncarrier ");
  if (line == std::string::npos) return "(no carrier line)";
  const std::size_t id = line + std::string("\ncarrier ").size();
  const std::size_t at = text.find(' ', id) + 1;
  return text.replace(at, text.find(' ', at) - at, prefix);
}

// The first `count` lines of `text`.
std::string first_lines(const std::string& text, int count) {
  std::size_t end = 0;
  for (int i = 0; i < count && end != std::string::npos; ++i) {
    end = text.find('\n', end == 0 ? 0 : end + 1);
  }
  return text.substr(0, end == std::string::npos ? end : end + 1);
}

// kalvor --tariff-template > meine.tarif, then --tariff meine.tarif: a call
// through the carrier's prefix by its prices, 3 minutes at 0.09 on a
// working day, and the same number without it by Telekom's.
TEST(TariffTemplate, WrittenToAFileItPrices) {
  const std::string berlin = "030 1234567";
  for (const std::string prefix : {"", "01013"}) {
    TempDir dir;
    const RunResult written = kalvor_test::run_shell(
        dir.path(), kalvor_test::kalvor_command({"--tariff-template"}) +
                        " > meine.tarif");
    ASSERT_EQ(written.exit_code, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(written.err, "");
    std::string text = dir.read("meine.tarif");
    ASSERT_EQ(text.rfind("kalvor-tarif 1\n", 0), 0u) << text;
    std::string dialled = "01099";
    if (!prefix.empty()) {
      text = with_prefix(text, prefix);
      dir.write("meine.tarif", text);
      dialled = prefix;
    }
    kalvor_test::write_dialect_run(
        dir, "TELIX", "#ZONE1\n0711\n",
        {{"Berlin Neu", dialled + " " + berlin}, {"Berlin", berlin}},
        {{"99-12-15", "10:00:00", "10:03:00", "Berlin Neu"},
         {"99-12-15", "10:00:00", "10:03:00", "Berlin"}});
    const RunResult priced = kalvor_test::run_kalvor(
        dir.path(), {"--tariff", "meine.tarif", "/l"}, at("1999-12-16 12:00:00"));
    EXPECT_EQ(priced.exit_code, 0) << prefix << "\n" << priced.err;
    // The call without the prefix at Telekom's prices of January 1999.
    EXPECT_EQ(priced.err, kalvor_test::january_1999_hint("1 Verbindung", false))
        << prefix;
    EXPECT_EQ(first_lines(priced.out, 2),
              "Berlin Neu                15.12  10.00-10.03  Z:2  G:   0 = DM"
              "   0.27\n"
              "Berlin                    15.12  10.00-10.03  Z:2  G:  10 = DM"
              "   1.20\n")
        << prefix << "\n"
        << hex_dump(priced.out);
  }
}

// --help and --version come first, then the options that exclude each
// other; then the template stands alone, whatever else is given, and reads
// no file.
TEST(TariffTemplate, StandsAlone) {
  TempDir empty;
  const RunResult help = kalvor_test::run_kalvor(empty.path(), {"--help"});
  ASSERT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("  --tariff-template    "), std::string::npos);
  const RunResult alone =
      kalvor_test::run_kalvor(empty.path(), {"--tariff-template"});
  ASSERT_EQ(alone.exit_code, 0);
  EXPECT_EQ(alone.err, "");
  EXPECT_EQ(alone.out.rfind("kalvor-tarif 1\n", 0), 0u) << alone.out;

  const auto excluding = [](const std::string& other) {
    return "Die Optionen --tariff-template und " + other +
           " schlie\xC3\x9F" "en einander aus\n";
  };
  const struct {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int code;
  } cases[] = {
      {{"--tariff-template", "--help"}, help.out, "", 0},
      {{"/l", "--tariff-template", "/?"}, help.out, "", 0},
      {{"--tariff-template", "--version"},
       "kalvor " KALVOR_VERSION "\n",
       "",
       0},
      {{"--tariff-template", "--tariff-template"}, alone.out, "", 0},
      {{"--tariff-template", "--summary", "--csv"},
       "",
       "Die Optionen --csv und --summary schlie\xC3\x9F"
       "en einander aus\n",
       1},
      {{"--html", "--tariff-template", "--csv"},
       "",
       "Die Optionen --csv und --html schlie\xC3\x9F"
       "en einander aus\n",
       1},
      {{"--tariff-template", "/l"}, "", excluding("/l"), 1},
      {{"--tariff-template", "--utf8", "/l"}, "", excluding("--utf8"), 1},
      {{"--tariff-template", "--csv"}, "", excluding("--csv"), 1},
      {{"--tariff-template", "--show-tariff"},
       "",
       excluding("--show-tariff"),
       1},
      {{"--tariff-template", "--tariff"}, "", excluding("--tariff"), 1},
      {{"--tariff-template", "--tariff=x.tarif"},
       "",
       excluding("--tariff=x.tarif"),
       1},
      {{"--tariff-template", "--", "x.use"}, "", excluding("--"), 1},
      {{"M\xC3\xBCll.use", "--tariff-template"},
       "",
       excluding("M\xC3\xBCll.use"),
       1},
      // An unknown option is named before the template's message.
      {{"--tariff-template", "--tariff-templat"},
       "",
       "Unbekannte Option '--tariff-templat', gemeint '--tariff-template'?\n",
       1},
      // After "--" a name; after "--tariff" an option, as it begins with "--".
      {{"--", "--tariff-template"},
       "Error opening 'kalvor.cfg'\nEXIT!\n",
       kalvor_test::configuration_hint(),
       255},
      {{"--tariff", "--tariff-template"}, "", excluding("--tariff"), 1},
  };
  for (const auto& c : cases) {
    const RunResult result = kalvor_test::run_kalvor(empty.path(), c.args);
    const std::string label = kalvor_test::kalvor_command(c.args);
    EXPECT_EQ(result.out, c.out) << label << "\n" << hex_dump(result.out);
    EXPECT_EQ(result.err, c.err) << label << "\n" << hex_dump(result.err);
    EXPECT_EQ(result.exit_code, c.code) << label;
  }
}

}  // namespace
