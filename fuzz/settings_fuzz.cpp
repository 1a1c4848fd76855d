// SPDX-License-Identifier: GPL-3.0-or-later
// A settings file made from the input: read, applied over the start values, restored fields,
// written back and read again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "adif/source_inventory.h"
#include "fuzz_support.h"
#include "settings/settings_file.h"

using namespace logsieve;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path =
      fuzz::writeFile("logsieve.ini", std::string_view(reinterpret_cast<const char*>(data), size));
  settings::IniFile::Load loaded = settings::IniFile::load(path);
  if (!loaded.found) std::abort();
  if (loaded.error) {
    if (size > settings::IniFile::kMaxFileSize) return 0;  // refused, as it must be
    std::abort();
  }

  const lists::ReferenceLists& lists = fuzz::shippedLists();
  adif::SourceInventory inventory;
  inventory.fieldNames = {"BAND", "CALL", "MODE", "QSO_DATE"};
  inventory.headerFound = true;
  const settings::DateFormat dateFormat("%m/%d/%y");
  const settings::SettingsContext context{lists, inventory, dateFormat, {2024, 5, 1}};

  filter::FilterSettings filterSettings;
  filterSettings.resizeSelections(lists);
  stats::StatisticsOptions options = stats::startStatisticsOptions(lists);
  settings::readFileName(loaded.file);
  settings::restoreFieldSelection(loaded.file, inventory, filterSettings);
  settings::applySettings(loaded.file, filterSettings, options, context);

  // What was loaded is saved in place and reads back to the same settings.
  settings::writeSettings(loaded.file, filterSettings, options, context);
  settings::IniFile again;
  again.parse(loaded.file.text());
  filter::FilterSettings reread;
  reread.resizeSelections(lists);
  stats::StatisticsOptions rereadOptions = stats::startStatisticsOptions(lists);
  settings::restoreFieldSelection(again, inventory, reread);
  settings::applySettings(again, reread, rereadOptions, context);
  if (reread.selectedBands != filterSettings.selectedBands ||
      reread.selectedModes != filterSettings.selectedModes || reread.call != filterSettings.call ||
      reread.extractFields != filterSettings.extractFields ||
      reread.dateFrom != filterSettings.dateFrom || reread.country != filterSettings.country) {
    std::abort();
  }
  return 0;
}
