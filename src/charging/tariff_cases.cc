// What the tests of the tariff reader share.
#include "charging/tariff_cases.h"

#include "capture.h"
#include "common/calendar.h"
#include "gtest/gtest.h"

namespace kalvor::tariff_cases {

Reading read(const std::vector<File>& files, bool builtin) {
  Reading reading;
  if (builtin) {
    EXPECT_TRUE(read_tariff_file(builtin_tariff_text(), kBuiltinTariffName,
                                 *reading.tables, reading.messages));
  }
  for (const File& file : files) {
    read_tariff_file(file.text, file.name, *reading.tables, reading.messages);
  }
  kalvor_test::Capture out;
  write_tariff_messages(reading.messages, Output(out.file(), Encoding::kUtf8));
  reading.written = out.text();
  return reading;
}

int builtin_line(std::string_view start) {
  const std::string_view text = builtin_tariff_text();
  int line = 1;
  for (std::size_t at = 0; at < text.size(); ++line) {
    if (text.substr(at, start.size()) == start) return line;
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return 0;
}

std::string dump(const TariffTables& tables) {
  std::string out;
  for (int i = 0; i < tables.carrier_count; ++i) {
    const TariffCarrier& c = tables.carriers[i];
    out += "carrier " + std::string(c.id.data()) + " '" + c.prefix.data() +
           "' '" + c.name.data() + "' line " + std::to_string(c.place.line) +
           "\n";
  }
  for (int i = 0; i < tables.period_count; ++i) {
    const RatePeriod& p = tables.periods[i];
    out += "period " + std::to_string(p.carrier) + " " +
           std::to_string(date_key(p.first_day)) + " " +
           (p.currency == Currency::kEur ? "EUR" : "DM") +
           (p.holidays_none ? " none" : " standard");
    for (int h = 0; h < p.holiday_item_count; ++h) {
      const HolidayItem& item = p.holiday_items[h];
      out += std::string(item.add ? " +" : " -") + std::to_string(item.day) +
             "." + std::to_string(item.month) + "." + std::to_string(item.year);
    }
    out += " line " + std::to_string(p.place.line) + "\n";
    for (int t = 0; t < p.table_count; ++t) {
      const RateTable& table = tables.tables[p.first_table + t];
      out += "  table " + std::to_string(table.zones) +
             (table.billing == Billing::kUnits ? " units " : " minutes ") +
             std::to_string(table.unit_price) + " " +
             std::to_string(table.first_block) + "/" +
             std::to_string(table.next_block) + " fee " +
             std::to_string(table.fee) +
             (table.counting == Counting::kUpto ? " upto" : " begun") +
             (table.banding == Banding::kEach ? " each\n" : " first\n");
      for (int r = 0; r < table.row_count; ++r) {
        const RateRow& row = tables.rows[table.first_row + r];
        out += "    " + std::to_string(row.days) + " " +
               std::to_string(row.start) + "-" + std::to_string(row.end);
        for (const std::int64_t cell : row.cells) {
          out += " " + std::to_string(cell);
        }
        out += "\n";
      }
    }
  }
  return out;
}

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const std::vector<File> files = {{"t", c.text}};
    EXPECT_EQ(read(files).written, c.messages) << c.label;
  }
}

}  // namespace kalvor::tariff_cases
