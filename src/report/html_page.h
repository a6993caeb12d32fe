// The report as a page to look at: one document that is HTML and XML alike,
// in UTF-8 and standing alone, with the report, the summary's tables, a chart
// of the money by month and one by station, and with the list a table of
// every call, written as the calls are priced.
#ifndef KALVOR_REPORT_HTML_PAGE_H_
#define KALVOR_REPORT_HTML_PAGE_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/output.h"
#include "directory/phone_directory.h"
#include "report/comparison.h"
#include "report/statistics.h"
#include "report/summary.h"

namespace kalvor {

// The room for an entry's name and number cells made ready; an entry whose
// cells take more is written anew for each call.
inline constexpr std::size_t kPageStationRoom = 64;

struct HtmlPage {
  // The cells are left as they are until they are made ready, so that the
  // memory of entries that are not is never touched.
  HtmlPage() {}  // NOLINT: not "= default", which would zero them

  Output out = Output(nullptr, Encoding::kUtf8);
  const char* log_name = "";  // as typed; lives as long as the run
  bool listing = false;       // the table of every call
  bool dated = false;         // priced by the tariff of each call's day
  Currency currency = Currency::kDm;  // of every amount
  // With tariff files, the labels of the carriers, a column of the calls
  // table and a table of their own; lives as long as the page.
  const std::array<std::array<char, 41>, kSummaryCarriers>* carrier_labels =
      nullptr;
  // With the comparison of the carriers, a section of its own; lives as
  // long as the page.
  const Comparison* comparison = nullptr;
  std::array<std::array<char, kPageStationRoom>, PhoneDirectory::kCapacity>
      stations;
  std::array<std::uint8_t, PhoneDirectory::kCapacity> station_lengths{};
  std::int64_t calls = 0;  // the calls on the page
  CallDate first;          // the first and the last of them
  CallDate last;
};

// Writes the page's head to `out` and, with `listing`, the beginning of the
// table of calls; readies the cells of the entries of `directory`.
void start_page(HtmlPage& page, const Output& out,
                const PhoneDirectory& directory, const char* log_name,
                bool listing, bool dated);

// Counts a call on the page and, with the listing, writes its row.
void write_page_call(HtmlPage& page, const PricedCall& call);

// Writes the rest of the page: the heading with what was priced, the
// report, the charts and the summary's tables, and with the comparison its
// tables and bars.
void finish_page(HtmlPage& page, const UnitStatistics& stats,
                 const Summary& summary, const PhoneDirectory& directory);

}  // namespace kalvor

#endif  // KALVOR_REPORT_HTML_PAGE_H_
