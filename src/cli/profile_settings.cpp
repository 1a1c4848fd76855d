// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/profile.h"
#include "settings/date_format.h"
#include "settings/ini_file.h"
#include "settings/settings_file.h"

namespace logsieve::cli {

void restoreProfileFieldSelection(const std::string& profilePath,
                                  const adif::SourceInventory& inventory,
                                  filter::FilterSettings& settings) {
  // An unreadable profile is reported by applyProfile, which runs next.
  const settings::IniFile::Load profile = settings::IniFile::load(profilePath);
  if (profile.found && !profile.error)
    settings::restoreFieldSelection(profile.file, inventory, settings);
}

std::optional<std::string> applyProfile(const std::string& profilePath,
                                        const lists::ReferenceLists& lists,
                                        const adif::SourceInventory& inventory,
                                        filter::FilterSettings& settings,
                                        stats::StatisticsOptions& options) {
  const settings::IniFile::Load profile = settings::IniFile::load(profilePath);
  if (!profile.found) return "Cannot read " + profilePath + ": No such file or directory";
  if (profile.error) return "Cannot read " + profilePath + ": " + *profile.error;
  const settings::DateFormat dateFormat = settings::DateFormat::fromEnvironment();
  const settings::SettingsContext context{lists, inventory, dateFormat,
                                          filter::CalendarDate::today()};
  settings::applySettings(profile.file, settings, options, context);
  return std::nullopt;
}

}  // namespace logsieve::cli
