// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/filter_settings.h"

namespace logsieve::filter {

// Flag i belongs to entry i of its list. Because assign overwrites every flag, earlier choices are
// lost even when a list keeps its size.
void FilterSettings::resizeSelections(const lists::ReferenceLists& lists) {
  selectedBands.assign(lists.bands.size(), false);
  selectedModes.assign(lists.modes.size(), false);
}

const std::vector<std::string>& FilterSettings::shownCountries(
    const lists::ReferenceLists& lists) const {
  // Number order wins when both order flags are set, and also when neither is.
  return alphabeticalOrder && !adifOrder ? lists.countriesByName : lists.countriesByNumber;
}

// The result is an index into the list as currently ordered, so it goes stale when either order
// flag changes.
int FilterSettings::shownCountryPosition(const lists::ReferenceLists& lists) const {
  if (countryNumber.empty()) return -1;
  const auto& countries = shownCountries(lists);
  for (std::size_t i = 0; i < countries.size(); ++i) {
    if (lists::countryNumber(countries[i]) == countryNumber) return static_cast<int>(i);
  }
  return -1;
}

// Position 41 reads ITU index 0 and 130 reads index 89; 0 or 131 yields false instead of indexing
// outside the arrays.
bool zoneSelected(const FilterSettings& settings, long long position) {
  if (position >= 1 && position <= 40)
    return settings.cqZoneSelected[static_cast<std::size_t>(position - 1)];
  if (position >= 41 && position <= 130)
    return settings.ituZoneSelected[static_cast<std::size_t>(position - 41)];
  return false;
}

// Checks run in order and stop at the first failure, so later problems surface only once earlier
// ones are cured.
std::optional<std::string> validateFilterSettings(
    const FilterSettings& settings, bool sourceBoxShowsFile,
    const std::function<bool(const std::string&)>& fileExists) {
  if (!sourceBoxShowsFile) return "No source file set!";
  if (!fileExists(settings.fileName)) return "Source file not exists!";
  // Equal dates pass, which allows a one-day range.
  if (settings.useDateFilter && settings.dateFrom > settings.dateTo) {
    return "Start date is higher then End date!";
  }
  if (settings.useUserFilter && settings.userField.empty())
    return "User definied field is not selected!";
  if (settings.useUniqueValueFilter && settings.uniqueField.empty()) {
    return "Field for unique records is not selected!";
  }
  if (settings.useFileDataFilter && settings.fileField.empty()) {
    return "Field for external data is not selected!";
  }
  // Only an empty name is refused here; fileExists is not asked about this file.
  if (settings.useFileDataFilter && settings.fileWithData.empty()) {
    return "File name for external data not set!";
  }
  return std::nullopt;
}

}  // namespace logsieve::filter
