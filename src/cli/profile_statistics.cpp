// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/profile.h"

namespace logsieve::cli {

void printStatistics(const stats::StatisticsTables&, std::ostream&) {}

std::optional<std::string> writeStatisticsJson(const stats::StatisticsTables&, std::int64_t, const std::string&) {
  return std::nullopt;
}

}  // namespace logsieve::cli
