// --html end to end: every page is read by xmllint as XML, and the pages of
// the examples by a real browser, whose DOM carries the report's numbers and
// the sums of the same run's CSV in sqlite3, and whose picture shows the
// month bars in the ratio of their amounts.
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fon_writer.h"
#include "gtest/gtest.h"
#include "test_util.h"

namespace {

using kalvor_test::at;
using kalvor_test::example;
using kalvor_test::quoted;
using kalvor_test::run_shell;
using kalvor_test::RunOptions;
using kalvor_test::RunResult;
using kalvor_test::TempDir;

// The browser: KALVOR_CHROMIUM, or chromium on the PATH.
std::string browser() {
  if (const char* set = std::getenv("KALVOR_CHROMIUM")) return set;
  for (const char* name : {"chromium", "chromium-browser"}) {
    const RunResult found = run_shell("/", std::string("command -v ") + name);
    if (found.exit_code == 0) return found.out.substr(0, found.out.find('\n'));
  }
  return "";
}

// Skips the test where no browser is installed, but fails it in CI.
#define REQUIRE_BROWSER()                                        \
  do {                                                           \
    if (browser().empty()) {                                     \
      if (std::getenv("CI") != nullptr) FAIL() << "no chromium"; \
      GTEST_SKIP() << "no chromium on the PATH";                 \
    }                                                            \
  } while (0)

// Runs the browser headless on the file `page` with `args`, in a profile of
// its own; standard output goes to `out`.
RunResult run_browser(const TempDir& dir, const std::string& page,
                      std::vector<std::string> args, const std::string& out) {
  std::vector<std::string> flags = {"--headless",
                                    "--disable-gpu",
                                    "--disable-quic",
                                    "--no-first-run",
                                    "--disable-background-networking",
                                    "--disable-component-update",
                                    "--disable-sync",
                                    "--hide-scrollbars",
                                    "--user-data-dir=" + dir.path("profile")};
  // A user's browser keeps its sandbox; only root must do without it.
  if (geteuid() == 0) flags.push_back("--no-sandbox");
  flags.insert(flags.end(), args.begin(), args.end());
  flags.push_back("file://" + page);
  RunOptions options;
  options.stdout_path = out;
  return kalvor_test::run_program(browser(), dir.path(), flags, options);
}

// Whether xmllint reads `file` as well-formed XML; says why not.
::testing::AssertionResult well_formed(const std::string& file) {
  const RunResult lint = run_shell("/", "xmllint --noout " + quoted(file));
  if (lint.exit_code == 0 && lint.err.empty()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << file << ": " << lint.err;
}

// The text of every cell of the body of the table `id` in the DOM that the
// browser wrote to `dom`, a line each, as xmllint's HTML parser reads it.
std::vector<std::string> cells(const std::string& dom, const std::string& id) {
  const RunResult text =
      run_shell("/", "xmllint --html --xpath " +
                         quoted("//table[@id='" + id + "']/tbody/tr/*/text()") +
                         " " + quoted(dom) + " 2>/dev/null");
  std::vector<std::string> found;
  std::istringstream lines(text.out);
  for (std::string line; std::getline(lines, line);) found.push_back(line);
  return found;
}

std::string span(const std::string& dom, const std::string& id) {
  const RunResult text =
      run_shell("/", "xmllint --html --xpath " +
                         quoted("string(//span[@id='" + id + "'])") + " " +
                         quoted(dom) + " 2>/dev/null");
  return text.out.substr(0, text.out.rfind('\n'));
}

// "h:mm:ss" in seconds.
long long seconds_of(const std::string& length) {
  long long h = 0, m = 0, s = 0;
  char colon = 0;
  std::istringstream in(length);
  in >> h >> colon >> m >> colon >> s;
  return h * 3600 + m * 60 + s;
}

// The whole number that `text` begins with, or -1 where it begins with
// none: a page or a CSV cut short fails a comparison rather than throws.
long long number_of(std::string_view text) {
  long long value = -1;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// "69.23" in Pfennig.
long long pfennig_of(const std::string& amount) {
  const std::size_t point = amount.find('.');
  return number_of(amount.substr(0, point)) * 100 +
         number_of(amount.substr(point + 1));
}

// Tenths of a Pfennig rounded to the Pfennig, half away from zero.
long long rounded(long long tenths) {
  return tenths >= 0 ? (tenths + 5) / 10 : -((5 - tenths) / 10);
}

// The rows of a grouped query of the CSV in `dir`: key, calls, seconds,
// units and tenths of a Pfennig.
std::vector<std::vector<std::string>> grouped(const std::string& dir,
                                              const std::string& key,
                                              const std::string& order) {
  const RunResult result = run_shell(
      dir, "sqlite3 :memory: -cmd " + quoted(".import --csv calls.csv calls") +
               " " +
               quoted("SELECT " + key +
                      ", count(*), sum(seconds), sum(units), "
                      "sum(CAST(round(dm * 1000) AS INTEGER)) FROM calls "
                      "GROUP BY 1 ORDER BY " +
                      order));
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, '|');) {
      fields.push_back(field);
    }
    rows.push_back(fields);
  }
  return rows;
}

struct Example {
  const char* name;
  std::vector<std::string> args;
  const char* today;
};

const Example kExamples[] = {
    {"telix", {"/l"}, "1995-05-13 12:00:00"},
    {"telixdeutsch",
     {"/l", "--dated", "/d01.06.96-10.06.96"},
     "1996-06-06 12:00:00"},
    {"telemate", {"-l"}, "1995-12-01 20:00:00"},
};

// Writes the page of the run `e` in `folder` to `dir`/page.html, and its CSV
// to calls.csv.
void write_page_and_csv(const TempDir& dir, const std::string& folder,
                        const Example& e) {
  RunOptions options = at(e.today);
  options.stdout_path = dir.path("page.html");
  std::vector<std::string> args = e.args;
  args.push_back("--html");
  const RunResult page = kalvor_test::run_kalvor(folder, args, options);
  ASSERT_EQ(page.exit_code, 0) << e.name << page.err;
  options.stdout_path = dir.path("calls.csv");
  args.back() = "--csv";
  args.push_back("/i");
  ASSERT_EQ(kalvor_test::run_kalvor(folder, args, options).exit_code, 0);
}
void write_page_and_csv(const TempDir& dir, const Example& e) {
  write_page_and_csv(dir, example(e.name), e);
}

TEST(Html, TheBrowsersDomCarriesTheReportAndTheCsvsSums) {
  REQUIRE_BROWSER();
  for (const Example& e : kExamples) {
    TempDir dir;
    write_page_and_csv(dir, e);
    ASSERT_TRUE(well_formed(dir.path("page.html")));
    const std::string dom = dir.path("dom.html");
    ASSERT_EQ(
        run_browser(dir, dir.path("page.html"), {"--dump-dom"}, dom).exit_code,
        0);

    // The report's value lines, in order: units, then the Mark.
    std::vector<std::string> args = e.args;
    args.erase(args.begin());  // the list
    const RunResult report =
        kalvor_test::run_kalvor(example(e.name), args, at(e.today));
    std::vector<std::string> values;
    std::istringstream lines(report.out);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t equals = line.find(" = DM");
      if (equals == std::string::npos || line.rfind("Kein", 0) == 0) continue;
      std::istringstream units(line.substr(equals < 6 ? 0 : equals - 6, 6));
      std::string number;
      units >> number;
      std::istringstream mark(line.substr(equals + 5));
      std::string amount;
      mark >> amount;
      values.push_back(number);
      values.push_back(amount);
    }
    const std::vector<std::string> table = cells(dom, "report");
    ASSERT_EQ(table.size(), values.size() / 2 * 3) << e.name;
    for (std::size_t row = 0; row < values.size() / 2; ++row) {
      EXPECT_EQ(table[row * 3 + 1], values[row * 2]) << e.name << " " << row;
      EXPECT_EQ(table[row * 3 + 2], values[row * 2 + 1])
          << e.name << " " << row;
    }

    // The month and station rows are the CSV's sums.
    const auto compare = [&](const std::vector<std::string>& page,
                             const std::vector<std::vector<std::string>>& sums,
                             const char* what) {
      ASSERT_EQ(page.size(), sums.size() * 5) << e.name << " " << what;
      for (std::size_t row = 0; row < sums.size(); ++row) {
        const std::string* cell = &page[row * 5];
        const std::vector<std::string>& sum = sums[row];
        ASSERT_EQ(sum.size(), 5u) << e.name << " " << what << " " << row;
        EXPECT_EQ(cell[0], sum[0]) << e.name << " " << what;
        EXPECT_EQ(cell[1], sum[1]) << e.name << " " << cell[0];
        EXPECT_EQ(seconds_of(cell[2]), number_of(sum[2])) << cell[0];
        EXPECT_EQ(cell[3], sum[3]) << e.name << " " << cell[0];
        EXPECT_EQ(pfennig_of(cell[4]), rounded(number_of(sum[4])))
            << e.name << " " << cell[0];
      }
    };
    compare(
        cells(dom, "months"),
        grouped(dir.path(), "substr(date, 6, 2) || '/' || substr(date, 1, 4)",
                "substr(date, 1, 7)"),
        "months");
    // Most money first, then most units, then by name.
    compare(cells(dom, "stations"),
            grouped(dir.path(), "name", "5 DESC, 4 DESC, 1"), "stations");

    const RunResult records =
        run_shell(dir.path(), "sqlite3 :memory: -cmd " +
                                  quoted(".import --csv calls.csv calls") +
                                  " " + quoted("SELECT count(*) FROM calls"));
    EXPECT_EQ(span(dom, "count") + "\n", records.out) << e.name;
    EXPECT_EQ(static_cast<long long>(cells(dom, "calls").size()),
              9 * number_of(records.out))
        << e.name;
    EXPECT_EQ(span(dom, "tariff"), e.args.size() > 1
                                       ? "Tarif des jeweiligen Tages"
                                       : "23 Pf je Einheit");
  }
}

// The pixels of a picture, as pngtopnm writes it.
struct Picture {
  int width = 0;
  int height = 0;
  std::string rgb;
  bool is(int x, int y, int r, int g, int b) const {
    const std::size_t at = 3 * (static_cast<std::size_t>(y) * width + x);
    return static_cast<unsigned char>(rgb[at]) == r &&
           static_cast<unsigned char>(rgb[at + 1]) == g &&
           static_cast<unsigned char>(rgb[at + 2]) == b;
  }
};

Picture picture_of(const std::string& png) {
  const RunResult ppm = run_shell("/", "pngtopnm " + quoted(png));
  Picture picture;
  std::istringstream in(ppm.out);
  std::string magic;
  int depth = 0;
  in >> magic >> picture.width >> picture.height >> depth;
  in.get();
  if (magic != "P6" || depth != 255) return {};
  picture.rgb = ppm.out.substr(static_cast<std::size_t>(in.tellg()));
  if (picture.rgb.size() <
      3 * static_cast<std::size_t>(picture.width) * picture.height) {
    return {};
  }
  return picture;
}

TEST(Html, TheMonthBarsInThePictureAreInTheRatioOfTheirAmounts) {
  REQUIRE_BROWSER();
  for (const Example& e : kExamples) {
    TempDir dir;
    write_page_and_csv(dir, e);
    const std::string png = dir.path("page.png");
    ASSERT_EQ(run_browser(dir, dir.path("page.html"),
                          {"--window-size=1100,1600", "--screenshot=" + png},
                          dir.path("browser.out"))
                  .exit_code,
              0);
    const Picture picture = picture_of(png);
    ASSERT_GT(picture.width, 0) << e.name;
    std::size_t inked = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        if (!picture.is(x, y, 255, 255, 255)) ++inked;
      }
    }
    EXPECT_GT(inked, picture.rgb.size() / 3 / 100) << e.name << ": blank";

    // Each bar: a run of columns holding the bars' colour, as tall as the
    // rows of it in its middle column.
    std::vector<int> heights;
    for (int x = 0; x < picture.width;) {
      int first = x;
      const auto has_bar = [&](int column) {
        for (int y = 0; y < picture.height; ++y) {
          if (picture.is(column, y, 0x2f, 0x5f, 0x8f)) return true;
        }
        return false;
      };
      if (!has_bar(x)) {
        ++x;
        continue;
      }
      while (x < picture.width && has_bar(x)) ++x;
      int height = 0;
      const int middle = (first + x) / 2;
      for (int y = 0; y < picture.height; ++y) {
        if (picture.is(middle, y, 0x2f, 0x5f, 0x8f)) ++height;
      }
      heights.push_back(height);
    }
    const std::vector<std::vector<std::string>> months =
        grouped(dir.path(), "substr(date, 1, 7)", "1");
    ASSERT_FALSE(months.empty()) << e.name << ": no month in the CSV";
    ASSERT_EQ(heights.size(), months.size()) << e.name;
    long long largest = 0;
    for (const auto& month : months) {
      largest = std::max(largest, std::stoll(month[4]));
    }
    const int tallest = *std::max_element(heights.begin(), heights.end());
    EXPECT_GE(tallest, 150) << e.name;
    for (std::size_t i = 0; i < months.size(); ++i) {
      const double expected =
          static_cast<double>(tallest) * std::stoll(months[i][4]) / largest;
      EXPECT_NEAR(heights[i], expected, 2.0) << e.name << " " << months[i][0];
    }
  }
}

// The values that xmllint finds in `file` at `xpath`, a text or an
// attribute each.
std::vector<std::string> found(const std::string& file,
                               const std::string& xpath) {
  const RunResult text =
      run_shell("/", "xmllint --xpath " + quoted(xpath) + " " + quoted(file) +
                         " 2>/dev/null");
  std::vector<std::string> values;
  std::istringstream lines(text.out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t quote = line.find("=\"");
    if (line.rfind(' ', 0) == 0 && quote != std::string::npos &&
        line.back() == '"') {
      line = line.substr(quote + 2, line.size() - quote - 3);
    }
    values.push_back(line);
  }
  return values;
}

// An element of the page by its local name, for XPath over a page in the
// XHTML and the SVG namespace.
std::string el(const std::string& name) {
  return "*[local-name()='" + name + "']";
}

// The CSV's rows, its fields split at the commas (no field of these runs
// holds one).
std::vector<std::vector<std::string>> csv_rows(const std::string& file) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(kalvor_test::file_text(file));
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, ',');) {
      fields.push_back(field);
    }
    rows.push_back(fields);
  }
  return rows;
}

// "1995-05-02" as the page writes it, "02.05.1995".
std::string page_date(const std::string& iso) {
  return iso.substr(8, 2) + "." + iso.substr(5, 2) + "." + iso.substr(0, 4);
}

// Whether `step` is 1, 2 or 5 times a power of ten.
bool is_round_step(long long step) {
  while (step >= 10 && step % 10 == 0) step /= 10;
  return step == 1 || step == 2 || step == 5;
}

// A run beside the examples: a month whose only call has no length and so
// no units, the first and the last call in other months, and three stations
// of different money.
void write_months_run(const TempDir& dir) {
  kalvor_test::write_dialect_run(
      dir, "TELIX", "#ZONE0\n0711\n#ZONE1\n0703\n",
      {{"Alpha", "0711 1"}, {"Beta", "0703 2"}, {"Gamma", "040 3"}},
      {{"95-01-15", "10:00:00", "10:00:00", "Alpha"},
       {"95-03-01", "10:00:00", "10:20:00", "Beta"},
       {"95-03-02", "20:00:00", "20:30:00", "Gamma"},
       {"95-04-03", "09:00:00", "09:07:00", "Alpha"},
       {"95-12-31", "23:50:00", "00:10:00", "Beta"}});
}

// The charts' bars and scale, the heading and every row of the tables of
// calls and months, against the same run's CSV.
TEST(Html, TheChartsHeadingAndTablesAgreeWithTheCsv) {
  TempDir months_run;
  write_months_run(months_run);
  struct Run {
    std::string folder;
    Example e;
  };
  std::vector<Run> runs;
  for (const Example& e : kExamples) runs.push_back({example(e.name), e});
  runs.push_back(
      {months_run.path(), {"months", {"/l"}, "1996-01-10 12:00:00"}});
  for (const Run& run : runs) {
    const char* name = run.e.name;
    TempDir dir;
    write_page_and_csv(dir, run.folder, run.e);
    const std::string page = dir.path("page.html");
    ASSERT_TRUE(well_formed(page));
    const auto rows = csv_rows(dir.path("calls.csv"));
    ASSERT_FALSE(rows.empty()) << name;

    // The heading: the first and the last call's day, and their number.
    EXPECT_EQ(found(page, "string(//" + el("span") + "[@id='first'])"),
              std::vector<std::string>{page_date(rows.front()[0])})
        << name;
    EXPECT_EQ(found(page, "string(//" + el("span") + "[@id='last'])"),
              std::vector<std::string>{page_date(rows.back()[0])})
        << name;

    // A row of the calls table for each call, its cells the CSV's fields.
    const std::string calls =
        "//" + el("table") + "[@id='calls']//" + el("tbody") + "/" + el("tr");
    const std::size_t count =
        std::stoul(found(page, "count(" + calls + ")").at(0));
    ASSERT_EQ(count, rows.size()) << name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::vector<std::string> cell =
          found(page, calls + "[" + std::to_string(i + 1) + "]/" + el("td") +
                          "/text()");
      ASSERT_EQ(cell.size(), 9u) << name << " call " << i;
      const std::vector<std::string>& field = rows[i];
      EXPECT_EQ(cell[0], page_date(field[0])) << name << " call " << i;
      for (std::size_t f = 1; f < 8; ++f) {
        EXPECT_EQ(cell[f], field[f]) << name << " call " << i << " field " << f;
      }
      // The CSV's amount is exact with --dated, the page's to the Pfennig.
      EXPECT_EQ(pfennig_of(cell[8]),
                rounded(std::llround(std::stod(field[8]) * 1000)))
          << name << " call " << i;
    }

    // A row of the months table for each month with calls, with units or
    // without.
    const std::vector<std::vector<std::string>> months =
        grouped(dir.path(), "substr(date, 6, 2) || '/' || substr(date, 1, 4)",
                "substr(date, 1, 7)");
    std::vector<std::string> labels;
    for (const auto& month : months) labels.push_back(month[0]);
    EXPECT_EQ(
        found(page, "//" + el("table") + "[@id='months']//" + el("tbody") +
                        "/" + el("tr") + "/" + el("th") + "/text()"),
        labels)
        << name;

    // With calls of two or more years, a table of the years right after the
    // months', its cells the CSV's sums.
    const std::vector<std::vector<std::string>> years =
        grouped(dir.path(), "substr(date, 1, 4)", "1");
    const std::string year_rows =
        "//" + el("table") + "[@id='years']//" + el("tbody") + "/" + el("tr");
    const std::vector<std::string> after_months =
        found(page, "//" + el("div") + "[" + el("table") +
                        "/@id='months']/following-sibling::*[1]/" +
                        el("table") + "/@id");
    if (years.size() < 2) {
      EXPECT_EQ(found(page, "count(" + year_rows + ")"),
                std::vector<std::string>{"0"})
          << name;
    } else {
      EXPECT_EQ(after_months, std::vector<std::string>{"years"}) << name;
      ASSERT_EQ(found(page, "count(" + year_rows + ")"),
                std::vector<std::string>{std::to_string(years.size())})
          << name;
      for (std::size_t i = 0; i < years.size(); ++i) {
        const std::string row = year_rows + "[" + std::to_string(i + 1) + "]";
        const std::vector<std::string> cell = found(page, row + "/*/text()");
        ASSERT_EQ(cell.size(), 5u) << name << " year " << i;
        EXPECT_EQ(cell[0], years[i][0]) << name;
        EXPECT_EQ(cell[1], years[i][1]) << name << " " << cell[0];
        EXPECT_EQ(seconds_of(cell[2]), number_of(years[i][2])) << cell[0];
        EXPECT_EQ(cell[3], years[i][3]) << name << " " << cell[0];
        EXPECT_EQ(pfennig_of(cell[4]), rounded(number_of(years[i][4])))
            << name << " " << cell[0];
      }
    }

    // Each month bar as tall as its money in the ratio of the largest, which
    // takes the whole height; no bar for a month of no money.
    long long largest = 0;
    for (const auto& month : months) {
      largest = std::max(largest, std::stoll(month[4]));
    }
    ASSERT_GT(largest, 0) << name;
    const std::string bars = "//" + el("rect") + "[@class='month']";
    const std::vector<std::string> titles =
        found(page, bars + "/" + el("title") + "/text()");
    const std::vector<std::string> heights = found(page, bars + "/@height");
    ASSERT_EQ(titles.size(), heights.size()) << name;
    std::size_t bar = 0;
    const int full = 200;
    for (const auto& month : months) {
      const long long money = std::stoll(month[4]);
      if (money <= 0) continue;
      ASSERT_LT(bar, titles.size()) << name << " " << month[0];
      EXPECT_EQ(titles[bar].substr(0, 8), month[0] + ":") << name;
      EXPECT_NEAR(std::stoi(heights[bar]),
                  static_cast<double>(full) * money / largest, 0.5)
          << name << " " << month[0];
      ++bar;
    }
    EXPECT_EQ(bar, titles.size()) << name;

    // The scale: lines at 0, one step, two steps and so on up to the largest
    // amount, the step 1, 2 or 5 times a power of ten and the smallest such
    // that needs five steps at most; each line where a bar of its amount
    // would end.
    const std::string grid = "//" + el("line") + "[@class='grid']";
    const std::vector<std::string> amounts =
        found(page, grid + "/following-sibling::" + el("text") + "[1]/text()");
    const std::vector<std::string> ys = found(page, grid + "/@y1");
    const std::vector<std::string> base =
        found(page, "//" + el("line") + "[@class='axis']/@y1");
    ASSERT_EQ(base.size(), 1u) << name;
    ASSERT_EQ(amounts.size(), ys.size()) << name;
    ASSERT_GE(amounts.size(), 3u) << name << ": too large a step";
    ASSERT_LE(amounts.size(), 6u) << name << ": too small a step";
    const long long step = pfennig_of(amounts[1]);
    EXPECT_TRUE(is_round_step(step)) << name << " " << step;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
      const long long value = pfennig_of(amounts[i]);
      EXPECT_EQ(value, static_cast<long long>(i) * step) << name;
      EXPECT_NEAR(std::stod(base[0]) - std::stod(ys[i]),
                  static_cast<double>(full) * value * 10 / largest, 0.5)
          << name << " " << amounts[i];
    }
    EXPECT_LE(pfennig_of(amounts.back()) * 10, largest) << name;
    EXPECT_GT((pfennig_of(amounts.back()) + step) * 10, largest) << name;

    // Each station bar as long as its money in the ratio of the largest.
    const std::vector<std::vector<std::string>> stations =
        grouped(dir.path(), "name", "5 DESC, 4 DESC, 1");
    const long long most = std::stoll(stations.at(0)[4]);
    const std::string rows_of = "//" + el("rect") + "[@class='station']";
    const std::vector<std::string> widths = found(page, rows_of + "/@width");
    ASSERT_EQ(widths.size(), stations.size()) << name;
    for (std::size_t i = 0; i < stations.size(); ++i) {
      EXPECT_NEAR(std::stoi(widths[i]),
                  360.0 * std::stoll(stations[i][4]) / most, 0.5)
          << name << " " << stations[i][0];
    }
  }
}

// A folder with a station whose name needs escaping, a call to it and one
// to a station missing from the directory.
void write_small_run(const TempDir& dir) {
  dir.write("kalvor.cfg", "#TERMPROG\nTELIX\n#ZONE1\n0703\n");
  dir.write("telix.fon",
            fonwrite::encode(fonwrite::Format::kTelix,
                             {{"<B&x> \"Box's\"", "0703\x01\x81"}}));
  dir.write("telix.use",
            "95-05-12  18:30:00  Connected with   <B&x> \"Box's\"\n"
            "95-05-12  18:30:00  x\n"
            "95-05-12  19:05:30  Elapsed\n"
            "95-05-13  10:00:00  Connected with   Nirgendwo\n");
}

TEST(Html, MessagesStopsAndEscaping) {
  TempDir dir;
  write_small_run(dir);
  TempDir empty;
  TempDir none;
  none.write("kalvor.cfg", "#TERMPROG\n");
  const std::string long_name(128, 'x');
  const struct {
    std::string dir;
    std::vector<std::string> args;
    std::string err;
    int code;
  } stops[] = {
      {empty.path(),
       {"--csv", "/l", "--html"},
       "Die Optionen --csv und --html schließen einander aus\n",
       1},
      {empty.path(),
       {"--html"},
       "Error opening 'kalvor.cfg'\nEXIT!\n" +
           kalvor_test::configuration_hint(),
       255},
      {none.path(),
       {"--html"},
       "Kein Terminalprogramm definiert!\n" + kalvor_test::kProgramHint,
       1},
      {dir.path(),
       {"--html", "/d1.1.93"},
       "Zeitraum Option in der Form /dtt.mm.jj-tt.mm.jj\n",
       1},
      {dir.path(),
       {"--html", long_name},
       "Dateiname zu lang: '" + long_name + "'\n",
       1},
      {dir.path(),
       {"--html", "--", "Müll.use"},
       "Error opening 'Müll.use'\nEXIT!\n",
       255},
  };
  for (const auto& c : stops) {
    const RunResult result = kalvor_test::run_kalvor(c.dir, c.args);
    EXPECT_EQ(result.out, "") << kalvor_test::kalvor_command(c.args);
    EXPECT_EQ(result.err, c.err) << kalvor_test::kalvor_command(c.args);
    EXPECT_EQ(result.exit_code, c.code) << kalvor_test::kalvor_command(c.args);
  }

  // The messages of a run go to standard error; the page alone to the file.
  RunOptions to_file = at("1995-05-13 12:00:00");
  to_file.stdout_path = dir.path("page.html");
  const RunResult page =
      kalvor_test::run_kalvor(dir.path(), {"--html", "/l"}, to_file);
  EXPECT_EQ(page.exit_code, 0);
  EXPECT_EQ(page.err, "Kein Eintrag für: 'Nirgendwo'\n");
  EXPECT_TRUE(well_formed(dir.path("page.html")));
  const RunResult name = run_shell(
      dir.path(),
      "xmllint --xpath " +
          quoted("string(//*[local-name()='table'][@id='stations']"
                 "//*[local-name()='tbody']//*[local-name()='th'][1])") +
          " page.html");
  EXPECT_EQ(name.out, "<B&x> \"Box's\"\n");
  const RunResult number = run_shell(
      dir.path(), "xmllint --xpath " +
                      quoted("string(//*[local-name()='table'][@id='calls']"
                             "//*[local-name()='td'][6])") +
                      " page.html");
  // A control character as its picture in code page 437.
  EXPECT_EQ(number.out, "0703\u263Aü\n");

  // --utf8 and --summary change nothing; --dated the tariff.
  const std::string bytes = dir.read("page.html");
  for (const char* option : {"--utf8", "--summary"}) {
    const RunResult same = kalvor_test::run_kalvor(
        dir.path(), {"--html", option, "/l", "/i"}, at("1995-05-13 12:00:00"));
    EXPECT_EQ(same.out, bytes) << option;
    EXPECT_EQ(same.err, "") << option;
  }
  const RunResult dated = kalvor_test::run_kalvor(
      dir.path(), {"--html", "--dated", "/i"}, at("1995-05-13 12:00:00"));
  EXPECT_NE(dated.out.find("<span id=\"tariff\">Tarif des jeweiligen Tages"),
            std::string::npos);
}

TEST(Html, APageWithoutCalls) {
  TempDir dir;
  write_small_run(dir);
  dir.write("telix.use", "");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--html"}, {"--html", "/l"}}) {
    RunOptions to_file = at("1995-05-13 12:00:00");
    to_file.stdout_path = dir.path("page.html");
    const RunResult page = kalvor_test::run_kalvor(dir.path(), args, to_file);
    EXPECT_EQ(page.exit_code, 0);
    ASSERT_TRUE(well_formed(dir.path("page.html")));
    const RunResult counted = run_shell(
        dir.path(), "xmllint --xpath " +
                        quoted("concat(count(//*[local-name()='svg']), ' ', "
                               "string(//*[@id='count']), ' ', "
                               "count(//*[local-name()='section']))") +
                        " page.html");
    EXPECT_EQ(counted.out, args.size() == 1 ? "0 0 4\n" : "0 0 5\n");
    EXPECT_NE(dir.read("page.html").find("Keine Verbindung im Protokoll."),
              std::string::npos);
  }
}

// On a narrow screen a table or a chart scrolls sideways in a box of its
// own, which holds it alone; the page stays without script.
TEST(Html, EveryTableAndChartInABoxOfItsOwnAndNoScript) {
  TempDir no_calls;
  write_small_run(no_calls);
  no_calls.write("telix.use", "");
  struct Run {
    std::string name;
    std::string folder;
    std::vector<std::string> args;
  };
  std::vector<Run> runs;
  for (const Example& e : kExamples) {
    runs.push_back({e.name, example(e.name), e.args});
  }
  runs.push_back({"no calls, listed", no_calls.path(), {"/l"}});
  runs.push_back({"no calls", no_calls.path(), {}});
  const std::string box = "*[local-name()='div'][@class='scroll']";
  const std::string tables = "count(//" + el("table") + ")";
  const std::string charts = "count(//" + el("svg") + ")";
  const std::string query =
      "concat(" + tables + ", ' ', count(//" + box + "/" + el("table") +
      "), ' ', " + charts + ", ' ', count(//" + box + "/" + el("svg") +
      "), ' ', count(//" + box + "), ' ', count(//" + box +
      "[count(*) != 1]), ' ', count(//" + el("script") +
      "), ' ', count(//@*[starts-with(local-name(), 'on')]))";
  for (const Run& run : runs) {
    TempDir dir;
    RunOptions to_file = at("1995-05-13 12:00:00");
    to_file.stdout_path = dir.path("page.html");
    std::vector<std::string> args = run.args;
    args.push_back("--html");
    ASSERT_EQ(kalvor_test::run_kalvor(run.folder, args, to_file).exit_code, 0)
        << run.name;
    const std::string page = dir.path("page.html");
    ASSERT_TRUE(well_formed(page)) << run.name;
    const std::vector<std::string> counted = found(page, query);
    ASSERT_EQ(counted.size(), 1u) << run.name;
    std::istringstream numbers(counted[0]);
    int all_tables = -1, boxed_tables = -1, all_charts = -1, boxed_charts = -1,
        boxes = -1, crowded = -1, scripts = -1, handlers = -1;
    numbers >> all_tables >> boxed_tables >> all_charts >> boxed_charts >>
        boxes >> crowded >> scripts >> handlers;
    EXPECT_GE(all_tables, run.args.empty() ? 4 : 5) << run.name;
    EXPECT_EQ(boxed_tables, all_tables) << run.name;
    EXPECT_EQ(boxed_charts, all_charts) << run.name;
    EXPECT_EQ(boxes, all_tables + all_charts) << run.name;
    EXPECT_EQ(crowded, 0) << run.name;
    EXPECT_EQ(scripts, 0) << run.name;
    EXPECT_EQ(handlers, 0) << run.name;
  }
}

}  // namespace
