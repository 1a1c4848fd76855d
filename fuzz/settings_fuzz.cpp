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
  const settings::FieldBoxes boxes = settings::FieldBoxes::of(inventory);
  const settings::DateFormat dateFormat("%m/%d/%y");
  const settings::SettingsContext context{lists, boxes, dateFormat, {2024, 5, 1}};
  const auto startSettings = [&] {
    filter::StoredSettings start{{}, stats::startStatisticsOptions(lists)};
    start.filter.resizeSelections(lists);
    return start;
  };

  filter::StoredSettings loadedSettings = startSettings();
  settings::readFileName(loaded.file);
  settings::restoreFieldSelection(loaded.file, inventory, loadedSettings.filter);
  settings::applySettings(loaded.file, loadedSettings, context);

  // What was loaded is saved in place and reads back to the same settings, every one.
  settings::writeSettings(loaded.file, loadedSettings, context);
  settings::IniFile again;
  again.parse(loaded.file.text());
  filter::StoredSettings reread = startSettings();
  settings::restoreFieldSelection(again, inventory, reread.filter);
  settings::applySettings(again, reread, context);
  if (!(reread == loadedSettings)) std::abort();
  return 0;
}
