// SPDX-License-Identifier: GPL-3.0-or-later
// logsieve.ini: writing the whole state on exit and reading it back once at start.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "adif/source_inventory.h"
#include "filter/calendar_date.h"
#include "filter/filter_settings.h"
#include "lists/reference_lists.h"
#include "settings/date_format.h"
#include "settings/ini_file.h"
#include "stats/statistics_options.h"

namespace logsieve::settings {

// What the settings are stored against: the lists that name the band, mode and digital mode
// keys and the country positions, the analysed source whose field names give "File field" its
// position, the date form, and the day of saving or loading.
struct SettingsContext {
  const lists::ReferenceLists& lists;
  const adif::SourceInventory& inventory;
  const DateFormat& dateFormat;
  filter::CalendarDate today;
};

// Writes every key in the order of the file's sections; dates equal to `today` are deleted,
// "ADIF Fields" is erased and written again as the last section. Other keys stay as they are.
void writeSettings(IniFile& ini, const filter::FilterSettings& settings,
                   const stats::StatisticsOptions& options, const SettingsContext& context);

// Writes the settings into the file at `path` (created with its folder when missing) in one
// atomic step. On failure "Unable to write to PATH", and the old file stays whole.
std::optional<std::string> saveSettings(const std::string& path,
                                        const filter::FilterSettings& settings,
                                        const stats::StatisticsOptions& options,
                                        const SettingsContext& context);

// "File Name", read before anything else so the source can be analysed first.
std::string readFileName(const IniFile& ini);

// Section "ADIF Fields" after an analysis that found the header: "Use fields filter", then
// "Field 0", "Field 1", ... up to the first missing number. A stored name the analysed source
// lacks (ignoring case) is skipped; a name met twice is taken once. The entries are the
// inventory's own spelling.
void restoreFieldSelection(const IniFile& ini, const adif::SourceInventory& inventory,
                           filter::FilterSettings& settings);

// Every key after "File Name", in the order of loading, over the current values (the model's
// start values at a program start). Loaded values do not react on each other: both print
// filters can come back on, zone flags leave the zone group as loaded.
void applySettings(const IniFile& ini, filter::FilterSettings& settings,
                   stats::StatisticsOptions& options, const SettingsContext& context);

// The first load of a program run: nothing when there is no file at `path`; otherwise
// "File Name" into fileName, then `analyseSource` when it is not empty (the analysis fills the
// inventory the context refers to and restores "ADIF Fields"), then applySettings. The system's
// reason when the file exists but cannot be read; the settings then keep their values.
std::optional<std::string> loadSettings(const std::string& path, filter::FilterSettings& settings,
                                        stats::StatisticsOptions& options,
                                        const SettingsContext& context,
                                        const std::function<void()>& analyseSource);

}  // namespace logsieve::settings
