// What the tests of the tariff reader share: files read after the built-in
// text, their messages as written, and a dump of the tables.
#ifndef KALVOR_CHARGING_TARIFF_CASES_H_
#define KALVOR_CHARGING_TARIFF_CASES_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "charging/tariff_file.h"

namespace kalvor_test {
// The example files, compiled in.
std::string_view firsttel_tarif();
std::string_view euro_2002_tarif();
// The source of the manual page, compiled in.
std::string_view manual_source();
}  // namespace kalvor_test

namespace kalvor::tariff_cases {

struct File {
  std::string name;
  std::string text;
};

struct Reading {
  std::unique_ptr<TariffTables> tables = std::make_unique<TariffTables>();
  TariffMessages messages;
  std::string written;  // the messages as written, in UTF-8
};

// Reads the built-in text (unless told not to) and then `files`, which must
// outlive the result, since the tables name them.
Reading read(const std::vector<File>& files, bool builtin = true);

// The line of the built-in text that begins with `start`; 0 when none does.
int builtin_line(std::string_view start);

// Everything the tables hold, one record a line, for comparisons.
std::string dump(const TariffTables& tables);

inline const std::string kHead = "kalvor-tarif 1\n";
// Lines 1 to 3; a table follows on line 4.
inline const std::string kCarrierX =
    "kalvor-tarif 1\ncarrier x 01019\nperiod 01.01.2000 x DM\n";
inline const std::string kCity = "table city units 0.12\n";
inline const std::string kAllDay = "1-7,H 00:00-24:00 60\n";

struct Case {
  const char* label;
  std::string text;
  std::string messages;  // as written, in UTF-8
};

// Reads each case's text as the file "t" and compares its messages.
void expect_cases(const std::vector<Case>& cases);

}  // namespace kalvor::tariff_cases

#endif  // KALVOR_CHARGING_TARIFF_CASES_H_
