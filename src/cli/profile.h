// SPDX-License-Identifier: GPL-3.0-or-later
// How logsieve-cli applies a settings profile (--settings) and shows the statistics (--stats,
// --stats-json).
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "adif/source_inventory.h"
#include "filter/filter_settings.h"
#include "lists/reference_lists.h"
#include "settings/ini_file.h"
#include "stats/statistics_options.h"
#include "stats/statistics_tables.h"

namespace logsieve::cli {

// Reads the profile once, before anything else; the text to show when it is missing or
// unreadable ("Cannot read FILE: reason").
std::optional<std::string> loadProfile(const std::string& profilePath, settings::IniFile& profile);

// Restores section "ADIF Fields" of the profile after the analysis of SOURCE.
void restoreProfileFieldSelection(const settings::IniFile& profile,
                                  const adif::SourceInventory& inventory,
                                  filter::FilterSettings& settings);

// Applies every other key of the profile in load order; SOURCE keeps the place of "File Name".
void applyProfile(const settings::IniFile& profile, const lists::ReferenceLists& lists,
                  const adif::SourceInventory& inventory, filter::FilterSettings& settings,
                  stats::StatisticsOptions& options);

// The five tables and the two award tables, human readable.
void printStatistics(const stats::StatisticsTables& tables, std::ostream& out);

// Writes the statistics as JSON; the text to show when the file cannot be written.
std::optional<std::string> writeStatisticsJson(const stats::StatisticsTables& tables,
                                               std::int64_t foundCount, const std::string& path);

}  // namespace logsieve::cli
