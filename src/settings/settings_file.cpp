// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_file.h"

#include <algorithm>
#include <span>

#include "base/text.h"
#include "settings/settings_path.h"

namespace logsieve::settings {
namespace {

using filter::FilterSettings;

constexpr const char* kGeneral = "General";
constexpr const char* kDate = "Date";
constexpr const char* kBand = "Band";
constexpr const char* kMode = "Mode";
constexpr const char* kZones = "Zones";
constexpr const char* kStatistics = "Statistics";
constexpr const char* kDigitalModes = "Digital modes";
constexpr const char* kAdifFields = "ADIF Fields";

struct BoolKey {
  const char* key;
  bool FilterSettings::*field;
};

// A section of plain flags: its "Use ..." key first when saving, last when loading.
struct FlagSection {
  const char* section;
  const char* useKey;
  bool FilterSettings::*use;
  std::span<const BoolKey> keys;
};

constexpr BoolKey kQslKeys[] = {{"Sent", &FilterSettings::qslSent},
                                {"No Sent", &FilterSettings::qslNoSent},
                                {"Received", &FilterSettings::qslReceived},
                                {"No QSL", &FilterSettings::qslNoQsl}};
constexpr BoolKey kLotwKeys[] = {{"Sent", &FilterSettings::lotwSent},
                                 {"No Sent", &FilterSettings::lotwNoSent},
                                 {"Received", &FilterSettings::lotwReceived},
                                 {"No LoTW", &FilterSettings::lotwNoLotw}};
constexpr BoolKey kEqslKeys[] = {{"Sent", &FilterSettings::eqslSent},
                                 {"No Sent", &FilterSettings::eqslNoSent},
                                 {"Received", &FilterSettings::eqslReceived},
                                 {"No eQSL", &FilterSettings::eqslNoEqsl}};
constexpr BoolKey kLogger32Keys[] = {{"QSL", &FilterSettings::logger32PrintQsl},
                                     {"LoTW", &FilterSettings::logger32PrintLotw},
                                     {"eQSL", &FilterSettings::logger32PrintEqsl}};
constexpr BoolKey kTrxManagerKeys[] = {{"L", &FilterSettings::trxManagerPrintL},
                                       {"A", &FilterSettings::trxManagerPrintA},
                                       {"N", &FilterSettings::trxManagerPrintN},
                                       {"Blank", &FilterSettings::trxManagerPrintBlank}};
constexpr BoolKey kContinentKeys[] = {
    {"AF", &FilterSettings::continentAF}, {"AN", &FilterSettings::continentAN},
    {"AS", &FilterSettings::continentAS}, {"EU", &FilterSettings::continentEU},
    {"NA", &FilterSettings::continentNA}, {"OC", &FilterSettings::continentOC},
    {"SA", &FilterSettings::continentSA}};

const FlagSection kFlagSections[] = {
    {"QSL", "Use QSL filter", &FilterSettings::useQslFilter, kQslKeys},
    {"LoTW", "Use LoTW filter", &FilterSettings::useLotwFilter, kLotwKeys},
    {"eQSL", "Use eQSL filter", &FilterSettings::useEqslFilter, kEqslKeys},
    {"Logger32-print", "Use QSL print filter", &FilterSettings::useLogger32PrintFilter,
     kLogger32Keys},
    {"TRX-Manager-print", "Use QSL print filter", &FilterSettings::useTrxManagerPrintFilter,
     kTrxManagerKeys},
    {"Continents", "Use Continent filter", &FilterSettings::useContinentFilter, kContinentKeys},
};

std::string zoneKey(const char* group, std::size_t zone) {
  return std::string(group) + " Zone " + std::to_string(zone);
}

bool flagAt(const std::vector<bool>& flags, std::size_t index) {
  return index < flags.size() && flags[index];
}

// The entry at a stored position; empty when the position is outside the list.
std::string entryAt(const std::vector<std::string>& list, std::int32_t position) {
  if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return {};
  return list[static_cast<std::size_t>(position)];
}

// The list's own entry for a stored name (letter case ignored); empty when it is not there.
std::string entryNamed(const std::vector<std::string>& list, std::string_view name) {
  const int index = lists::indexOfName(list, name);
  return index < 0 ? std::string() : list[static_cast<std::size_t>(index)];
}

// One of two options of a group: true chooses it and un-chooses the other; false only
// un-chooses it.
void chooseOption(bool value, bool& option, bool& other) {
  option = value;
  if (value) other = false;
}

void writeDateKey(IniFile& ini, const char* key, filter::CalendarDate date,
                  const SettingsContext& context) {
  const std::string text = context.dateFormat.format(date);
  if (text == context.dateFormat.format(context.today)) {
    ini.deleteKey(kDate, key);
  } else {
    ini.writeString(kDate, key, text);
  }
}

void writeSelection(IniFile& ini, const char* section, const std::vector<std::string>& entries,
                    const std::vector<bool>& selected) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    ini.writeBool(section, entries[i], flagAt(selected, i));
}

// The external-data and unique-value boxes are filled only by an analysis that found the
// header.
const std::vector<std::string>& filledFieldBox(const adif::SourceInventory& inventory) {
  static const std::vector<std::string> kEmpty;
  return inventory.headerFound ? inventory.fieldNames : kEmpty;
}

}  // namespace

void writeSettings(IniFile& ini, const FilterSettings& settings,
                   const stats::StatisticsOptions& options, const SettingsContext& context) {
  const lists::ReferenceLists& lists = context.lists;

  ini.writeString(kGeneral, "File Name", settings.fileName);
  ini.writeBool(kGeneral, "Display errors", settings.displayErrors);

  ini.writeBool(kDate, "Use date filter", settings.useDateFilter);
  writeDateKey(ini, "Date from", settings.dateFrom, context);
  writeDateKey(ini, "Date to", settings.dateTo, context);

  ini.writeBool(kBand, "Use band filter", settings.useBandFilter);
  writeSelection(ini, kBand, lists.bands, settings.selectedBands);
  ini.writeBool(kMode, "Use mode filter", settings.useModeFilter);
  writeSelection(ini, kMode, lists.modes, settings.selectedModes);

  ini.writeBool(kZones, "Use Zones filter", settings.useZonesFilter);
  ini.writeBool(kZones, "CQ Zones", settings.cqZones);
  for (std::size_t zone = 1; zone <= settings.cqZoneSelected.size(); ++zone) {
    ini.writeBool(kZones, zoneKey("CQ", zone), settings.cqZoneSelected[zone - 1]);
  }
  ini.writeBool(kZones, "ITU Zones", settings.ituZones);
  for (std::size_t zone = 1; zone <= settings.ituZoneSelected.size(); ++zone) {
    ini.writeBool(kZones, zoneKey("ITU", zone), settings.ituZoneSelected[zone - 1]);
  }

  for (const FlagSection& flags : kFlagSections) {
    ini.writeBool(flags.section, flags.useKey, settings.*flags.use);
    for (const BoolKey& key : flags.keys)
      ini.writeBool(flags.section, key.key, settings.*key.field);
  }

  ini.writeBool(kGeneral, "Use Country filter", settings.useCountryFilter);
  ini.writeInt(kGeneral, "Country", settings.country);
  ini.writeBool(kGeneral, "Alphabetical Order", settings.alphabeticalOrder);
  ini.writeBool(kGeneral, "ADIF Order", settings.adifOrder);
  ini.writeBool(kGeneral, "Use Call filter", settings.useCallFilter);
  ini.writeString(kGeneral, "Call", settings.call);
  ini.writeBool(kGeneral, "Use QSO numbers filter", settings.useQsoNumbersFilter);
  ini.writeInt(kGeneral, "QSO numbers", settings.qsoNumbers);
  ini.writeBool(kGeneral, "Use Comment filter", settings.useCommentFilter);
  ini.writeString(kGeneral, "Comment", settings.comment);
  ini.writeBool(kGeneral, "Use QSL-Manager filter", settings.useQslManagerFilter);
  ini.writeString(kGeneral, "QSL-Manager", settings.qslManager);
  ini.writeBool(kGeneral, "Use Operator filter", settings.useOperatorFilter);
  ini.writeString(kGeneral, "Operator", settings.operatorName);
  ini.writeBool(kGeneral, "Use User filter", settings.useUserFilter);
  ini.writeString(kGeneral, "Content", settings.content);
  ini.writeString(kGeneral, "User field", settings.userField);
  ini.writeBool(kGeneral, "Use unique value filter", settings.useUniqueValueFilter);
  ini.writeString(kGeneral, "Unique field", settings.uniqueField);
  ini.writeBool(kGeneral, "Use file data filter", settings.useFileDataFilter);
  ini.writeInt(kGeneral, "File field",
               lists::indexOfName(context.inventory.fieldNames, settings.fileField));
  // The position alone points at another field when the next source has other field names.
  ini.writeString(kGeneral, "File field name", settings.fileField);
  ini.writeString(kGeneral, "File with data", settings.fileWithData);
  ini.writeBool(kGeneral, "Save as text", settings.saveAsText);
  ini.writeBool(kGeneral, "Display results", settings.displayResults);
  ini.writeBool(kGeneral, "Save as CSV", settings.saveAsCsv);
  ini.writeBool(kGeneral, "CSV separator", settings.csvSeparator == ',');

  ini.writeInt(kStatistics, "User Band",
               lists::indexOfName(stats::userBandChoices(lists), options.userBand));
  ini.writeInt(kStatistics, "User Mode",
               lists::indexOfName(stats::userModeChoices(lists), options.userMode));

  ini.writeBool(kDigitalModes, "All digital as one", options.allDigitalAsOne);
  writeSelection(ini, kDigitalModes, lists.modes, options.digitalModes);

  ini.eraseSection(kAdifFields);
  ini.writeBool(kAdifFields, "Use fields filter", settings.useFieldsFilter);
  for (std::size_t n = 0; n < settings.extractFields.size(); ++n) {
    ini.writeString(kAdifFields, "Field " + std::to_string(n), settings.extractFields[n]);
  }
}

std::optional<std::string> saveSettings(const std::string& path, const FilterSettings& settings,
                                        const stats::StatisticsOptions& options,
                                        const SettingsContext& context) {
  const std::string failure = "Unable to write to " + path;
  IniFile::Load existing = IniFile::load(path);
  // A file that cannot be read is not replaced: the keys it holds would be lost.
  if (existing.error) return failure;
  writeSettings(existing.file, settings, options, context);
  if (createParentFolder(path) || existing.file.save(path)) return failure;
  return std::nullopt;
}

std::string readFileName(const IniFile& ini) {
  return ini.readString(kGeneral, "File Name", "");
}

void restoreFieldSelection(const IniFile& ini, const adif::SourceInventory& inventory,
                           FilterSettings& settings) {
  settings.extractFields.clear();
  settings.useFieldsFilter = ini.readBool(kAdifFields, "Use fields filter", false);
  // Names already moved to the extracted list are no longer offered.
  std::vector<bool> moved(inventory.fieldNames.size(), false);
  for (std::size_t n = 0;; ++n) {
    const auto stored = ini.value(kAdifFields, "Field " + std::to_string(n));
    if (!stored) break;
    const int index = lists::indexOfName(inventory.fieldNames, *stored);
    if (index < 0 || moved[static_cast<std::size_t>(index)]) continue;
    moved[static_cast<std::size_t>(index)] = true;
    settings.extractFields.push_back(inventory.fieldNames[static_cast<std::size_t>(index)]);
  }
}

void applySettings(const IniFile& ini, FilterSettings& settings, stats::StatisticsOptions& options,
                   const SettingsContext& context) {
  const lists::ReferenceLists& lists = context.lists;
  const adif::SourceInventory& inventory = context.inventory;

  settings.displayErrors = ini.readBool(kGeneral, "Display errors", true);

  settings.dateFrom = ini.readDate(kDate, "Date from", context.today, context.dateFormat);
  settings.dateTo = ini.readDate(kDate, "Date to", context.today, context.dateFormat);
  settings.useDateFilter = ini.readBool(kDate, "Use date filter", false);

  // A band without a key keeps its selection.
  settings.selectedBands.resize(lists.bands.size(), false);
  for (std::size_t i = 0; i < lists.bands.size(); ++i) {
    settings.selectedBands[i] = ini.readBool(kBand, lists.bands[i], settings.selectedBands[i]);
  }
  settings.useBandFilter = ini.readBool(kBand, "Use band filter", false);

  settings.useModeFilter = ini.readBool(kMode, "Use mode filter", false);
  settings.selectedModes.assign(lists.modes.size(), false);
  for (std::size_t i = 0; i < lists.modes.size(); ++i) {
    settings.selectedModes[i] = ini.readBool(kMode, lists.modes[i], false);
  }

  chooseOption(ini.readBool(kZones, "CQ Zones", false), settings.cqZones, settings.ituZones);
  for (std::size_t zone = 1; zone <= settings.cqZoneSelected.size(); ++zone) {
    settings.cqZoneSelected[zone - 1] = ini.readBool(kZones, zoneKey("CQ", zone), false);
  }
  chooseOption(ini.readBool(kZones, "ITU Zones", false), settings.ituZones, settings.cqZones);
  for (std::size_t zone = 1; zone <= settings.ituZoneSelected.size(); ++zone) {
    settings.ituZoneSelected[zone - 1] = ini.readBool(kZones, zoneKey("ITU", zone), false);
  }
  settings.useZonesFilter = ini.readBool(kZones, "Use Zones filter", false);

  for (const FlagSection& flags : kFlagSections) {
    for (const BoolKey& key : flags.keys)
      settings.*key.field = ini.readBool(flags.section, key.key, false);
    settings.*flags.use = ini.readBool(flags.section, flags.useKey, false);
  }

  chooseOption(ini.readBool(kGeneral, "Alphabetical Order", settings.alphabeticalOrder),
               settings.alphabeticalOrder, settings.adifOrder);
  chooseOption(ini.readBool(kGeneral, "ADIF Order", settings.adifOrder), settings.adifOrder,
               settings.alphabeticalOrder);
  settings.useCountryFilter = ini.readBool(kGeneral, "Use Country filter", false);
  // The position counts in the order just established.
  const std::int32_t country = ini.readInt(kGeneral, "Country", -1);
  const bool countryInList =
      country >= 0 && static_cast<std::size_t>(country) < settings.shownCountries(lists).size();
  settings.country = countryInList ? country : -1;

  settings.saveAsText = ini.readBool(kGeneral, "Save as text", false);
  settings.displayResults = ini.readBool(kGeneral, "Display results", false);
  settings.saveAsCsv = ini.readBool(kGeneral, "Save as CSV", false);
  settings.csvSeparator = ini.readBool(kGeneral, "CSV separator", false) ? ',' : ';';

  // The call, manager and operator boxes hold capitals; comment and content keep their case.
  settings.comment = ini.readString(kGeneral, "Comment", "");
  settings.useCommentFilter = ini.readBool(kGeneral, "Use Comment filter", false);
  settings.qslManager = base::toUpper(ini.readString(kGeneral, "QSL-Manager", ""));
  settings.useQslManagerFilter = ini.readBool(kGeneral, "Use QSL-Manager filter", false);
  settings.operatorName = base::toUpper(ini.readString(kGeneral, "Operator", ""));
  settings.useOperatorFilter = ini.readBool(kGeneral, "Use Operator filter", false);
  settings.content = ini.readString(kGeneral, "Content", "");

  settings.useFileDataFilter =
      ini.readBool(kGeneral, "Use file data filter", settings.useFileDataFilter);
  const std::vector<std::string>& fileFields = filledFieldBox(inventory);
  settings.fileField = entryAt(fileFields, ini.readInt(kGeneral, "File field", -1));
  if (const auto name = ini.value(kGeneral, "File field name"); name && *name != settings.fileField)
    settings.fileField = entryNamed(fileFields, *name);
  settings.fileWithData = ini.readString(kGeneral, "File with data", settings.fileWithData);

  settings.call = base::toUpper(ini.readString(kGeneral, "Call", ""));
  settings.useCallFilter = ini.readBool(kGeneral, "Use Call filter", false);
  settings.qsoNumbers = std::clamp(ini.readInt(kGeneral, "QSO numbers", 1), 1, 10);
  settings.useQsoNumbersFilter = ini.readBool(kGeneral, "Use QSO numbers filter", false);

  options.userMode =
      entryAt(stats::userModeChoices(lists), ini.readInt(kStatistics, "User Mode", -1));
  options.userBand =
      entryAt(stats::userBandChoices(lists), ini.readInt(kStatistics, "User Band", -1));

  options.allDigitalAsOne = ini.readBool(kDigitalModes, "All digital as one", false);
  options.digitalModes.assign(lists.modes.size(), false);
  for (std::size_t i = 0; i < lists.modes.size(); ++i) {
    options.digitalModes[i] = ini.readBool(kDigitalModes, lists.modes[i], false);
  }

  settings.userField = entryNamed(inventory.fieldNames, ini.readString(kGeneral, "User field", ""));
  settings.useUserFilter = ini.readBool(kGeneral, "Use User filter", false);
  settings.uniqueField =
      entryNamed(filledFieldBox(inventory), ini.readString(kGeneral, "Unique field", ""));
  settings.useUniqueValueFilter = ini.readBool(kGeneral, "Use unique value filter", false);
}

std::optional<std::string> loadSettings(const std::string& path, FilterSettings& settings,
                                        stats::StatisticsOptions& options,
                                        const SettingsContext& context,
                                        const std::function<void()>& analyseSource) {
  const IniFile::Load load = IniFile::load(path);
  if (!load.found) return std::nullopt;
  if (load.error) return load.error;
  settings.fileName = readFileName(load.file);
  if (!settings.fileName.empty() && analyseSource) analyseSource();
  applySettings(load.file, settings, options, context);
  return std::nullopt;
}

}  // namespace logsieve::settings
