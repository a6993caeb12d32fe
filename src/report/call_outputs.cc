// Handing a priced call on.
#include "report/call_outputs.h"

namespace kalvor {

void record_call(CallOutputs& outputs, const PricedCall& call) {
  count_call(outputs.stats, call.date, call.units, call.money);
  if (outputs.tariff_use != nullptr) {
    count_tariff_use(*outputs.tariff_use, call);
  }
  if (outputs.list != nullptr) {
    // The entry is dereferenced without a test, so with the list on, a call must come with its
    // entry. The line stands before the range test, so calls outside the range reach the list too.
    print_call_line(*outputs.list, *call.entry, call.date, call.start, call.end,
                    call.units, call.money, outputs.currency);
  }
  if (outputs.csv == nullptr && outputs.summary == nullptr &&
      outputs.page == nullptr && outputs.comparison == nullptr) {
    return;
  }
  if (outputs.stats.range_active == 1 &&
      !in_date_range(outputs.stats, call.date)) {
    return;
  }
  CheapestCarrier cheapest{call.carrier, call.money};
  // Has to run before the CSV record is written, which takes its result; with the comparison off,
  // the call's own carrier and money are passed on.
  if (outputs.comparison != nullptr) {
    cheapest = compare_call(*outputs.comparison, call);
  }
  if (outputs.csv != nullptr) write_csv_record(*outputs.csv, call, cheapest);
  if (outputs.summary != nullptr) count_in_summary(*outputs.summary, call);
  if (outputs.page != nullptr) write_page_call(*outputs.page, call);
}

}  // namespace kalvor
