// The usage-log scanner in all three dialects on any log, through pricing
// (with and without holidays, by the report's tariff or the tariff of each
// call's day), counting, the per-call line, the CSV and the summary. The
// first byte picks the dialect and the switches. The log is scanned twice: in
// code page 437, and in UTF-8 with the CSV; the UTF-8 must be what iconv makes
// of the code page 437, the CSV must parse with nine fields a record, and the
// CSV's units and money and the summary must add up to the report's
// counters. The second scan also writes the page, which libxml2 must read as
// well-formed XML, and whose station names must be the entries' names in
// UTF-8. Both count the calls that nothing priced, in a table of their own:
// the same rows in both, at most 300 and one for the rest on the page. The
// log's head must be its first bytes as they stand, and its hint one line,
// there exactly when no call was opened in a log of any byte. By the tariff of
// each call's day, both scans also compare the carriers (the built-in one and
// one more by the minute): the calls compared must be the summary's months,
// each carrier's money no less than that of each the cheapest, and both
// scans must agree.
#include <iconv.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "capture.h"
#include "config/zone_config.h"
#include "fuzz_input.h"
#include "logscan/log_hint.h"
#include "logscan/usage_log.h"
#include "report/call_outputs.h"
#include "report/comparison.h"
#include "report/csv_writer.h"
#include "report/html_page.h"
#include "report/summary.h"
#include "report/unpriced_calls.h"

namespace {

using namespace kalvor;

using kalvor_test::Capture;

std::string iconv_utf8(const std::string& cp437) {
  static iconv_t const converter = iconv_open("UTF-8", "CP437");
  FUZZ_CHECK(converter != reinterpret_cast<iconv_t>(-1));
  std::string out(cp437.size() * 3 + 1, '\0');
  char* in = const_cast<char*>(cp437.data());
  std::size_t in_left = cp437.size();
  char* to = out.data();
  std::size_t out_left = out.size();
  FUZZ_CHECK(iconv(converter, &in, &in_left, &to, &out_left) !=
             static_cast<std::size_t>(-1));
  out.resize(out.size() - out_left);
  return out;
}

bool valid_utf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t more = c < 0x80                ? 0
                       : c >= 0xC2 && c < 0xE0 ? 1
                       : c >= 0xE0 && c < 0xF0 ? 2
                                               : 9;
    if (more == 9 || i + more >= text.size()) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
        return false;
    }
    i += more + 1;
  }
  return true;
}

// An amount of the dm column, "-" and digits, a point and two or three
// places, in tenths of a Pfennig.
long long csv_money(const std::string& field) {
  const std::size_t point = field.find('.');
  FUZZ_CHECK(point != std::string::npos);
  const std::string places = field.substr(point + 1);
  FUZZ_CHECK(places.size() == 2 || places.size() == 3);
  const bool negative = field[0] == '-';
  const long long mark =
      std::strtoll(field.substr(negative ? 1 : 0, point).c_str(), nullptr, 10);
  const long long tenths =
      std::strtoll(places.c_str(), nullptr, 10) * (places.size() == 2 ? 10 : 1);
  const long long amount = mark * 1000 + tenths;
  return negative ? -amount : amount;
}

struct CsvSums {
  long long units = 0;
  long long money = 0;  // in tenths of a Pfennig
};

// Parses RFC 4180 records, each ended by LF; checks nine fields in each, and
// that name and number are those of a station; returns the sums of the units
// and dm columns of the records after the header.
CsvSums csv_sums(const std::string& csv,
                 const std::vector<std::string>& stations) {
  CsvSums sums;
  std::size_t at = 0;
  bool header = true;
  while (at < csv.size()) {
    std::vector<std::string> fields;
    for (bool more = true; more;) {
      std::string field;
      if (at < csv.size() && csv[at] == '"') {
        for (++at;; ++at) {
          FUZZ_CHECK(at < csv.size());
          if (csv[at] == '"') {
            if (at + 1 < csv.size() && csv[at + 1] == '"') {
              field += '"';
              ++at;
              continue;
            }
            ++at;
            break;
          }
          field += csv[at];
        }
      } else {
        for (; at < csv.size() && csv[at] != ',' && csv[at] != '\n'; ++at) {
          FUZZ_CHECK(csv[at] != '"' && csv[at] != '\r');
          field += csv[at];
        }
      }
      FUZZ_CHECK(at < csv.size() && (csv[at] == ',' || csv[at] == '\n'));
      more = csv[at++] == ',';
      fields.push_back(field);
    }
    FUZZ_CHECK(fields.size() == 9);
    if (header) {
      FUZZ_CHECK(fields[7] == "units");
      header = false;
    } else {
      sums.units += std::strtoll(fields[7].c_str(), nullptr, 10);
      sums.money += csv_money(fields[8]);
      const std::string station = fields[4] + '\0' + fields[5];
      FUZZ_CHECK(std::find(stations.begin(), stations.end(), station) !=
                 stations.end());
    }
  }
  FUZZ_CHECK(!header);
  return sums;
}

// The text of element `node`, what a reader of the page sees.
std::string text_of(xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content != nullptr ? reinterpret_cast<char*>(content) : "";
  xmlFree(content);
  return text;
}

std::string id_of(xmlNode* node) {
  xmlChar* id = xmlGetProp(node, reinterpret_cast<const xmlChar*>("id"));
  std::string text = id != nullptr ? reinterpret_cast<char*>(id) : "";
  xmlFree(id);
  return text;
}

// The `n`th element child of `node` (from 0), or nullptr.
xmlNode* element_child(xmlNode* node, int n) {
  for (xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE && n-- == 0) return child;
  }
  return nullptr;
}

// Checks the name cell, the `column`th of each row of the body of `table`,
// against `names`; returns the rows.
std::int64_t check_names(xmlNode* table, int column,
                         const std::set<std::string>& names) {
  xmlNode* body = element_child(table, 1);
  FUZZ_CHECK(body != nullptr);
  std::int64_t rows = 0;
  for (xmlNode* row = body->children; row != nullptr; row = row->next) {
    if (row->type != XML_ELEMENT_NODE) continue;
    xmlNode* cell = element_child(row, column);
    FUZZ_CHECK(cell != nullptr);
    FUZZ_CHECK(names.count(text_of(cell)) == 1);
    ++rows;
  }
  return rows;
}

// The rows of the body of `table`.
std::int64_t body_rows(xmlNode* table) {
  xmlNode* body = element_child(table, 1);
  FUZZ_CHECK(body != nullptr);
  std::int64_t rows = 0;
  for (xmlNode* row = body->children; row != nullptr; row = row->next) {
    if (row->type == XML_ELEMENT_NODE) ++rows;
  }
  return rows;
}

// Finds the tables of stations, calls and unpriced calls under `node`.
void find_tables(xmlNode* node, const std::set<std::string>& names,
                 std::int64_t& stations, std::int64_t& calls,
                 std::int64_t& unpriced) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    const std::string id = id_of(node);
    if (id == "stations") stations = check_names(node, 0, names);
    if (id == "calls") calls = check_names(node, 4, names);
    if (id == "unpriced") unpriced = body_rows(node);
    find_tables(node->children, names, stations, calls, unpriced);
  }
}

// The tables of the built-in tariff text and of a carrier by the minute that
// no station is dialled through, read once.
const TariffTables& builtin_tables() {
  static TariffTables* tables = [] {
    auto* read = new TariffTables;
    static TariffMessages messages;
    read_tariff_file(builtin_tariff_text(), kBuiltinTariffName, *read,
                     messages);
    read_tariff_file(
        "kalvor-tarif 1\n"
        "carrier zwei 01022\n"
        "period 01.01.1998 zwei DM\n"
        "table region50,region200,fern minutes 60/1 fee 0.01\n"
        "W 00:00-09:00 0.05\n"
        "W 09:00-18:00 0.15\n"
        "W 18:00-24:00 0.05\n"
        "E,H 00:00-24:00 0.05\n",
        "zwei.tarif", *read, messages);
    FUZZ_CHECK(messages.count == 0 && read->carrier_count == 2);
    return read;
  }();
  return *tables;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  static constexpr TerminalKind kKinds[] = {
      TerminalKind::TELIX, TerminalKind::TELIXDEUTSCH, TerminalKind::TELEMATE,
      TerminalKind::TELIX};
  const TerminalKind kind = kKinds[data[0] & 3];
  const bool list = (data[0] & 4) != 0;
  ScanOptions options;
  options.quiet = (data[0] & 8) != 0;
  options.tariff.holidays = (data[0] & 32) != 0;
  const bool dated = (data[0] & 64) != 0;
  if (dated) options.tariff.dated = &builtin_tables();
  const bool ranged = (data[0] & 16) != 0;

  // Zone 2 numbers that begin with 0123 lie in Region 200.
  static constexpr char kConfiguration[] = "#ZONE2\n0123\n";
  ZoneTable zones;
  TerminalKind no_kind = TerminalKind::NONE;
  Stream config;
  kalvor_fuzz::open_input(config,
                          reinterpret_cast<const std::uint8_t*>(kConfiguration),
                          sizeof kConfiguration - 1, "rt");
  read_configuration(config, zones, no_kind);
  FUZZ_CHECK(zones.region_200_count == 1);

  PhoneDirectory directory;
  const struct {
    const char* name;
    const char* number;
    std::int16_t zone;
  } stations[] = {
      {"Mailbox Nord", "0703 1", 1},
      {"Box", "1,\"\x81\xDB\"\n", 0},
      {"Fern", "\r\x01\x7F\xFF", 2},
      {"A", "", 1},
      {"Lang Lang Lang Lang Lang Lang1", "012345678901234567890", 2},
      {"Koeln", "01070 0221", 2}};
  for (const auto& s : stations) {
    DirectoryEntry& entry = directory.entries[directory.count++];
    // Dialled through a prefix that no carrier declares, as the tables of
    // --dated give it.
    if (dated && call_by_call_prefix(s.number)[0] != '\0') {
      entry.carrier = kNoCarrier;
    }
    std::strncpy(entry.name.data(), s.name, entry.name.size() - 1);
    std::strncpy(entry.number.data(), s.number, entry.number.size() - 1);
    entry.zone = s.zone;
    entry.tariff_zone =
        tariff_zone_of_number(zones, entry.zone, entry.number.data());
  }
  index_directory(directory);

  UnitStatistics stats[2];
  Summary summary[2];
  // Big: kept from one input to the next, and emptied.
  static UnpricedCalls unpriced[2];
  static Comparison comparison[2];
  Capture text[2];
  Capture csv;
  CsvWriter csv_writer;
  Capture page_text;
  HtmlPage page;
  DialectFound found[2];
  std::string head;
  bool beyond_head = false;
  for (int pass = 0; pass < 2; ++pass) {
    const Output out(text[pass].file(),
                     pass == 0 ? Encoding::kCodePage437 : Encoding::kUtf8);
    reset_statistics(stats[pass], 800000000);  // a fixed day in 1995
    if (ranged) set_date_range(stats[pass], {1, 1, 1990}, {31, 12, 2030});
    CallOutputs outputs{stats[pass]};
    outputs.list = list ? &out : nullptr;
    outputs.summary = &summary[pass];
    unpriced[pass].count = 0;
    unpriced[pass].index.fill(0);
    unpriced[pass].spill = {};
    summary[pass].unpriced = &unpriced[pass];
    if (dated) {
      comparison[pass] = Comparison();
      comparison[pass].tables = options.tariff.dated;
      comparison[pass].tariff = options.tariff;
      outputs.comparison = &comparison[pass];
      page.comparison = &comparison[pass];
    }
    if (pass == 1) {
      csv_writer.money_places = dated ? 3 : 2;
      start_csv(csv_writer, csv.file(), directory);
      outputs.csv = &csv_writer;
      start_page(page, page_text.file(), directory, "fuzz.use", list, dated);
      outputs.page = &page;
    }
    Stream log;
    kalvor_fuzz::open_input(log, data + 1, size - 1, "rt");
    found[pass] = scan_usage_log(log, kind, options, directory, outputs, out);
    FUZZ_CHECK(!log.is_open());
    head = log.head();
    beyond_head = log.beyond_head();
    print_report(out, stats[pass], Currency::kDm);
    print_summary(out, summary[pass], directory, Currency::kDm);
    if (dated) {
      print_comparison(out, comparison[pass], directory, Currency::kDm);
    }
    if (pass == 1) finish_page(page, stats[1], summary[1], directory);
  }

  const UnitStatistics& s = stats[0];
  FUZZ_CHECK(s.last_call_units >= -32768 && s.last_call_units <= 32767);

  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  FUZZ_CHECK(head == input.substr(0, Stream::kHeadSize));
  FUZZ_CHECK(beyond_head == (input.size() > Stream::kHeadSize));
  FUZZ_CHECK(found[0].call_opened == found[1].call_opened &&
             found[0].other == found[1].other);
  FUZZ_CHECK(found[0].other != kind);
  FUZZ_CHECK(!found[0].call_opened || found[0].other == TerminalKind::NONE);
  const LogHint hint = hint_for_log(head, beyond_head, found[0]);
  FUZZ_CHECK((hint == LogHint::kNone) ==
             (found[0].call_opened || input.empty()));
  Capture hint_line;
  write_log_hint(Output(hint_line.file()), hint, "fuzz.use", kind,
                 found[0].other);
  const std::string line = hint_line.text();
  FUZZ_CHECK(hint == LogHint::kNone ? line.empty()
                                    : line.rfind("Hinweis: ", 0) == 0 &&
                                          line.find('\n') == line.size() - 1);
  if (!ranged) FUZZ_CHECK(s.range_active == 0 && s.range_units == 0);

  const std::string utf8 = text[1].text();
  FUZZ_CHECK(valid_utf8(utf8));
  FUZZ_CHECK(utf8 == iconv_utf8(text[0].text()));
  FUZZ_CHECK(stats[1].total_units == s.total_units);
  FUZZ_CHECK(stats[1].total_money == s.total_money);

  const std::int64_t counted = ranged ? s.range_units : s.total_units;
  const Money counted_money = ranged ? s.range_money : s.total_money;
  std::vector<std::string> names;
  for (std::int16_t i = 0; i < directory.count; ++i) {
    const DirectoryEntry& entry =
        directory.entries[static_cast<std::size_t>(i)];
    names.push_back(iconv_utf8(entry.name.data()) + '\0' +
                    iconv_utf8(entry.number.data()));
  }
  const CsvSums sums = csv_sums(csv.text(), names);
  FUZZ_CHECK(sums.units == counted);
  FUZZ_CHECK(counted_money == money_of_tenth_pfennigs(sums.money));
  SummaryCounters months;
  for (const SummaryCounters& month : summary[0].months) {
    months.units += month.units;
    months.money += month.money;
  }
  std::int64_t monthly = 0;
  Money monthly_money;
  for (std::size_t m = 0; m < 12; ++m) {
    monthly += s.monthly_units[m];
    monthly_money += s.monthly_money[m];
  }
  if (!ranged) {
    FUZZ_CHECK(months.units == monthly);
    FUZZ_CHECK(months.money == monthly_money);
  }
  SummaryCounters by_station;
  for (const SummaryCounters& station : summary[0].stations) {
    by_station.units += station.units;
    by_station.money += station.money;
  }
  FUZZ_CHECK(by_station.units == counted);
  FUZZ_CHECK(by_station.money == counted_money);
  if (dated) {
    const Comparison& c = comparison[0];
    std::int64_t month_calls = 0;
    for (const SummaryCounters& month : summary[0].months) {
      month_calls += month.calls;
    }
    FUZZ_CHECK(c.priced.calls == month_calls);
    FUZZ_CHECK(c.priced.money == months.money);
    FUZZ_CHECK(compare_money(c.cheapest, c.priced.money) <= 0);
    Money stations_priced;
    for (std::size_t place = 0; place < c.station_priced.size(); ++place) {
      stations_priced += c.station_priced[place];
    }
    FUZZ_CHECK(stations_priced == c.priced.money);
    for (std::int16_t carrier = 0; carrier < 2; ++carrier) {
      const ComparedCounters& row =
          c.carriers[static_cast<std::size_t>(carrier)];
      FUZZ_CHECK(row.calls <= c.priced.calls);
      FUZZ_CHECK(compare_money(c.cheapest, compared_money(c, carrier)) <= 0);
      FUZZ_CHECK(
          row.calls ==
              comparison[1].carriers[static_cast<std::size_t>(carrier)].calls &&
          row.money ==
              comparison[1].carriers[static_cast<std::size_t>(carrier)].money);
    }
    // Every station's call goes through the built-in carrier, its own.
    FUZZ_CHECK(c.carriers[0].money == Money());
  }

  std::set<std::string> station_names;
  std::int64_t stations_called = 0;
  for (std::int16_t i = 0; i < directory.count; ++i) {
    const auto place = static_cast<std::size_t>(i);
    station_names.insert(iconv_utf8(directory.entries[place].name.data()));
    if (summary[1].stations[place].calls > 0) ++stations_called;
  }
  const std::string markup = page_text.text();
  xmlDoc* document = xmlReadMemory(
      markup.data(), static_cast<int>(markup.size()), "page.html", "UTF-8",
      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  FUZZ_CHECK(document != nullptr);
  std::int64_t station_rows = -1;
  std::int64_t call_rows = -1;
  std::int64_t unpriced_rows = -1;
  find_tables(xmlDocGetRootElement(document), station_names, station_rows,
              call_rows, unpriced_rows);
  xmlFreeDoc(document);
  FUZZ_CHECK(station_rows == stations_called);
  FUZZ_CHECK(unpriced[0].count == unpriced[1].count);
  for (std::int16_t i = 0; i < unpriced[0].count; ++i) {
    const UnpricedRow& a = unpriced[0].rows[static_cast<std::size_t>(i)];
    const UnpricedRow& b = unpriced[1].rows[static_cast<std::size_t>(i)];
    FUZZ_CHECK(std::strcmp(a.name.data(), b.name.data()) == 0 &&
               std::strcmp(a.reason.data(), b.reason.data()) == 0 &&
               a.calls == b.calls && a.seconds == b.seconds);
  }
  const std::int64_t shown_unpriced =
      std::min<std::int64_t>(unpriced[1].count, kShownUnpriced) +
      (unpriced[1].count > static_cast<std::int16_t>(kShownUnpriced) ? 1 : 0);
  FUZZ_CHECK(unpriced_rows == (unpriced[1].count > 0 ? shown_unpriced : -1));
  FUZZ_CHECK(call_rows == (list ? page.calls : -1));
  return 0;
}
