// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_file.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "settings/settings_path.h"
#include "stats/statistics_options.h"

namespace logsieve::settings {
namespace {

using filter::Criterion;
using filter::ListName;
using filter::SettingRow;
using filter::SettingType;
using filter::StoredSettings;

// Moves the program's settings to and from an INI file, guided by the table filter::settingRows(),
// whose rows tie a section and key to a type and a member. Saving loads the existing file, edits
// it row by row and writes it back, so keys outside the table survive. Loading applies the rows in
// the order of their load rank, because some values depend on others read earlier. The source path
// and the extracted fields are read by functions of their own. The context supplies the lists,
// date format and current day that both directions must share.
const std::vector<std::string>& listOf(ListName list, const SettingsContext& context,
                                       std::vector<std::string>& choices) {
  switch (list) {
    case ListName::Bands:
      return context.lists.bands;
    case ListName::Modes:
      return context.lists.modes;
    case ListName::UserBandChoices:
      // The computed list is kept in the caller's `choices`, so the returned reference stays valid
      // after this call. ListName::None returns the same vector untouched.
      return choices = stats::userBandChoices(context.lists);
    case ListName::UserModeChoices:
      return choices = stats::userModeChoices(context.lists);
    case ListName::UserFieldBox:
      return context.fieldBoxes.user;
    case ListName::UniqueFieldBox:
      return context.fieldBoxes.unique;
    case ListName::FileFieldBox:
      return context.fieldBoxes.file;
    case ListName::None:
      break;
  }
  return choices;
}

std::string numberedKey(std::string_view prefix, std::size_t n) {
  return std::string(prefix) + std::to_string(n);
}

// A selection shorter than its list reads as not selected for the entries beyond its end.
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

// Zones count from 1 in the keys and from 0 in the array: key number 40 holds flags[39]. readZones
// must use the same shift.
template <std::size_t N>
void writeZones(IniFile& ini, const SettingRow& row, const std::array<bool, N>& flags) {
  for (std::size_t zone = 1; zone <= N; ++zone)
    ini.writeBool(row.section, numberedKey(row.key, zone), flags[zone - 1]);
}

template <std::size_t N>
void readZones(const IniFile& ini, const SettingRow& row, std::array<bool, N>& flags) {
  for (std::size_t zone = 1; zone <= N; ++zone)
    flags[zone - 1] = ini.readBool(row.section, numberedKey(row.key, zone), false);
}

// The row's type decides which member type is asked of boundValue and how the value is spelled.
// Each form here has its counterpart in readRow, so change the two together.
void writeRow(IniFile& ini, const SettingRow& row, const StoredSettings& settings,
              const SettingsContext& context) {
  using filter::boundValue;
  std::vector<std::string> choices;
  const std::vector<std::string>& list = listOf(row.list, context, choices);
  switch (row.type) {
    case SettingType::Flag:
    case SettingType::Option:
      ini.writeBool(row.section, row.key, boundValue<bool>(row.member, settings));
      return;
    case SettingType::Number:
      ini.writeInt(row.section, row.key, boundValue<int>(row.member, settings));
      return;
    case SettingType::Text:
    case SettingType::CapitalText:
    case SettingType::Path:
    case SettingType::SourcePath:
    case SettingType::FieldName:
    case SettingType::FieldNameOfPosition:
      ini.writeString(row.section, row.key, boundValue<std::string>(row.member, settings));
      return;
    case SettingType::Date:
    case SettingType::IsoDate: {
      // A date of the day of saving is not stored: the next start shows its own day.
      const filter::CalendarDate date = boundValue<filter::CalendarDate>(row.member, settings);
      if (context.dateFormat.format(date) == context.dateFormat.format(context.today)) {
        // The key is deleted, not just left unwritten, because a date from an earlier save would
        // otherwise be read back. readRow puts the current day where the short date is missing.
        ini.deleteKey(row.section, row.key);
      } else {
        ini.writeString(
            row.section, row.key,
            row.type == SettingType::Date ? context.dateFormat.format(date) : isoDateText(date));
      }
      return;
    }
    case SettingType::Separator:
      // Stored as a flag: 1 for a comma, 0 for anything else, which reads back as a semicolon.
      ini.writeBool(row.section, row.key, boundValue<char>(row.member, settings) == ',');
      return;
    case SettingType::ListSelection: {
      const std::vector<bool>& selected = boundValue<std::vector<bool>>(row.member, settings);
      // The list entries themselves are the keys, so the section holds one flag for each entry of
      // the current list. Flags of entries outside it stay in the file.
      for (std::size_t i = 0; i < list.size(); ++i)
        ini.writeBool(row.section, list[i], flagAt(selected, i));
      return;
    }
    case SettingType::ZoneFlags:
      // The type of member pointer the row holds tells which of the two array sizes it is bound
      // to.
      if (std::holds_alternative<std::array<bool, 40> filter::FilterSettings::*>(row.member)) {
        writeZones(ini, row, boundValue<std::array<bool, 40>>(row.member, settings));
      } else {
        writeZones(ini, row, boundValue<std::array<bool, 90>>(row.member, settings));
      }
      return;
    case SettingType::Country:
      // Written as a position in the shown list. readRow looks the entry up by that position and
      // turns it back into a country number, so the order of the list has to match.
      ini.writeInt(row.section, row.key, settings.filter.shownCountryPosition(context.lists));
      return;
    case SettingType::FieldPosition:
    case SettingType::StatisticsChoice:
      // A name the list lacks is stored as a negative number, which entryAt turns into an empty
      // name on reading.
      ini.writeInt(row.section, row.key,
                   lists::indexOfName(list, boundValue<std::string>(row.member, settings)));
      return;
    case SettingType::FieldList: {
      const auto& names = boundValue<std::vector<std::string>>(row.member, settings);
      // Keys count from 0 here. Nothing needs deleting, because writeSettings has erased the
      // section: otherwise, saving three names over five would leave numbers 3 and 4 to be read as
      // further fields.
      for (std::size_t n = 0; n < names.size(); ++n)
        ini.writeString(row.section, numberedKey(row.key, n), names[n]);
      return;
    }
    case SettingType::RecentFiles: {
      const auto& paths = boundValue<std::vector<std::string>>(row.member, settings);
      // Runs up to the row's maximum, not the number of paths, so that keys left by a longer list
      // are deleted. Keys count from 1.
      for (std::size_t n = 1; n <= static_cast<std::size_t>(row.maximum); ++n) {
        if (n <= paths.size()) {
          ini.writeString(row.section, numberedKey(row.key, n), paths[n - 1]);
        } else {
          ini.deleteKey(row.section, numberedKey(row.key, n));
        }
      }
      return;
    }
  }
}

// One of two options of a group: true chooses it and un-chooses the other; false only
// un-chooses it.
void chooseOption(bool value, bool& option, bool& other) {
  option = value;
  if (value) other = false;
}

// A missing key still sets the member, to a fallback or to its present value, except for IsoDate
// and FieldNameOfPosition, which then leave it as an earlier row set it.
void readRow(const IniFile& ini, const SettingRow& row, StoredSettings& settings,
             const SettingsContext& context) {
  using filter::boundValue;
  std::vector<std::string> choices;
  const std::vector<std::string>& list = listOf(row.list, context, choices);
  switch (row.type) {
    case SettingType::Flag: {
      bool& flag = boundValue<bool>(row.member, settings);
      // With keepsCurrent, a missing key leaves the flag as it is; otherwise the table's fallback
      // applies.
      flag = ini.readBool(row.section, row.key, row.keepsCurrent ? flag : row.fallback != 0);
      return;
    }
    case SettingType::Option: {
      bool& option = boundValue<bool>(row.member, settings);
      // When both keys of a pair hold 1, the row read later wins, because it clears its partner.
      chooseOption(ini.readBool(row.section, row.key, row.keepsCurrent && option), option,
                   boundValue<bool>(row.partner, settings));
      return;
    }
    case SettingType::Number:
      // Bounds hold for the fallback too. With limits 1 and 100, a stored 500 becomes 100, while
      // text that is no number takes the fallback.
      boundValue<int>(row.member, settings) =
          std::clamp(ini.readInt(row.section, row.key, row.fallback), row.minimum, row.maximum);
      return;
    case SettingType::Text:
    case SettingType::Path: {
      std::string& text = boundValue<std::string>(row.member, settings);
      text = ini.readString(row.section, row.key, row.keepsCurrent ? text : std::string());
      return;
    }
    case SettingType::CapitalText:  // its box holds capitals
      boundValue<std::string>(row.member, settings) =
          base::toUpper(ini.readString(row.section, row.key, ""));
      return;
    case SettingType::Date:
      boundValue<filter::CalendarDate>(row.member, settings) =
          ini.readDate(row.section, row.key, context.today, context.dateFormat);
      return;
    case SettingType::IsoDate:  // read after the short date, which it replaces when valid
      if (const auto date = parseIsoDate(ini.readString(row.section, row.key, "")))
        boundValue<filter::CalendarDate>(row.member, settings) = *date;
      return;
    case SettingType::Separator:
      boundValue<char>(row.member, settings) =
          ini.readBool(row.section, row.key, false) ? ',' : ';';
      return;
    case SettingType::ListSelection: {
      std::vector<bool>& selected = boundValue<std::vector<bool>>(row.member, settings);
      // Sized to the list before indexing, with entries not seen before starting as not selected.
      selected.resize(list.size(), false);
      for (std::size_t i = 0; i < list.size(); ++i)
        selected[i] = ini.readBool(row.section, list[i], row.keepsCurrent && selected[i]);
      return;
    }
    case SettingType::ZoneFlags:
      if (std::holds_alternative<std::array<bool, 40> filter::FilterSettings::*>(row.member)) {
        readZones(ini, row, boundValue<std::array<bool, 40>>(row.member, settings));
      } else {
        readZones(ini, row, boundValue<std::array<bool, 90>>(row.member, settings));
      }
      return;
    case SettingType::Country: {
      // The position counts in the order read just before.
      const std::string entry = entryAt(settings.filter.shownCountries(context.lists),
                                        ini.readInt(row.section, row.key, -1));
      settings.filter.countryNumber = std::string(lists::countryNumber(entry));
      return;
    }
    case SettingType::FieldName:
      boundValue<std::string>(row.member, settings) =
          entryNamed(list, ini.readString(row.section, row.key, ""));
      return;
    case SettingType::FieldPosition:
    case SettingType::StatisticsChoice:
      // A missing key reads as -1, which lies outside every list and so gives an empty name.
      boundValue<std::string>(row.member, settings) =
          entryAt(list, ini.readInt(row.section, row.key, -1));
      return;
    case SettingType::FieldNameOfPosition: {
      // The position alone points at another field when the source has other field names.
      std::string& field = boundValue<std::string>(row.member, settings);
      // A name equal to the current field changes nothing. A different one is looked up and
      // replaces the field with the list's own spelling, or with an empty name when the list lacks
      // it. Without the key, the field already chosen stands.
      if (const auto name = ini.value(row.section, row.key); name && *name != field)
        field = entryNamed(list, *name);
      return;
    }
    case SettingType::RecentFiles: {
      auto& paths = boundValue<std::vector<std::string>>(row.member, settings);
      paths.clear();
      for (std::size_t n = 1; n <= static_cast<std::size_t>(row.maximum); ++n) {
        std::string path = ini.readString(row.section, numberedKey(row.key, n), "");
        // Empty and repeated paths are skipped and the rest close up: the stored values a, empty,
        // a, b give the list a, b.
        if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end())
          paths.push_back(std::move(path));
      }
      return;
    }
    case SettingType::SourcePath:
    case SettingType::FieldList:
      return;  // read apart: before the analysis, and by it
  }
}

// The sections written again whole: those of a field list.
bool rewrittenWhole(std::string_view section) {
  for (const SettingRow& row : filter::settingRows()) {
    if (row.type == SettingType::FieldList && row.section == section) return true;
  }
  return false;
}

}  // namespace

FieldBoxes FieldBoxes::of(const adif::SourceInventory& inventory) {
  // Without a header only the first box gets the field names; the other two stay empty.
  const std::vector<std::string> filled =
      inventory.headerFound ? inventory.fieldNames : std::vector<std::string>();
  return {inventory.fieldNames, filled, filled};
}

void writeSettings(IniFile& ini, const StoredSettings& settings, const SettingsContext& context) {
  // Field choices made without the source's field names would lose those the file holds.
  const auto written = [&](const SettingRow& row) {
    return context.fieldNamesKnown || !row.sourceField;
  };
  // All erasing comes before any writing. In a single pass, a later row could erase a section that
  // earlier rows had just filled.
  for (const SettingRow& row : filter::settingRows()) {
    if (written(row) && rewrittenWhole(row.section)) ini.eraseSection(row.section);
  }
  for (const SettingRow& row : filter::settingRows()) {
    if (written(row)) writeRow(ini, row, settings, context);
  }
}

std::optional<std::string> saveSettings(const std::string& path, const StoredSettings& settings,
                                        const SettingsContext& context) {
  const std::string failure = "Unable to write to " + path;
  // The file is loaded afresh so that the edits apply to what it holds now. A missing file gives
  // an empty one without an error, so a first save creates it.
  IniFile::Load existing = IniFile::load(path);
  // A file that cannot be read is not replaced: the keys it holds would be lost.
  if (existing.error) return failure;
  writeSettings(existing.file, settings, context);
  // The folder must exist before the temporary file can be made in it. Either failure gives the
  // same message, without the system's reason.
  if (createParentFolder(path) || existing.file.save(path)) return failure;
  return std::nullopt;
}

// Works from the INI text alone, so the path is available before the source is analysed. readRow
// leaves this row out.
std::string readFileName(const IniFile& ini) {
  for (const SettingRow& row : filter::settingRows()) {
    if (row.type == SettingType::SourcePath) return ini.readString(row.section, row.key, "");
  }
  return {};
}

void restoreFieldSelection(const IniFile& ini, const adif::SourceInventory& inventory,
                           filter::FilterSettings& settings) {
  const SettingRow& use = filter::useRow(Criterion::Fields);
  const auto rows = filter::rowsOf(Criterion::Fields);
  // Criterion::Fields must have a FieldList row in the table, since the search result is
  // dereferenced directly.
  const SettingRow& list = *std::find_if(rows.begin(), rows.end(), [](const SettingRow& row) {
    return row.type == SettingType::FieldList;
  });
  settings.extractFields.clear();
  settings.useFieldsFilter = ini.readBool(use.section, use.key, false);
  // Names already moved to the extracted list are no longer offered.
  std::vector<bool> moved(inventory.fieldNames.size(), false);
  // Numbers run from 0 and the first missing key ends the list, so names after a gap are not read.
  // With the source fields CALL, BAND and MODE, the stored names mode, X, MODE, call give MODE,
  // CALL: X is unknown and the second MODE is already moved.
  for (std::size_t n = 0;; ++n) {
    const auto stored = ini.value(list.section, numberedKey(list.key, n));
    if (!stored) break;
    const int index = lists::indexOfName(inventory.fieldNames, *stored);
    if (index < 0 || moved[static_cast<std::size_t>(index)]) continue;
    moved[static_cast<std::size_t>(index)] = true;
    settings.extractFields.push_back(inventory.fieldNames[static_cast<std::size_t>(index)]);
  }
}

void applySettings(const IniFile& ini, StoredSettings& settings, const SettingsContext& context) {
  std::vector<const SettingRow*> order;
  for (const SettingRow& row : filter::settingRows()) {
    // Rows without a positive rank are not read here.
    if (row.loadRank > 0) order.push_back(&row);
  }
  // The stable sort keeps table order among rows of equal rank. The order counts: an ISO date must
  // follow the short date it replaces, and a country position needs the list order read before it.
  std::stable_sort(order.begin(), order.end(), [](const SettingRow* a, const SettingRow* b) {
    return a->loadRank < b->loadRank;
  });
  for (const SettingRow* row : order) readRow(ini, *row, settings, context);
}

}  // namespace logsieve::settings
