// SPDX-License-Identifier: GPL-3.0-or-later
// How logsieve-cli applies a settings profile (--settings) and shows the statistics (--stats,
// --stats-json).
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "settings/ini_file.h"
#include "stats/statistics_tables.h"

namespace logsieve::cli {

// Reads the profile once, before anything else; the text to show when it is missing or
// unreadable ("Cannot read FILE: reason").
std::optional<std::string> loadProfile(const std::string& profilePath, settings::IniFile& profile);

// The five tables and the two award tables, human readable.
void printStatistics(const stats::StatisticsTables& tables, std::ostream& out);

// Writes the statistics as JSON; the text to show when the file cannot be written.
std::optional<std::string> writeStatisticsJson(const stats::StatisticsTables& tables,
                                               std::int64_t foundCount, const std::string& path);

}  // namespace logsieve::cli
