// SPDX-License-Identifier: GPL-3.0-or-later
// logsieve.ini: writing the whole state on exit and reading it back once at start, row by row of
// the settings table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "adif/source_inventory.h"
#include "filter/calendar_date.h"
#include "filter/settings_table.h"
#include "lists/reference_lists.h"
#include "settings/date_format.h"
#include "settings/ini_file.h"

namespace logsieve::settings {

// What the three field name boxes of the main window offer.
struct FieldBoxes {
  std::vector<std::string> user;
  std::vector<std::string> unique;
  std::vector<std::string> file;

  // As an analysis leaves them that found the header.
  static FieldBoxes of(const adif::SourceInventory& inventory);
};

// What the settings are stored against: the lists that name the band, mode and digital mode
// keys and the country positions, the field boxes that give the field choices and "File field"
// its position, the date form, the day of saving or loading, and whether the field boxes hold
// the source's field names (its analysis found the header, or there is no source).
struct SettingsContext {
  const lists::ReferenceLists& lists;
  const FieldBoxes& fieldBoxes;
  const DateFormat& dateFormat;
  filter::CalendarDate today;
  bool fieldNamesKnown = true;
};

// Writes every key in the order of the table; dates equal to `today` are deleted, "ADIF Fields"
// is erased and written again as the last section. Other keys stay as they are, and so do the
// field choices and "ADIF Fields" while the field names are not known.
void writeSettings(IniFile& ini, const filter::StoredSettings& settings,
                   const SettingsContext& context);

// Writes the settings into the file at `path` (created with its folder when missing) in one
// atomic step. On failure "Unable to write to PATH", and the old file stays whole.
std::optional<std::string> saveSettings(const std::string& path,
                                        const filter::StoredSettings& settings,
                                        const SettingsContext& context);

// "File Name", read before anything else so the source can be analysed first.
std::string readFileName(const IniFile& ini);

// Section "ADIF Fields" after an analysis that found the header: "Use fields filter", then
// "Field 0", "Field 1", ... up to the first missing number. A stored name the analysed source
// lacks (ignoring case) is skipped; a name met twice is taken once. The entries are the
// inventory's own spelling.
void restoreFieldSelection(const IniFile& ini, const adif::SourceInventory& inventory,
                           filter::FilterSettings& settings);

// Every key after "File Name" but those of "ADIF Fields", in the order of loading, over the
// current values (the start values at a program start). Loaded values do not react on each
// other: both print filters can come back on, zone flags leave the zone group as loaded.
void applySettings(const IniFile& ini, filter::StoredSettings& settings,
                   const SettingsContext& context);

}  // namespace logsieve::settings
