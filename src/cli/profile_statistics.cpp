// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/profile.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/output_file.h"

namespace logsieve::cli {
namespace {

using Json = nlohmann::ordered_json;

// Titles left-aligned, every other column right-aligned to its widest cell.
void printGrid(const std::string& heading, const stats::StatisticsGrid& grid, std::ostream& out) {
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
      const std::string padding(widths[column] - cell.size(), ' ');
      line += column == 0 ? cell + padding : " " + padding + cell;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  }
}

Json gauges(const stats::Gauge* begin, const stats::Gauge* end) {
  Json list = Json::array();
  for (const stats::Gauge* gauge = begin; gauge != end; ++gauge) {
    list.push_back(Json::array({gauge->maximum, gauge->value, gauge->visible}));
  }
  return list;
}

template <typename Gauges>
Json gauges(const Gauges& all) {
  return gauges(all.data(), all.data() + all.size());
}

}  // namespace

void printStatistics(const stats::StatisticsTables& tables, std::ostream& out) {
  printGrid("QSOs/Band", tables.bandTable(), out);
  printGrid("QSOs/Mode", tables.modeTable(), out);
  printGrid("QSOs/month", tables.monthTable(), out);
  printGrid("QSOs/year", tables.yearTable(), out);
  printGrid("QSLs\n" + tables.charts().captions.totalFiltered, tables.qslTable(), out);
}

std::optional<std::string> writeStatisticsJson(const stats::StatisticsTables& tables,
                                               std::int64_t foundCount, const std::string& path) {
  const stats::StatisticsCharts& charts = tables.charts();
  const stats::QslCaptions& captions = charts.captions;
  Json json;
  json["foundCount"] = foundCount;
  json["band"] = tables.bandTable();
  json["mode"] = tables.modeTable();
  json["month"] = tables.monthTable();
  json["year"] = tables.yearTable();
  json["qsl"] = tables.qslTable();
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

  // List names are bytes without an encoding; never let one stop the output.
  const std::string text = json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  base::OutputFile file;
  if (!file.create(path) || !file.write(text) || !file.close()) return file.error();
  return std::nullopt;
}

}  // namespace logsieve::cli
