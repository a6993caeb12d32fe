// The one place a priced call goes: the counters, and each output that is
// on (the list line, the CSV record, the summary tables, the page, the
// comparison of the carriers).
#ifndef KALVOR_REPORT_CALL_OUTPUTS_H_
#define KALVOR_REPORT_CALL_OUTPUTS_H_

#include "common/output.h"
#include "report/comparison.h"
#include "report/csv_writer.h"
#include "report/html_page.h"
#include "report/statistics.h"
#include "report/summary.h"
#include "report/tariff_use.h"

namespace kalvor {

// An output that is off is nullptr. The CSV, the summary, the page and the
// comparison take only the calls of the date range when one is set; the
// counters and the tariff's use take every call. The CSV writes the cheapest
// carrier that the comparison finds.
struct CallOutputs {
  UnitStatistics& stats;
  Currency currency = Currency::kDm;  // of the list line
  TariffUse* tariff_use = nullptr;
  const Output* list = nullptr;
  const CsvWriter* csv = nullptr;
  Summary* summary = nullptr;
  HtmlPage* page = nullptr;
  Comparison* comparison = nullptr;
};

void record_call(CallOutputs& outputs, const PricedCall& call);

}  // namespace kalvor

#endif  // KALVOR_REPORT_CALL_OUTPUTS_H_
