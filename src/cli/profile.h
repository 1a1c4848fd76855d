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
#include "stats/statistics_options.h"
#include "stats/statistics_tables.h"

namespace logsieve::cli {

// Restores section "ADIF Fields" of the profile after the analysis of SOURCE.
void restoreProfileFieldSelection(const std::string& profilePath, const adif::SourceInventory& inventory,
                                  filter::FilterSettings& settings);

// Applies every other key of the profile in load order; SOURCE keeps the place of "File Name".
// Nothing when the profile applied; else the text to show.
std::optional<std::string> applyProfile(const std::string& profilePath, const lists::ReferenceLists& lists,
                                        const adif::SourceInventory& inventory,
                                        filter::FilterSettings& settings, stats::StatisticsOptions& options);

// The five tables, human readable.
void printStatistics(const stats::StatisticsTables& tables, std::ostream& out);

// Writes the statistics as JSON; the text to show when the file cannot be written.
std::optional<std::string> writeStatisticsJson(const stats::StatisticsTables& tables, std::int64_t foundCount,
                                               const std::string& path);

}  // namespace logsieve::cli
