// The tariff file that --tariff-template writes: one new carrier, commented
// so that it can be changed without the manual.
#ifndef KALVOR_DRIVER_TARIFF_TEMPLATE_H_
#define KALVOR_DRIVER_TARIFF_TEMPLATE_H_

#include <string_view>

namespace kalvor {

// The template's text, compiled in: ASCII, and read without a message after
// the built-in tariff text. Valid while the program runs.
std::string_view tariff_template_text();

}  // namespace kalvor

#endif  // KALVOR_DRIVER_TARIFF_TEMPLATE_H_
