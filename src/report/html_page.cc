// Writing the page. The table of calls is written while the log is read, so
// it comes first in the document; the style shows it last.
#include "report/html_page.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/text.h"
#include "page/markup.h"

namespace kalvor {
namespace {

// Stands in station_lengths for a station whose cells were not prepared, so format_call_row builds
// them from the entry. A prepared length must stay below it: kPageStationRoom has to be less than
// 255, or a real length would read as this mark.
constexpr std::uint8_t kNotReady = 0xFF;

// Ends inside the open title element. start_page adds the program's name and the log's name as
// markup, and kStyle begins by closing the title, so the three must be written in that order.
constexpr std::string_view kHead =
    "<!DOCTYPE html>\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"de\" "
    "xml:lang=\"de\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\"/>\n"
    "<meta name=\"viewport\" content=\"width=device-width\"/>\n"
    "<title>";

// The body is a flex column, so the order numbers decide the place on screen and not the place in
// the file. Sections that share a number keep their document order, which is how the optional
// sections with an inline order of 5 come after the zones. The rules for td 5 and 6 of the calls
// count cells, so they must follow the column order of format_call_row.
constexpr std::string_view kStyle =
    "</title>\n"
    "<style>\n"
    "body{font:14px/1.4 sans-serif;color:#111;background:#fff;"
    "margin:1.5em auto;padding:0 1em;max-width:62em;"
    "display:flex;flex-direction:column}\n"
    "body>*{min-width:0}\n"
    "header{order:1;overflow-wrap:anywhere}#uebersicht{order:2}#monat{order:3}"
    "#gegenstelle{order:4}#zone{order:5}#verbindungen{order:6}\n"
    "h1{font-size:1.5em;margin:0 0 .3em}\n"
    "h2{font-size:1.2em;margin:1.2em 0 .4em;border-bottom:1px solid #888}\n"
    "table{border-collapse:collapse;margin:.4em 0 1em}\n"
    ".scroll{overflow-x:auto}\n"
    "th,td{border:1px solid #bbb;padding:.1em .6em;text-align:right;"
    "white-space:nowrap}\n"
    "thead th{text-align:center;border-bottom:2px solid #555}\n"
    "tbody th{text-align:left;font-weight:normal}\n"
    "#verbindungen td:nth-child(5),#verbindungen td:nth-child(6)"
    "{text-align:left}\n"
    "svg{display:block;margin:.4em 0 .8em}\n"
    "svg text{font:12px sans-serif;fill:#111}\n"
    ".grid{stroke:#ccc}.axis{stroke:#333}\n"
    "rect.month{fill:#2f5f8f}rect.station{fill:#5f7f1f}\n"
    "@media (max-width:30em){body{padding:0 .25em}"
    "th,td{padding:.1em .15em;white-space:normal}"
    "thead th{overflow-wrap:anywhere}#calls{font-size:9.5px}"
    "#calls thead th{writing-mode:sideways-lr;text-align:left;line-height:1.1;"
    "inline-size:8em;overflow-wrap:normal}}\n"
    "@media print{body{max-width:none;margin:0;padding:0;font-size:10pt}"
    "h2{break-after:avoid}svg,#report{break-inside:avoid}"
    ".scroll{overflow:visible}svg{max-width:100%;height:auto}"
    "thead{display:table-header-group}}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";

// Each table and each chart stands in a box of its own, which scrolls
// sideways where the screen is narrower than it.
constexpr std::string_view kBoxHead = "<div class=\"scroll\">\n";
// Closes the table body, the table and the box around it. It fits tables that were opened inside a
// scroll box and whose head was ended by kHeadEnd.
constexpr std::string_view kTableEnd = "</tbody>\n</table>\n</div>\n";

// Stops inside an open th. start_page fills it with the name of the currency, may add a further
// column for the carrier, and then ends the head with kHeadEnd. The columns named here must match
// the cells of format_call_row one for one.
constexpr std::string_view kCallsHead =
    "<section id=\"verbindungen\">\n"
    "<h2>Verbindungen</h2>\n"
    "<div class=\"scroll\">\n"
    "<table id=\"calls\">\n"
    "<thead><tr><th>Datum</th><th>Beginn</th><th>Ende</th><th>Sekunden</th>"
    "<th>Gegenstelle</th><th>Nummer</th><th>Zone</th><th>Einheiten</th>"
    "<th>";

// Left open in its last th for the same reason: the currency's name follows, then kHeadEnd. The
// four columns are those that write_values_row fills after the label.
constexpr std::string_view kValuesHead =
    "<th>Anrufe</th><th>Dauer</th><th>Einheiten</th><th>";
constexpr std::string_view kHeadEnd = "</th></tr></thead>\n<tbody>\n";

void write(const Output& page, std::string_view text) {
  write_bytes(page, text.data(), text.size());
}

void write_number(const Output& page, std::int64_t value) {
  // The longest 64-bit value with its sign takes 20 characters, so 24 are enough. put_decimal
  // returns the end of what it wrote, and the length is the distance from the start.
  std::array<char, 24> digits;
  write_bytes(page, digits.data(),
              static_cast<std::size_t>(put_decimal(digits.data(), value) -
                                       digits.data()));
}

void write_money(const Output& page, const Money& money, Currency currency) {
  std::array<char, kMaxMoneyText> text;
  // Money in text has two decimals, whole Pfennig or cents. The charts compute with three, so two
  // bars may differ slightly in length while their printed amounts are equal.
  write_bytes(page, text.data(),
              static_cast<std::size_t>(
                  put_money(text.data(), money, currency, 2) - text.data()));
}

// The charts measure in tenths of a Pfennig or of a cent.
std::int64_t chart_amount(const Money& money, Currency currency) {
  return shown_amount(money, currency, 3);
}
// The way back from chart_amount, needed to print the amounts beside the scale lines.
Money money_of_chart_amount(std::int64_t amount, Currency currency) {
  // A tenth of a cent is as many millionths of a euro as a tenth of a Pfennig is of a Mark, so one
  // factor serves both currencies.
  const std::int64_t millionths = amount * kMillionthsPerTenthPfennig;
  // Money holds the two currencies apart. The amount goes into the one that will be shown and the
  // other stays zero, so write_money must be given the same currency.
  return currency == Currency::kEur ? Money(0, millionths)
                                    : Money(millionths, 0);
}

// dd.mm.yyyy
char* put_date(char* out, const CallDate& date) {
  // Day and month are padded to two digits and the year to four: day 3, month 7, year 1998 becomes
  // 03.07.1998. No terminator is written; the returned pointer is where the next text goes.
  out = put_decimal(out, date.day, 2);
  *out++ = '.';
  out = put_decimal(out, date.month, 2);
  *out++ = '.';
  return put_decimal(out, date.year, 4);
}

void write_date(const Output& page, const CallDate& date) {
  // A usual date needs 10 characters. The rest is room for fields outside their normal range,
  // which can take more digits.
  std::array<char, 64> text;
  write_bytes(
      page, text.data(),
      static_cast<std::size_t>(put_date(text.data(), date) - text.data()));
}

// Copies without a terminator and returns the position behind the text, so that calls can be
// chained through one pointer. It checks no bounds: the caller's buffer must have room for the
// whole chain.
char* put_text(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The name and number cells of an entry, without the outer tags.
char* put_station(char* out, const DirectoryEntry& entry) {
  // The views end at the first zero byte, so both fields of the entry must be terminated.
  const std::string_view name = entry.name.data();
  const std::string_view number = entry.number.data();
  // markup_from_cp437 returns the number of bytes written, not a pointer, hence the addition. One
  // byte of code page 437 can become several bytes of markup.
  out += markup_from_cp437(name.data(), name.size(), out);
  out = put_text(out, "</td><td>");
  return out + markup_from_cp437(number.data(), number.size(), out);
}
// The largest result of put_station: 29 bytes of name and 21 of number, each at its longest as
// markup, and the 9 characters of the tags between the two cells. Longer fields in the entry need
// a larger bound here, since the buffers rely on it.
constexpr std::size_t kMaxStation = kMaxMarkupPerByte * (29 + 21) + 9;

// A row of a table of counters: the label as markup, then the values.
void write_values_row(const Output& page, std::string_view label,
                      const SummaryCounters& counters, Currency currency) {
  // The label goes out as it is, so a caller with a raw name must convert it first, as
  // write_named_row does.
  write(page, "<tr><th>");
  write(page, label);
  write(page, "</th><td>");
  write_number(page, counters.calls);
  write(page, "</td><td>");
  // The text returned by call_length is a temporary that lives until the end of this statement, so
  // its pointer must not be kept for later.
  write(page, call_length(counters.seconds).data());
  write(page, "</td><td>");
  write_number(page, counters.units);
  write(page, "</td><td>");
  write_money(page, counters.money, currency);
  write(page, "</td></tr>\n");
}

// A row labelled by a name in code page 437 of at most 40 bytes: a
// station's or a carrier's.
void write_named_row(const Output& page, std::string_view name,
                     const SummaryCounters& counters, Currency currency) {
  // Sized for 40 bytes that all grow to their longest markup. The conversion is not told the size
  // of the buffer, so a longer name would run past its end.
  std::array<char, 40 * kMaxMarkupPerByte> label;
  const std::size_t length =
      markup_from_cp437(name.data(), name.size(), label.data());
  write_values_row(page, std::string_view(label.data(), length), counters,
                   currency);
}

// Opens the box, the table and its body, and leaves them open. The caller writes its rows and then
// kTableEnd, even when there are no rows. Both id and first are written unescaped, so they have to
// be valid markup already.
void write_values_head(const Output& page, std::string_view id,
                       std::string_view first, Currency currency) {
  write(page, kBoxHead);
  write(page, "<table id=\"");
  write(page, id);
  write(page, "\">\n<thead><tr><th>");
  write(page, first);
  write(page, "</th>");
  write(page, kValuesHead);
  write(page, currency_name(currency));
  write(page, kHeadEnd);
}

// Written after the calls although it stands at the top of the page, because the count and the
// dates of the first and last call are known only when the log has been read. The style moves the
// header up.
void write_heading(const HtmlPage& page, const UnitStatistics& stats) {
  const Output& out = page.out;
  write(out,
        "<header>\n<h1>Modemverbindungen: Einheiten und Geb\xC3\xBChren</h1>\n"
        "<p id=\"stand\">Protokoll <span id=\"log\">");
  // The log's name comes from outside the program, so it is written as markup, where the fixed
  // texts around it are written as they are.
  write_markup_utf8(out, page.log_name);
  write(out, "</span>: <span id=\"count\">");
  write_number(out, page.calls);
  // Only a count of one takes the singular; an empty log reads as 0 with the plural.
  write(out, page.calls == 1 ? "</span> berechnete Verbindung"
                             : "</span> berechnete Verbindungen");
  // write_page_call sets the first and last date with the first counted call. Without a call they
  // hold nothing to show, so the span of dates is left out.
  if (page.calls > 0) {
    write(out, " vom <span id=\"first\">");
    write_date(out, page.first);
    write(out, "</span> bis <span id=\"last\">");
    write_date(out, page.last);
    write(out, "</span>");
  }
  write(out, "; Stand <span id=\"today\">");
  write_date(out, stats.today);
  write(out, "</span>; <span id=\"tariff\">");
  write(out, page.dated ? "Tarif des jeweiligen Tages" : "23 Pf je Einheit");
  write(out, "</span>.</p>\n</header>\n");
}

// Label, units and money, without the calls and length that write_values_row has. The label must
// be markup already.
void write_report_row(const Output& page, std::string_view label,
                      std::int64_t units, const Money& money,
                      Currency currency) {
  write(page, "<tr><th>");
  write(page, label);
  write(page, "</th><td>");
  write_number(page, units);
  write(page, "</td><td>");
  write_money(page, money, currency);
  write(page, "</td></tr>\n");
}

void write_report(const Output& page, const UnitStatistics& stats,
                  Currency currency) {
  write(page,
        "<section id=\"uebersicht\">\n<h2>\xC3\x9C"
        "bersicht</h2>\n<div class=\"scroll\">\n<table id=\"report\">\n"
        "<thead><tr><th>Zeitraum</th><th>Einheiten</th><th>");
  // Fills the th that the head above left open; kHeadEnd then closes it.
  write(page, currency_name(currency));
  write(page, kHeadEnd);
  for (int month = 1; month <= 12; ++month) {
    // Names of months are in code page 437 and can hold an umlaut, so they are converted like
    // other names. The room allows for names of up to 16 bytes.
    std::array<char, 16 * kMaxMarkupPerByte> label;
    const std::string_view name = month_name(month);
    const std::size_t length =
        markup_from_cp437(name.data(), name.size(), label.data());
    // month_name counts from 1 and the arrays from 0: month 3 is at index 2.
    const auto i = static_cast<std::size_t>(month - 1);
    write_report_row(page, std::string_view(label.data(), length),
                     stats.monthly_units[i], stats.monthly_money[i], currency);
  }
  // The fixed labels are plain ASCII with no markup characters, so they need no conversion.
  write_report_row(page, "total", stats.total_units, stats.total_money,
                   currency);
  write_report_row(page, "gestern", stats.yesterday_units,
                   stats.yesterday_money, currency);
  write_report_row(page, "heute", stats.today_units, stats.today_money,
                   currency);
  write_report_row(page, "last call", stats.last_call_units,
                   stats.last_call_money, currency);
  write_report_row(page, "d. Monat", stats.this_month_units,
                   stats.this_month_money, currency);
  // The row for a chosen span of days appears only when the statistics carry one; otherwise its
  // dates and sums are not read.
  if (stats.range_active == 1) {
    std::array<char, 160> label;
    // Built in place from texts and dates through the moving pointer. A usual label such as "vom
    // 01.02.1998 bis 15.03.1998" takes 4 + 10 + 5 + 10 = 29 characters; the rest of the 160 is for
    // unusual dates.
    char* p = put_text(label.data(), "vom ");
    p = put_date(p, stats.range_from);
    p = put_text(p, " bis ");
    p = put_date(p, stats.range_to);
    write_report_row(page,
                     std::string_view(label.data(), static_cast<std::size_t>(
                                                        p - label.data())),
                     stats.range_units, stats.range_money, currency);
  }
  write(page, kTableEnd);
  write(page, "</section>\n");
}

// Opens the scroll box and the drawing; the chart that calls this must close both. The label
// follows the unit directly, so it has to begin with its own space.
void write_svg_head(const Output& page, int width, int height,
                    std::string_view unit, std::string_view label) {
  write(page, kBoxHead);
  write(page, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"");
  write_number(page, width);
  write(page, "\" height=\"");
  write_number(page, height);
  // The viewBox has the size of the drawing itself, so one unit is one pixel on screen. It also
  // lets the print style shrink the width and keep the proportions.
  write(page, "\" viewBox=\"0 0 ");
  write_number(page, width);
  write(page, " ");
  write_number(page, height);
  write(page, "\" role=\"img\" aria-label=\"");
  write(page, unit);
  write(page, label);
  write(page, "\">\n");
}

// The money of every month with calls, in date order, over a scale.
void write_month_chart(const Output& page, const Summary& summary,
                       Currency currency) {
  // The first pass counts the bars and finds the largest amount, since the size of the drawing and
  // the scale must be known before anything is drawn.
  std::size_t bars = 0;
  std::int64_t largest = 0;
  for (const SummaryCounters& month : summary.months) {
    // Months without calls take no column, so the bars close up over a gap in the log. The drawing
    // loop below has to skip the same months, or the columns would not match the count.
    if (month.calls == 0) continue;
    ++bars;
    // Because largest starts at 0, negative amounts do not affect it: a chart with nothing above
    // zero has a largest of 0.
    largest = std::max(largest, chart_amount(month.money, currency));
  }
  const std::string_view unit = currency_name(currency);
  const ColumnChart chart = column_chart(bars);
  // The y of the foot of the bars. In SVG y grows downwards, so heights are subtracted from it.
  const int base = chart.plot_top + chart.plot_height;
  const int right = chart.width - 10;
  write_svg_head(page, chart.width, chart.height, unit, " je Monat");
  // The scale in whole Pfennig or cents, each line with its amount.
  const std::int64_t step =
      largest > 0 ? scale_step(std::max<std::int64_t>(1, largest / 10)) * 10
                  : 0;
  // Runs from zero up to the last multiple of the step that does not pass the largest amount, so
  // no line lies above the tallest bar.
  for (std::int64_t value = 0; value <= largest; value += step) {
    const int y = base - bar_length(value, largest, chart.plot_height);
    write(page, "<line class=\"grid\" x1=\"");
    write_number(page, chart.plot_left - 4);
    write(page, "\" y1=\"");
    write_number(page, y);
    // A stroke one unit wide lies half on each side of its coordinate. Adding .5 to y puts it on
    // exactly one row of pixels, where a whole number would blur it over two.
    write(page, ".5\" x2=\"");
    write_number(page, right);
    write(page, "\" y2=\"");
    write_number(page, y);
    write(page, ".5\"/><text x=\"");
    write_number(page, chart.plot_left - 8);
    write(page, "\" y=\"");
    // The y of a text is its baseline; four pixels lower, the 12 pixel figures stand centred on
    // their line.
    write_number(page, y + 4);
    write(page, "\" text-anchor=\"end\">");
    write_money(page, money_of_chart_amount(value, currency), currency);
    write(page, "</text>\n");
    // With no amount above zero the step is 0 and value would never grow. The zero line is drawn
    // once and the loop ends here.
    if (step == 0) break;
  }
  write(page, "<text x=\"4\" y=\"12\">");
  write(page, unit);
  write(page, "</text>\n");
  // Counts the columns drawn, while i runs over all months, including the ones skipped.
  std::size_t column = 0;
  for (std::size_t i = 0; i < summary.months.size(); ++i) {
    const SummaryCounters& month = summary.months[i];
    if (month.calls == 0) continue;
    // Kept in a variable because the view below is used until the end of the turn; a view of the
    // returned temporary would outlive it.
    const std::array<char, 16> label_text = month_label(i);
    const std::string_view label = label_text.data();
    // Half of the space between bars goes to the left of each. With a pitch of 20 and bars 14
    // wide, the bar starts 3 pixels into its column, so the second one is at plot_left + 23.
    const int x = chart.plot_left + static_cast<int>(column++) * chart.pitch +
                  (chart.pitch - chart.bar_width) / 2;
    const int middle = x + chart.bar_width / 2;
    const std::int64_t amount = chart_amount(month.money, currency);
    const int height = bar_length(amount, largest, chart.plot_height);
    // A month whose length comes out as 0 gets no rectangle. If its amount is not negative, only
    // its label shows that there were calls.
    if (height > 0) {
      write(page, "<rect class=\"month\" x=\"");
      write_number(page, x);
      write(page, "\" y=\"");
      write_number(page, base - height);
      write(page, "\" width=\"");
      write_number(page, chart.bar_width);
      write(page, "\" height=\"");
      write_number(page, height);
      // A title inside the rectangle is shown by browsers as a tip, which gives the exact amount
      // of the bar.
      write(page, "\"><title>");
      write(page, label);
      write(page, ": ");
      write_money(page, month.money, currency);
      write(page, " ");
      write(page, unit);
      write(page, "</title></rect>\n");
    } else if (amount < 0) {
      // No bar below the line: the amount is shown as a number.
      write(page, "<text x=\"");
      write_number(page, middle);
      write(page, "\" y=\"");
      write_number(page, base - 4);
      write(page, "\" text-anchor=\"middle\">");
      write_money(page, month.money, currency);
      write(page, "</text>\n");
    }
    // Turned by 90 degrees to the left and anchored at its end, the label finishes 8 pixels below
    // the foot of the bars and reaches downwards from there. After the turn the baseline is
    // vertical, so the 4 pixels to the right centre the letters under the bar.
    write(page, "<text transform=\"translate(");
    write_number(page, middle + 4);
    write(page, " ");
    write_number(page, base + 8);
    write(page, ") rotate(-90)\" text-anchor=\"end\">");
    write(page, label);
    write(page, "</text>\n");
  }
  // Each line a pixel high, on the row below its place, so that no bar above
  // it loses a row to it.
  write(page, "<line class=\"axis\" x1=\"");
  write_number(page, chart.plot_left);
  write(page, "\" y1=\"");
  write_number(page, base);
  write(page, ".5\" x2=\"");
  write_number(page, right);
  write(page, "\" y2=\"");
  write_number(page, base);
  write(page, ".5\"/>\n</svg>\n</div>\n");
}

// The flag any comes from the page's count of calls. Without calls the chart is replaced by a
// sentence, but the table still gets its head, so the element with the id months is on every page.
void write_months(const Output& page, const Summary& summary, bool any,
                  Currency currency) {
  write(page, "<section id=\"monat\">\n<h2>Monat</h2>\n");
  if (any) {
    write_month_chart(page, summary, currency);
  } else {
    write(page, "<p>Keine Verbindung im Protokoll.</p>\n");
  }
  write_values_head(page, "months", "Monat", currency);
  for (std::size_t i = 0; i < summary.months.size(); ++i) {
    if (summary.months[i].calls == 0) continue;
    // The label's array is a temporary, but it lives until write_values_row returns, which is long
    // enough for the view made from it.
    write_values_row(page, month_label(i).data(), summary.months[i], currency);
  }
  write(page, kTableEnd);
  const YearRows years = year_rows(summary);
  // A single year would only repeat the sum of the months above, so the table starts at two.
  if (years.count >= 2) {
    write_values_head(page, "years", "Jahr", currency);
    for (std::size_t i = 0; i < years.rows.size(); ++i) {
      // Rows are indexed by year, not packed, so years without calls lie between the others and
      // are passed over. The index must stay the true one for year_label.
      if (years.rows[i].calls == 0) continue;
      write_values_row(page, year_label(i).data(), years.rows[i], currency);
    }
    write(page, kTableEnd);
  }
  write(page, "</section>\n");
}

// The money of every station called, most first, a row each.
void write_station_chart(const Output& page, const Summary& summary,
                         const PhoneDirectory& directory,
                         const StationOrder& order, std::size_t called,
                         Currency currency) {
  // Needs at least one station called, because order[0] is read below; write_stations checks this
  // before calling.
  const RowChart chart = row_chart(called);
  const std::string_view unit = currency_name(currency);
  write_svg_head(page, chart.width, chart.height, unit, " je Gegenstelle");
  // The order begins with the station of the most money, so its amount is the full width of the
  // plot and no search for the maximum is needed.
  const std::int64_t largest = chart_amount(
      summary.stations[static_cast<std::size_t>(order[0])].money, currency);
  for (std::size_t i = 0; i < called; ++i) {
    // The order holds places in the directory. The same place indexes both the directory's entries
    // and the summary's stations.
    const auto place = static_cast<std::size_t>(order[i]);
    const std::string_view name = directory.entries[place].name.data();
    const Money& money = summary.stations[place].money;
    const int y = chart.top + static_cast<int>(i) * chart.row_height;
    // The baseline lies 3 pixels above the lower edge of the bar, so name and amount stand level
    // with it.
    const int text_y = y + chart.bar_height - 3;
    const int length =
        bar_length(chart_amount(money, currency), largest, chart.plot_width);
    write(page, "<text x=\"");
    write_number(page, chart.label_right);
    write(page, "\" y=\"");
    write_number(page, text_y);
    write(page, "\" text-anchor=\"end\">");
    write_markup_cp437(page, name);
    write(page, "</text>\n");
    // A station whose calls cost nothing has no bar, but its name and amount are still written, so
    // the chart keeps one row for each station called.
    if (length > 0) {
      write(page, "<rect class=\"station\" x=\"");
      write_number(page, chart.plot_left);
      write(page, "\" y=\"");
      write_number(page, y);
      write(page, "\" width=\"");
      write_number(page, length);
      write(page, "\" height=\"");
      write_number(page, chart.bar_height);
      write(page, "\"><title>");
      write_markup_cp437(page, name);
      write(page, ": ");
      write_money(page, money, currency);
      write(page, " ");
      write(page, unit);
      write(page, "</title></rect>\n");
    }
    write(page, "<text x=\"");
    // The amount follows the end of the bar at a distance of 6 pixels, and so moves with its
    // length.
    write_number(page, chart.plot_left + length + 6);
    write(page, "\" y=\"");
    write_number(page, text_y);
    write(page, "\">");
    write_money(page, money, currency);
    write(page, " ");
    write(page, unit);
    write(page, "</text>\n");
  }
  write(page, "</svg>\n</div>\n");
}

void write_stations(const Output& page, const Summary& summary,
                    const PhoneDirectory& directory, Currency currency) {
  StationOrder order;
  // Fills order and returns how many of its places count; what lies behind them must not be read.
  // Chart and table share this one order, so their rows correspond.
  const std::size_t called = station_order(summary, directory, order);
  write(page, "<section id=\"gegenstelle\">\n<h2>Gegenstelle</h2>\n");
  if (called > 0) {
    write_station_chart(page, summary, directory, order, called, currency);
  } else {
    write(page, "<p>Keine Verbindung im Protokoll.</p>\n");
  }
  write_values_head(page, "stations", "Gegenstelle", currency);
  for (std::size_t i = 0; i < called; ++i) {
    const auto place = static_cast<std::size_t>(order[i]);
    write_named_row(page, directory.entries[place].name.data(),
                    summary.stations[place], currency);
  }
  write(page, kTableEnd);
  write(page, "</section>\n");
}

void write_carriers(const Output& page, const Summary& summary,
                    Currency currency) {
  // After the zones in the page's order, which the style of every page
  // without carriers leaves as it is.
  write(page,
        "<section id=\"anbieter\" style=\"order:5\">\n<h2>Anbieter</h2>\n");
  write_values_head(page, "carriers", "Anbieter", currency);
  CarrierOrder order;
  // The labels are in code page 437, so the rows go through write_named_row and must keep to its
  // 40 bytes.
  const std::size_t count = carrier_order(summary, order);
  for (std::size_t i = 0; i < count; ++i) {
    const auto carrier = static_cast<std::size_t>(order[i]);
    write_named_row(page, summary.carrier_labels[carrier].data(),
                    summary.carriers[carrier], currency);
  }
  write(page, kTableEnd);
  write(page, "</section>\n");
}

// The calls that nothing priced, as the summary's table, the reason in
// place of units and money.
void write_unpriced(const Output& page, const UnpricedCalls& table) {
  // After the zones and the carriers in the page's order.
  write(page,
        "<section id=\"nicht-berechnet\" style=\"order:5\">\n"
        "<h2>Nicht berechnet</h2>\n");
  write(page, kBoxHead);
  write(page,
        "<table id=\"unpriced\">\n<thead><tr><th>Nicht berechnet</th>"
        "<th>Anrufe</th><th>Dauer</th><th>Grund");
  write(page, kHeadEnd);
  // for_each_shown_row decides which rows appear and in what order. Its second argument is not
  // needed for this table and is left unnamed.
  for_each_shown_row(table, [&page](const UnpricedRow& row, bool) {
    write(page, "<tr><th>");
    write_markup_cp437(page, row.name.data());
    write(page, "</th><td>");
    write_number(page, row.calls);
    write(page, "</td><td>");
    write(page, call_length(row.seconds).data());
    write(page, "</td><td style=\"text-align:left\">");
    // The reason is text in code page 437 too and is converted like the name. It is aligned left
    // in the cell itself, since the shared style sets td to the right.
    write_markup_cp437(page, row.reason.data());
    write(page, "</td></tr>\n");
  });
  write(page, kTableEnd);
  write(page, "</section>\n");
}

void write_zones(const Output& page, const Summary& summary,
                 const PhoneDirectory& directory, Currency currency) {
  write(page, "<section id=\"zone\">\n<h2>Zone</h2>\n");
  write_values_head(page, "zones", "Zone", currency);
  const std::array<SummaryCounters, 3> zones = zone_rows(summary, directory);
  // Unlike months and stations, zones without calls keep their row, so the table has three rows on
  // every page. The index is also what zone_label takes.
  for (std::size_t zone = 0; zone < zones.size(); ++zone) {
    write_values_row(page, zone_label(zone), zones[zone], currency);
  }
  write(page, kTableEnd);
  write(page, "</section>\n");
}

// A label in code page 437 of at most 40 bytes as markup.
void write_label(const Output& page, const char* label) {
  // A label that fills all 40 bytes may have no zero at its end; strnlen stops there instead of
  // reading on.
  write_markup_cp437(page, std::string_view(label, strnlen(label, 40)));
}

// The comparison's bars: one for each row of its table of carriers, below a
// line with its label and money, the money as priced outlined. On a phone
// they fit the screen, so that their lengths are seen side by side.
void write_comparison_chart(const Output& page, const Comparison& comparison,
                            const ComparedOrder& order, std::size_t carriers,
                            Currency currency) {
  // Two rows more than there are carriers: the money as priced comes first and the cheapest
  // carrier for each call last. With 3 carriers the rows are 0 to 4, and row 1 is order[0].
  const std::size_t rows = carriers + 2;
  const std::string_view unit = currency_name(currency);
  // Returns a copy, as some of the rows are computed and have no stored amount to refer to.
  // label_of_row must make the same choice for the same row.
  const auto money_of_row = [&](std::size_t row) {
    if (row == 0) return comparison.priced.money;
    if (row == rows - 1) return comparison.cheapest;
    return compared_money(comparison, order[row - 1]);
  };
  // Each label in code page 437, one byte a character.
  const auto label_of_row = [&](std::size_t row) -> std::string_view {
    if (row == 0) return kAsPricedLabel;
    if (row == rows - 1) return kEachCheapestLabel;
    const char* label = carrier_label(*comparison.tables, order[row - 1]);
    return {label, strnlen(label, 40)};
  };
  // The texts stand above the bars and can be wider than them, so the widest line is measured
  // along with the largest amount before the drawing gets its size.
  std::int64_t largest = 0;
  std::size_t longest_text = 0;
  for (std::size_t row = 0; row < rows; ++row) {
    const Money money = money_of_row(row);
    largest = std::max(largest, chart_amount(money, currency));
    std::array<char, kMaxMoneyText> text;
    const auto money_size = static_cast<std::size_t>(
        put_money(text.data(), money, currency, 2) - text.data());
    // The 2 is for the colon and space and the 1 for the space before the unit. A label of 10
    // characters, an amount of 5 and a unit of 2 give 10 + 2 + 5 + 1 + 2 = 20. Counted as markup,
    // an umlaut or an ampersand would be too long.
    longest_text = std::max(longest_text, label_of_row(row).size() + 2 +
                                              money_size + 1 + unit.size());
  }
  const StackedChart chart = stacked_chart(rows, longest_text);
  write_svg_head(page, chart.width, chart.height, unit, " je Anbieter");
  for (std::size_t row = 0; row < rows; ++row) {
    const Money money = money_of_row(row);
    const bool as_priced = row == 0;
    const int y = chart.top + static_cast<int>(row) * chart.row_height;
    write(page, "<text x=\"0\" y=\"");
    write_number(page, y + chart.text_base);
    write(page, "\">");
    write_markup_cp437(page, label_of_row(row));
    write(page, ": ");
    write_money(page, money, currency);
    write(page, " ");
    write(page, unit);
    write(page, "</text>\n");
    const int length =
        bar_length(chart_amount(money, currency), largest, chart.plot_width);
    if (length > 0) {
      // The money as priced is the measure of the others: an outline.
      write(page, as_priced ? "<rect fill=\"none\" stroke=\"#111\" "
                              "stroke-width=\"2\" x=\"1\" y=\""
                            : "<rect fill=\"#8f5f2f\" x=\"0\" y=\"");
      // The outline is 2 pixels wide and lies half outside its rectangle. Moved in by 1 and made 2
      // smaller each way, it covers the same area as a filled bar: for a length of 100, x is 1,
      // the width is 98, and the stroke reaches from 0 to 100.
      write_number(page, y + chart.bar_top + (as_priced ? 1 : 0));
      write(page, "\" width=\"");
      // An outline of length 1 or 2 would come out with a width of -1 or 0 and not be drawn, so it
      // gets at least 1. Filled bars get here with a length above 0 and are not changed.
      write_number(page, std::max(1, length - (as_priced ? 2 : 0)));
      write(page, "\" height=\"");
      write_number(page, chart.bar_height - (as_priced ? 2 : 0));
      write(page, "\"/>\n");
    }
  }
  write(page, "</svg>\n</div>\n");
}

// A row of the table of carriers: label (in code page 437), calls, length,
// money and, but for the money as priced, the difference.
void write_compared_row(const Output& page, const char* label,
                        const ComparedCounters& counters, const Money& money,
                        const Money* difference, Currency currency) {
  write(page, "<tr><th>");
  write_label(page, label);
  write(page, "</th><td>");
  write_number(page, counters.calls);
  write(page, "</td><td>");
  write(page, call_length(counters.seconds).data());
  write(page, "</td><td>");
  write_money(page, money, currency);
  write(page, "</td><td>");
  // The cell is written even without a difference, so that the row keeps its five columns.
  if (difference != nullptr) {
    write(page, difference_text(*difference, currency).data());
  }
  write(page, "</td></tr>\n");
}

// The comparison of the carriers: their bars and table, then the stations
// that one carrier would have made cheaper, in a box that scrolls past 20
// rows. Its styles stand in its elements and in a style block of its own,
// so that a page without it keeps its own; on a phone the heads of its
// tables wrap between words only.
void write_comparison(const Output& page, const Comparison& comparison,
                      const PhoneDirectory& directory, Currency currency) {
  write(page,
        "<section id=\"vergleich\" style=\"order:5\">\n"
        "<style>@media (max-width:30em){#vergleich thead th"
        "{overflow-wrap:normal}}</style>\n"
        "<h2>Vergleich der Anbieter</h2>\n");
  const ComparedCounters& priced = comparison.priced;
  // Without a priced call there is nothing to compare. This way out has to close the section
  // itself, as does the one for no savings further down.
  if (priced.calls == 0) {
    write(page, "<p>Vergleich: keine berechnete Verbindung</p>\n</section>\n");
    return;
  }
  ComparedOrder order;
  // One order for the bars and for the table, so that a carrier has the same position in both.
  const std::size_t carriers = compared_order(comparison, order);
  write_comparison_chart(page, comparison, order, carriers, currency);
  write(page, kBoxHead);
  write(page,
        "<table id=\"compare\">\n<thead><tr><th>Vergleich</th><th>Anrufe</th>"
        "<th>Dauer</th><th>");
  write(page, currency_name(currency));
  // Closes the currency's column and opens the last one, which kHeadEnd ends.
  write(page, "</th><th>Differenz");
  write(page, kHeadEnd);
  write_compared_row(page, kAsPricedLabel, priced, priced.money, nullptr,
                     currency);
  for (std::size_t i = 0; i < carriers; ++i) {
    // The money kept for a carrier is its difference from the money as priced, so it goes into the
    // last column. The full amount comes from compared_money.
    const ComparedCounters& row =
        comparison.carriers[static_cast<std::size_t>(order[i])];
    write_compared_row(page, carrier_label(*comparison.tables, order[i]), row,
                       compared_money(comparison, order[i]), &row.money,
                       currency);
  }
  // Cheapest minus priced, so a saving is negative: 7.50 against 10.00 gives -2.50. Calls and
  // length in this row are those of the priced calls, since the same calls are only charged
  // differently.
  const Money saved = comparison.cheapest - priced.money;
  write_compared_row(page, kEachCheapestLabel, priced,
                     comparison.cheapest, &saved, currency);
  write(page, kTableEnd);
  SavingOrder savings;
  // Each entry filled into savings pairs a station's place with a carrier; only as many entries as
  // the returned number may be read.
  const std::size_t stations = station_savings(comparison, directory, savings);
  if (stations == 0) {
    write(page,
          "<p>Keine Gegenstelle w\xC3\xA4re \xC3\xBC"
          "ber einen anderen Anbieter g\xC3\xBCnstiger.</p>\n</section>\n");
    return;
  }
  // About 1.7 em a row and the head.
  write(page,
        "<div class=\"scroll\" style=\"max-height:36em;overflow-y:auto\">\n"
        "<table id=\"compare-stations\">\n<thead><tr><th>Gegenstelle</th>"
        "<th>berechnet</th><th>g\xC3\xBCnstiger \xC3\xBC"
        "ber</th><th>");
  write(page, currency_name(currency));
  write(page, "</th><th>Differenz");
  write(page, kHeadEnd);
  for (std::size_t i = 0; i < stations; ++i) {
    // Both indexes come from the same entry: the place picks the station, the carrier picks the
    // difference within it.
    const auto place = static_cast<std::size_t>(savings[i].place);
    const Money& as_priced = comparison.station_priced[place];
    const Money& difference =
        comparison.station_differences[place][static_cast<std::size_t>(
            savings[i].carrier)];
    write(page, "<tr><th>");
    write_markup_cp437(page, directory.entries[place].name.data());
    write(page, "</th><td>");
    write_money(page, as_priced, currency);
    write(page, "</td><td style=\"text-align:left\">");
    write_label(page, carrier_label(*comparison.tables, savings[i].carrier));
    write(page, "</td><td>");
    // The difference carries its sign, so it is added: 5.00 as priced and -1.20 give 3.80 with the
    // other carrier.
    write_money(page, as_priced + difference, currency);
    write(page, "</td><td>");
    write(page, difference_text(difference, currency).data());
    write(page, "</td></tr>\n");
  }
  write(page, kTableEnd);
  write(page, "</section>\n");
}

// Must hold before a call reaches format_call_row, which follows the entry and uses the place as
// an index without checking. The test for a negative place comes before the cast, which would turn
// it into a huge number.
bool is_known(const PricedCall& call) {
  return call.entry != nullptr && call.place >= 0 &&
         static_cast<std::size_t>(call.place) < PhoneDirectory::kCapacity;
}

// The row of a call, its line feed included; returns its length. `out` has
// room for kMaxCallRow bytes.
constexpr std::size_t kMaxCallRow = 256 + kMaxStation + 40 * kMaxMarkupPerByte;
// Cells must follow the order of the head in start_page. In kMaxCallRow the 256 has to hold the
// tags, the date, the times and the numbers, while the station and a carrier's label of 40 bytes
// are counted apart; a new cell needs room there.
std::size_t format_call_row(const HtmlPage& page, const PricedCall& call,
                            char* out) {
  char* p = put_text(out, "<tr><td>");
  // The short way writes a fixed number of digits and so is only for calls that is_usual_call
  // accepts. Both branches must give the same text; kPlainPaths turns the short way off, here and
  // for the prepared cells below.
  if (!kPlainPaths && is_usual_call(call)) {
    p = put_two_digits(p, call.date.day);
    *p = '.';
    p = put_two_digits(p + 1, call.date.month);
    *p = '.';
    // The year goes out as two pairs of digits: 1998 gives 19 and then 98.
    p = put_two_digits(p + 1, call.date.year / 100);
    p = put_two_digits(p, call.date.year % 100);
    p = put_text(p, "</td><td>");
    p = put_usual_time(p, call.start);
    p = put_text(p, "</td><td>");
    p = put_usual_time(p, call.end);
  } else {
    p = put_date(p, call.date);
    p = put_text(p, "</td><td>");
    p = put_time(p, call.start);
    p = put_text(p, "</td><td>");
    p = put_time(p, call.end);
  }
  p = put_text(p, "</td><td>");
  p = put_decimal(p, call.seconds);
  p = put_text(p, "</td><td>");
  const auto place = static_cast<std::size_t>(call.place);
  // Either the length of the cells that start_page prepared for this station or kNotReady. Copying
  // them saves converting the same name and number for each call.
  const std::uint8_t ready = page.station_lengths[place];
  if (!kPlainPaths && ready != kNotReady) {
    p = put_text(p, std::string_view(page.stations[place].data(), ready));
  } else {
    p = put_station(p, *call.entry);
  }
  p = put_text(p, "</td><td>");
  p = put_decimal(p, call.zone);
  p = put_text(p, "</td><td>");
  p = put_decimal(p, call.units);
  p = put_text(p, "</td><td>");
  p = put_money(p, call.money, page.currency, 2);
  // The same test as for the head in start_page. The pointer must not change between the two, or
  // rows and head would differ in their number of columns.
  if (page.carrier_labels != nullptr) {
    p = put_text(p, "</td><td>");
    // The call's carrier is used as an index without a check, so with labels set it must be a
    // valid one.
    const std::string_view label =
        (*page.carrier_labels)[static_cast<std::size_t>(call.carrier)].data();
    p += markup_from_cp437(label.data(), label.size(), p);
  }
  p = put_text(p, "</td></tr>\n");
  return static_cast<std::size_t>(p - out);
}

}  // namespace

// Currency and carrier_labels are read here but not set, so the caller fills them in beforehand.
// The count of calls is not reset either and must start at 0. After this come write_page_call for
// each call and finish_page once.
void start_page(HtmlPage& page, const Output& out,
                const PhoneDirectory& directory, const char* log_name,
                bool listing, bool dated) {
  page.out = out;
  // Set on the page's own copy of the output, so the caller's keeps its encoding.
  page.out.encoding = Encoding::kUtf8;
  page.log_name = log_name;
  page.listing = listing;
  page.dated = dated;
  // Every station starts as not prepared. Those past the directory's count, and all of them when
  // no calls are listed, stay that way.
  page.station_lengths.fill(kNotReady);
  // A count below 0 or above the capacity is brought into range, so the loop stays inside both
  // arrays.
  const auto count = static_cast<std::size_t>(
      std::clamp<std::int16_t>(directory.count, 0, PhoneDirectory::kCapacity));
  for (std::size_t i = 0; listing && i < count; ++i) {
    std::array<char, kMaxStation> cells;
    const auto length = static_cast<std::size_t>(
        put_station(cells.data(), directory.entries[i]) - cells.data());
    // Cells too long for their slot are not shortened: the station keeps its mark, and its rows
    // are built from the entry each time.
    if (length > kPageStationRoom) continue;
    std::memcpy(page.stations[i].data(), cells.data(), length);
    page.station_lengths[i] = static_cast<std::uint8_t>(length);
  }
  write(page.out, kHead);
  write(page.out, "kalvor: ");
  write_markup_utf8(page.out, log_name);
  write(page.out, kStyle);
  if (listing) {
    write(page.out, kCallsHead);
    write(page.out, currency_name(page.currency));
    // Ends the currency's th and opens one for the carrier, so that kHeadEnd fits in both cases.
    if (page.carrier_labels != nullptr) write(page.out, "</th><th>Anbieter");
    write(page.out, kHeadEnd);
  }
}

void write_page_call(HtmlPage& page, const PricedCall& call) {
  // A call without an entry in the directory leaves no trace on the page: it is neither counted
  // nor listed, and does not move the dates.
  if (!is_known(call)) return;
  // The old count is tested, so the first date is set by the first call alone, while the last one
  // is replaced each time. They are the dates of the first and last call in the order given, not
  // the smallest and largest.
  if (page.calls++ == 0) page.first = call.date;
  page.last = call.date;
  // Comes after the counting, because the heading needs the count and dates even when the calls
  // are not listed.
  if (!page.listing) return;
  // The row is formatted straight into the output's buffer if it has room for the longest one;
  // only the length really used is then committed. Nothing else may be written to the output
  // between the two steps.
  if (char* room =
          kPlainPaths ? nullptr : reserve_bytes(page.out, kMaxCallRow)) {
    commit_bytes(page.out, format_call_row(page, call, room));
    return;
  }
  std::array<char, kMaxCallRow> row;
  // The order in which the arguments are evaluated does not matter: the pointer is the same before
  // and after the row is filled, and the bytes are read only inside the call.
  write_bytes(page.out, row.data(), format_call_row(page, call, row.data()));
}

// Ends what start_page began and writes the sections that need totals. It must come after the last
// write_page_call, since with a listing the table of calls is still open until then.
void finish_page(HtmlPage& page, const UnitStatistics& stats,
                 const Summary& summary, const PhoneDirectory& directory) {
  const Output& out = page.out;
  // The table and its section were opened under the same condition, so they are closed under it.
  if (page.listing) {
    write(out, kTableEnd);
    if (page.calls == 0) write(out, "<p>Keine Verbindung im Protokoll.</p>\n");
    write(out, "</section>\n");
  }
  write_heading(page, stats);
  write_report(out, stats, page.currency);
  write_months(out, summary, page.calls > 0, page.currency);
  write_stations(out, summary, directory, page.currency);
  // Zones, carriers, unpriced calls and comparison all have the order 5 in the style, so the
  // sequence of these calls is the sequence on the page.
  write_zones(out, summary, directory, page.currency);
  if (summary.by_carrier) write_carriers(out, summary, page.currency);
  // The pointer may be null, so it is tested before has_unpriced looks at the table. Without such
  // calls the whole section is left out, not shown empty.
  if (summary.unpriced != nullptr && has_unpriced(*summary.unpriced)) {
    write_unpriced(out, *summary.unpriced);
  }
  if (page.comparison != nullptr) {
    write_comparison(out, *page.comparison, directory, page.currency);
  }
  write(out, "</body>\n</html>\n");
}

}  // namespace kalvor
