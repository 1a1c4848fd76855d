// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/profile.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/output_file.h"
#include "stats/award_view.h"
#include "stats/statistics_text.h"

namespace logsieve::cli {
namespace {

using Json = nlohmann::ordered_json;

// Titles left-aligned, every other column right-aligned to its widest cell.
void printGrid(const std::string& heading, const stats::StatisticsGrid& grid, std::ostream& out) {
  // Rows may differ in length: widths grows to the longest row, new entries starting at 0, so the
  // printing pass finds a width for each cell. Widths count bytes, not characters.
  std::vector<std::size_t> widths;
  for (const auto& row : grid) {
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t column = 0; column < row.size(); ++column) {
      widths[column] = std::max(widths[column], row[column].size());
    }
  }
  out << '\n' << heading << '\n';
  for (const auto& row : grid) {
    std::string line;
    for (std::size_t column = 0; column < row.size(); ++column) {
      const std::string& cell = row[column];
      // The width is the maximum over this very column, so the subtraction cannot wrap below zero.
      // With widths 4 and 3, the cells "40m" and "7" give "40m " and then, after the separating
      // blank, "  7".
      const std::string padding(widths[column] - cell.size(), ' ');
      line += column == 0 ? cell + padding : " " + padding + cell;
    }
    // Blank cells at the end of a row leave no trailing spaces. For a line of blanks only,
    // find_last_not_of returns npos, npos + 1 wraps to 0 and the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  }
}

// Each gauge becomes a bare array of maximum, value and visible, so a reader of the JSON depends
// on this order. An empty range gives an empty array, not null.
Json gauges(const stats::Gauge* begin, const stats::Gauge* end) {
  Json list = Json::array();
  for (const stats::Gauge* gauge = begin; gauge != end; ++gauge) {
    list.push_back(Json::array({gauge->maximum, gauge->value, gauge->visible}));
  }
  return list;
}

// Serves containers of different sizes or types, as long as they store their gauges contiguously
// behind data() and size().
template <typename Gauges>
Json gauges(const Gauges& all) {
  return gauges(all.data(), all.data() + all.size());
}

// A page with every source counting and every row shown, as the JSON and --stats give it.
stats::AwardView fullAwardView(const stats::StatisticsTables& tables, stats::AwardPage page) {
  return stats::awardView(tables.awards(), page, stats::AwardViewOptions{});
}

// Rows titled by number (and name, for entities), a column per band and "All", the totals below
// and the records without an entity (a zone) after the table.
void printAwards(const stats::StatisticsTables& tables, stats::AwardPage page, std::ostream& out) {
  const stats::AwardView view = fullAwardView(tables, page);
  // printGrid pads titles only on the right, so the numbers are first brought to the width of the
  // widest one; otherwise the names after them would not line up.
  std::size_t numberWidth = 0;
  for (const auto& row : view.rows)
    numberWidth = std::max(numberWidth, std::to_string(row.number).size());

  stats::StatisticsGrid grid;
  // The empty corner cell stands above the row titles and keeps the column names over their marks.
  grid.push_back({""});
  grid[0].insert(grid[0].end(), view.columns.begin(), view.columns.end());
  for (const auto& row : view.rows) {
    std::string title = stats::rightAlign(std::to_string(row.number), numberWidth);
    if (page == stats::AwardPage::Dxcc) title += "  " + row.name;
    grid.push_back({title});
    for (const stats::AwardMark mark : row.marks) grid.back().emplace_back(stats::markText(mark));
  }
  // The pairs hold pointers into view, so the count vectors are not copied; both totals become
  // ordinary grid rows and share the column widths of the marks.
  for (const auto& [title, counts] :
       {std::pair{"Worked", &view.worked}, std::pair{"Confirmed", &view.confirmed}}) {
    grid.push_back({title});
    for (const std::int64_t count : *counts) grid.back().push_back(std::to_string(count));
  }
  printGrid(std::string(stats::awardPageTitle(page)), grid, out);
  out << (page == stats::AwardPage::Dxcc ? "Without DXCC: " : "Without CQ zone: ") << view.without
      << '\n';
}

// Cells only where a row was worked; "bands" without "All", which every row has.
Json awardJson(const stats::StatisticsTables& tables, stats::AwardPage page) {
  const stats::AwardView view = fullAwardView(tables, page);
  Json bands = Json::array();
  // Stops before the last column, which is "All". Comparing i + 1 rather than size() - 1 keeps an
  // empty column list from wrapping to a huge bound.
  for (std::size_t i = 0; i + 1 < view.columns.size(); ++i) bands.push_back(view.columns[i]);
  Json rows = Json::array();
  for (const auto& row : view.rows) {
    Json cells = Json::object();
    for (std::size_t i = 0; i < view.columns.size(); ++i) {
      // Marks are matched to columns by index, so a row needs a mark for each column. A missing
      // key means no mark, and a row without marks gives an empty object.
      if (row.marks[i] != stats::AwardMark::None)
        cells[view.columns[i]] = stats::markText(row.marks[i]);
    }
    rows.push_back(Json::array({row.number, row.name, std::move(cells)}));
  }
  // Unlike "bands", the totals keep "All" as a key, and a count of zero is written too.
  const auto byColumn = [&view](const std::vector<std::int64_t>& counts) {
    Json totals = Json::object();
    for (std::size_t i = 0; i < view.columns.size(); ++i) totals[view.columns[i]] = counts[i];
    return totals;
  };
  Json json = Json::object();
  json["bands"] = std::move(bands);
  json["rows"] = std::move(rows);
  json["worked"] = byColumn(view.worked);
  json["confirmed"] = byColumn(view.confirmed);
  json["without"] = view.without;
  return json;
}

}  // namespace

void printStatistics(const stats::StatisticsTables& tables, std::ostream& out) {
  printGrid("QSOs/Band", tables.bandTable(), out);
  printGrid("QSOs/Mode", tables.modeTable(), out);
  printGrid("QSOs/month", tables.monthTable(), out);
  printGrid("QSOs/year", tables.yearTable(), out);
  // The line break in the heading puts the caption on its own line between the title and the
  // table.
  printGrid("QSLs\n" + tables.charts().captions.totalFiltered, tables.qslTable(), out);
  printAwards(tables, stats::AwardPage::Dxcc, out);
  printAwards(tables, stats::AwardPage::CqZones, out);
}

std::optional<std::string> writeStatisticsJson(const stats::StatisticsTables& tables,
                                               std::int64_t foundCount, const std::string& path) {
  const stats::StatisticsCharts& charts = tables.charts();
  const stats::QslCaptions& captions = charts.captions;
  // ordered_json keeps keys in the order they are inserted, so the order of these assignments is
  // the order in the file.
  Json json;
  json["foundCount"] = foundCount;
  json["band"] = tables.bandTable();
  json["mode"] = tables.modeTable();
  json["month"] = tables.monthTable();
  json["year"] = tables.yearTable();
  json["qsl"] = tables.qslTable();
  // Braces holding only pairs that start with a string become a JSON object; one entry of another
  // shape would turn the whole list into an array.
  json["bars"] = {{"band", gauges(charts.bandBars)},
                  {"mode", gauges(charts.modeBars)},
                  {"month", gauges(charts.monthBars)},
                  {"year", gauges(charts.yearBars)}};
  json["pies"] = gauges(charts.pies);
  json["captions"] = {{"ratioRow", captions.ratioRow},
                      {"ratioRowVisible", captions.ratioRowVisible},
                      {"sentTotalVisible", captions.sentTotalVisible},
                      {"receivedTotalVisible", captions.receivedTotalVisible},
                      {"paperVisible", captions.paperVisible},
                      {"lotwVisible", captions.lotwVisible},
                      {"eqslVisible", captions.eqslVisible},
                      {"totalFiltered", captions.totalFiltered}};
  json["awards"] = {{"dxcc", awardJson(tables, stats::AwardPage::Dxcc)},
                    {"cqZones", awardJson(tables, stats::AwardPage::CqZones)}};

  // List names are bytes without an encoding; never let one stop the output.
  const std::string text = json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  // The file is created only once the whole text is in memory, so an exception while building the
  // JSON leaves the path untouched.
  base::OutputFile file;
  // The chain stops at the first step that fails, and a failing close is reported just like a
  // failing write.
  if (!file.create(path) || !file.write(text) || !file.close()) return file.error();
  return std::nullopt;
}

}  // namespace logsieve::cli
