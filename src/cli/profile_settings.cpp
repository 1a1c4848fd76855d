// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/profile.h"
#include "settings/date_format.h"
#include "settings/settings_file.h"

namespace logsieve::cli {

std::optional<std::string> loadProfile(const std::string& profilePath, settings::IniFile& profile) {
  settings::IniFile::Load loaded = settings::IniFile::load(profilePath);
  if (!loaded.found) return "Cannot read " + profilePath + ": No such file or directory";
  if (loaded.error) return "Cannot read " + profilePath + ": " + *loaded.error;
  profile = std::move(loaded.file);
  return std::nullopt;
}

void restoreProfileFieldSelection(const settings::IniFile& profile,
                                  const adif::SourceInventory& inventory,
                                  filter::FilterSettings& settings) {
  settings::restoreFieldSelection(profile, inventory, settings);
}

void applyProfile(const settings::IniFile& profile, const lists::ReferenceLists& lists,
                  const adif::SourceInventory& inventory, filter::FilterSettings& settings,
                  stats::StatisticsOptions& options) {
  const settings::DateFormat dateFormat = settings::DateFormat::fromEnvironment();
  const settings::SettingsContext context{lists, inventory, dateFormat,
                                          filter::CalendarDate::today()};
  settings::applySettings(profile, settings, options, context);
}

}  // namespace logsieve::cli
