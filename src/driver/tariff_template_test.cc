#include "driver/tariff_template.h"

#include <memory>
#include <string>
#include <string_view>

#include "charging/tariff_file.h"
#include "gtest/gtest.h"

namespace kalvor {
namespace {

// The comments of `text` as one text, each line's after its ";" and the
// blanks there, joined by a blank.
std::string comments(std::string_view text) {
  std::string joined;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    const std::size_t mark = line.find(';');
    const std::size_t words = line.find_first_not_of("; ", mark);
    if (mark != std::string_view::npos && words != std::string_view::npos) {
      joined += std::string(line.substr(words)) + " ";
    }
    at = end + 1;
  }
  return joined;
}

TEST(TariffTemplate, ReadsWithoutAMessageAfterTheBuiltInText) {
  const std::string_view text = tariff_template_text();
  for (const unsigned char c : text) {
    EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);
  }
  const auto tables = std::make_unique<TariffTables>();
  TariffMessages messages;
  ASSERT_TRUE(read_tariff_file(builtin_tariff_text(), kBuiltinTariffName,
                               *tables, messages));
  const std::int16_t carriers = tables->carrier_count;
  const std::int16_t periods = tables->period_count;
  EXPECT_TRUE(read_tariff_file(text, "meine.tarif", *tables, messages));
  EXPECT_EQ(messages.count, 0);
  EXPECT_EQ(messages.warning_count, 0);

  // One carrier with a prefix and one period of it, from 1998 on.
  ASSERT_EQ(tables->carrier_count, carriers + 1);
  ASSERT_EQ(tables->period_count, periods + 1);
  const TariffCarrier& carrier = tables->carriers[carriers];
  EXPECT_EQ(std::string(carrier.prefix.data()).size(), 5u);
  EXPECT_EQ(std::string(carrier.prefix.data()).rfind("010", 0), 0u);
  const RatePeriod& period = tables->periods[periods];
  EXPECT_EQ(period.carrier, carriers);
  EXPECT_EQ(period.first_day, (CallDate{1, 1, 1998}));
  EXPECT_EQ(period.currency, Currency::kDm);
  EXPECT_FALSE(period.holidays_none);
  EXPECT_EQ(period.holiday_item_count, 0);

  // One table by the minute for every zone but the City, without a fee.
  EXPECT_EQ(period.table_count, 1);
  EXPECT_EQ(find_table(*tables, period, TariffZone::kCity), nullptr);
  const RateTable* table = find_table(*tables, period, TariffZone::kFern);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->zones, 0x0E);
  EXPECT_EQ(table->billing, Billing::kMinutes);
  EXPECT_EQ(table->first_block, 60);
  EXPECT_EQ(table->next_block, 60);
  EXPECT_EQ(table->fee, 0);

  // A day and a night price on working days, one price at weekends and on
  // holidays; realistic prices, far below what is taken for a slip (5 DM a
  // minute).
  const auto price = [&](int day_kind, std::int16_t minute) {
    const RateRow* row = find_row(*tables, *table, day_kind, minute);
    return row == nullptr ? -1 : row->cells[3];
  };
  const std::int64_t day = price(0, 12 * 60);
  const std::int64_t night = price(0, 22 * 60);
  EXPECT_GT(day, night);
  EXPECT_GT(night, 0);
  EXPECT_LE(day, 500000);
  for (int kind = 0; kind < 5; ++kind) {
    EXPECT_EQ(price(kind, 7 * 60 + 59), night) << kind;
    EXPECT_EQ(price(kind, 8 * 60), day) << kind;
    EXPECT_EQ(price(kind, 17 * 60 + 59), day) << kind;
    EXPECT_EQ(price(kind, 18 * 60), night) << kind;
  }
  const std::int64_t weekend = price(5, 12 * 60);
  EXPECT_GT(weekend, 0);
  EXPECT_LE(weekend, day);
  for (const int kind : {5, 6, kHolidayKind}) {
    for (const std::int16_t minute : {0, 12 * 60, 23 * 60 + 59}) {
      EXPECT_EQ(price(kind, static_cast<std::int16_t>(minute)), weekend)
          << kind << " " << minute;
    }
  }
}

// Every statement and every option is explained where it stands, so that
// the file can be changed without the manual.
TEST(TariffTemplate, ExplainsEveryKeywordAndOption) {
  const std::string notes = comments(tariff_template_text());
  for (const char* word :
       {"carrier", "period", "holidays", "table", "minutes", "units", "fee",
        "count begun", "count upto", "band each", "band first", "EUR",
        "holidays none", "ohne Leerzeichen", "im Telefonbuch vor der Nummer",
        "ab 1998", "2003", "W = 1-5", "E = 6,7", "H = Feiertag",
        "kalvor --tariff meine.tarif"}) {
    EXPECT_NE(notes.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace kalvor
