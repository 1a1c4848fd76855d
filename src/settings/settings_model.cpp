// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_model.h"

#include <algorithm>

#include "base/files.h"

namespace logsieve::settings {
namespace {

using filter::Criterion;
using filter::Role;
using filter::SettingRow;

// The list's own entry for a name (letter case ignored); empty when it is not there.
std::string entryNamed(const std::vector<std::string>& list, const std::string& name) {
  const int index = lists::indexOfName(list, name);
  return index < 0 ? std::string() : list[static_cast<std::size_t>(index)];
}

// Reports whether the value really changed. The setters return early on false, so an unchanged
// value is neither announced nor followed up, and that also ends the calls setFlag and useChanged
// make to each other.
template <typename T>
bool assign(T& target, T value) {
  if (target == value) return false;
  target = std::move(value);
  return true;
}

}  // namespace

// The lists are held by reference and must outlive the model.
SettingsModel::SettingsModel(const lists::ReferenceLists& lists)
    : m_lists(lists), m_stored{{}, stats::startStatisticsOptions(lists)} {
  // Gives the band and mode flags one entry per list entry. The later selection methods keep this
  // length and never change it.
  m_stored.filter.resizeSelections(lists);
}

std::vector<std::string> SettingsModel::namesNotKept() const {
  std::vector<std::string> names;
  for (const std::string& name : m_fieldBoxes.file) {
    if (lists::indexOfName(m_stored.filter.extractFields, name) < 0) names.push_back(name);
  }
  // A stable sort leaves names that differ only in letter case in the order of the file box.
  std::stable_sort(names.begin(), names.end(), lists::lessIgnoringCase);
  return names;
}

// Listeners run at once, in the order they were added, inside the call that made the change. One
// that calls listen() from here could reallocate the vector under this loop.
void SettingsModel::notify(Topic topic, Criterion criterion) {
  for (const Listener& listener : m_listeners) listener({topic, criterion});
}

// The value is stored and announced before its consequences, so listeners hear of the detail first
// and of its use box second. A detail flag ticks the use box when it is cleared as well as when it
// is set.
void SettingsModel::setFlag(const SettingRow& row, bool value) {
  if (!assign(filter::boundValue<bool>(row.member, m_stored), value)) return;
  notify(Topic::Group, row.criterion);
  if (row.role == Role::Use) useChanged(row.criterion, value);
  if (row.role == Role::Detail) setFlag(filter::useRow(row.criterion), true);
}

void SettingsModel::useChanged(Criterion criterion, bool on) {
  if (on) {
    // The two print-flag filters exclude each other.
    if (criterion == Criterion::Logger32Print)
      setFlag(filter::useRow(Criterion::TrxManagerPrint), false);
    // Ends after one step: switching the other print filter off comes back here with `on` false,
    // where neither print filter has anything to clear.
    if (criterion == Criterion::TrxManagerPrint)
      setFlag(filter::useRow(Criterion::Logger32Print), false);
    return;
  }
  // A filter switched off forgets its dialog's selection.
  if (criterion == Criterion::Band || criterion == Criterion::Mode) clearAll(criterion);
  // Each flag cleared here chooses its group through setZone, and ITU comes last. With CQ 14 and
  // ITU 28 selected the group ends as ITU; with only CQ 14 it ends as CQ; with nothing selected it
  // stays as it was.
  if (criterion == Criterion::Zones) {
    setAllZones(ZoneGroup::Cq, false);
    setAllZones(ZoneGroup::Itu, false);
  }
}

void SettingsModel::setText(const SettingRow& row, std::string text) {
  if (!assign(filter::boundValue<std::string>(row.member, m_stored), std::move(text))) return;
  notify(Topic::Group, row.criterion);
  if (row.role == Role::Detail) setFlag(filter::useRow(row.criterion), true);
}

void SettingsModel::setNumber(const SettingRow& row, int value) {
  // Clamped before the comparison: in a row limited to 1 to 10 that already holds 10, a 25 becomes
  // 10, counts as unchanged and does not tick the use box.
  value = std::clamp(value, row.minimum, row.maximum);
  if (!assign(filter::boundValue<int>(row.member, m_stored), value)) return;
  notify(Topic::Group, row.criterion);
  if (row.role == Role::Detail) setFlag(filter::useRow(row.criterion), true);
}

void SettingsModel::setDate(const SettingRow& row, filter::CalendarDate date) {
  if (!assign(filter::boundValue<filter::CalendarDate>(row.member, m_stored), date)) return;
  notify(Topic::Group, row.criterion);
  if (row.role == Role::Detail) setFlag(filter::useRow(row.criterion), true);
}

// Belongs to no criterion, so the change goes out with None and ticks no use box.
void SettingsModel::setCsvSeparator(char separator) {
  if (assign(m_stored.filter.csvSeparator, separator)) notify(Topic::Group);
}

void SettingsModel::setQslLotwOr(bool orJoined) {
  if (assign(m_stored.filter.qslLotwOr, orJoined)) notify(Topic::Group);
}

void SettingsModel::chooseField(const SettingRow& row, const std::string& name, bool byUser) {
  if (assign(filter::boundValue<std::string>(row.member, m_stored), name))
    notify(Topic::Group, row.criterion);
  // Stands outside the change test, unlike in setText: picking the name already chosen still ticks
  // the use box, while a choice made by the program never does.
  if (byUser && row.role == Role::Detail) setFlag(filter::useRow(row.criterion), true);
}

void SettingsModel::chooseCountry(const std::string& number, bool byUser) {
  if (assign(m_stored.filter.countryNumber, number)) notify(Topic::Group, Criterion::Country);
  if (byUser) setFlag(filter::useRow(Criterion::Country), true);
}

void SettingsModel::chooseCountryOrder(bool alphabetical) {
  filter::FilterSettings& settings = m_stored.filter;
  // The two flags are kept opposite. If both were loaded as true, this test fails for either
  // order, and the choice makes them opposite again.
  if (settings.alphabeticalOrder == alphabetical && settings.adifOrder == !alphabetical) return;
  settings.alphabeticalOrder = alphabetical;
  settings.adifOrder = !alphabetical;
  notify(Topic::Group, Criterion::Country);
}

void SettingsModel::switchAllFiltersOff() {
  // Goes through setFlag, so band, mode and zone selections are cleared too, and filters already
  // off announce nothing.
  for (const Criterion criterion : filter::switchOffOrder())
    setFlag(filter::useRow(criterion), false);
}

std::vector<bool>& SettingsModel::selection(Criterion criterion) {
  // Anything but Band gets the mode flags, so callers may pass only Band or Mode.
  return criterion == Criterion::Band ? m_stored.filter.selectedBands
                                      : m_stored.filter.selectedModes;
}

void SettingsModel::setSelection(Criterion criterion, std::vector<bool> selected) {
  std::vector<bool>& flags = selection(criterion);
  // Fits the dialog's flags to the list: missing ones count as not selected, surplus ones are cut
  // off.
  selected.resize(flags.size(), false);
  if (assign(flags, std::move(selected))) notify(Topic::Group, criterion);
}

void SettingsModel::selectAll(Criterion criterion) {
  std::vector<bool>& flags = selection(criterion);
  flags.assign(flags.size(), true);
  // Announced even when every flag was set before; clearAll does likewise.
  notify(Topic::Group, criterion);
}

void SettingsModel::clearAll(Criterion criterion) {
  std::vector<bool>& flags = selection(criterion);
  flags.assign(flags.size(), false);
  notify(Topic::Group, criterion);
}

void SettingsModel::reverse(Criterion criterion) {
  std::vector<bool>& flags = selection(criterion);
  flags.flip();
  notify(Topic::Group, criterion);
}

void SettingsModel::addModeGroup(filter::ModeGroup group) {
  // Works on a copy so the whole group costs one notification, and none when all its modes were
  // selected already. Modes outside the group keep their flags.
  std::vector<bool> selected = m_stored.filter.selectedModes;
  for (std::size_t i = 0; i < m_lists.modes.size() && i < selected.size(); ++i) {
    if (filter::inModeGroup(group, m_lists.modes[i])) selected[i] = true;
  }
  setSelection(Criterion::Mode, std::move(selected));
}

// Zones count from 1 and flags from 0, so CQ zone 14 is entry 13. A number outside 1 to 40 for CQ
// or 1 to 90 for ITU is ignored.
void SettingsModel::setZone(ZoneGroup group, int zone, bool selected) {
  filter::FilterSettings& settings = m_stored.filter;
  bool* flag = nullptr;
  if (group == ZoneGroup::Cq && zone >= 1 && zone <= 40) {
    flag = &settings.cqZoneSelected[static_cast<std::size_t>(zone - 1)];
  } else if (group == ZoneGroup::Itu && zone >= 1 && zone <= 90) {
    flag = &settings.ituZoneSelected[static_cast<std::size_t>(zone - 1)];
  }
  if (flag == nullptr || *flag == selected) return;
  *flag = selected;
  // Clearing a flag chooses the group as well. When the group switches, listeners hear of Zones
  // twice, first for the group and then for the flag.
  chooseZoneGroup(group);
  notify(Topic::Group, Criterion::Zones);
}

void SettingsModel::setAllZones(ZoneGroup group, bool selected) {
  const int zones = group == ZoneGroup::Cq ? 40 : 90;
  for (int zone = 1; zone <= zones; ++zone) setZone(group, zone, selected);
}

void SettingsModel::chooseZoneGroup(ZoneGroup group) {
  filter::FilterSettings& settings = m_stored.filter;
  const bool cq = group == ZoneGroup::Cq;
  if (settings.cqZones == cq && settings.ituZones == !cq) return;
  settings.cqZones = cq;
  settings.ituZones = !cq;
  notify(Topic::Group, Criterion::Zones);
}

void SettingsModel::setExtractFields(std::vector<std::string> fields) {
  // The comparison includes the order, so the same fields in another order count as a change.
  if (assign(m_stored.filter.extractFields, std::move(fields))) notify(Topic::ExtractFields);
}

SettingsContext SettingsModel::context(const DateFormat& dateFormat,
                                       filter::CalendarDate today) const {
  // The result refers to the model's lists and field boxes and to the caller's date form, so it
  // must not outlive them.
  return {m_lists, m_fieldBoxes, dateFormat, today, m_fieldNamesKnown};
}

void SettingsModel::rememberOpened(adif::AnalysisOutcome outcome) {
  if (outcome != adif::AnalysisOutcome::Finished && outcome != adif::AnalysisOutcome::Stopped)
    return;
  // The table row's maximum is the length limit of the list.
  const filter::SettingRow& row = filter::rowOf(&filter::DesktopOptions::recentLogs);
  std::vector<std::string>& logs = m_stored.desktop.recentLogs;
  const std::string& path = m_stored.filter.fileName;
  // Removing the path first moves a known log to the front instead of listing it twice. With a
  // limit of 3, opening C in A, B, C gives C, A, B, and opening D then gives D, C, A.
  std::erase(logs, path);
  logs.insert(logs.begin(), path);
  if (logs.size() > static_cast<std::size_t>(row.maximum))
    logs.resize(static_cast<std::size_t>(row.maximum));
  notify(Topic::RecentLogs);
}

void SettingsModel::dropMissingRecentLogs() {
  if (std::erase_if(m_stored.desktop.recentLogs,
                    [](const std::string& path) { return !base::existsAt(path); }) > 0)
    notify(Topic::RecentLogs);
}

adif::AnalysisOutcome SettingsModel::analyseSource(const Analyser& analyse, const IniFile* saved) {
  filter::FilterSettings& settings = m_stored.filter;
  // Without the file, the boxes and choices stay as they were; only the names count as unknown,
  // which keeps the stored field choices from being overwritten.
  if (!base::existsAt(settings.fileName)) {
    m_fieldNamesKnown = false;
    return adif::AnalysisOutcome::NoFile;
  }
  // The field names gathered before belong to another file.
  m_fieldBoxes.user.clear();
  m_fieldBoxes.unique.clear();
  settings.userField.clear();
  settings.uniqueField.clear();
  notify(Topic::FieldBoxes);
  // Called by the analyser before it returns. It captures locals by reference, so the analyser
  // must not keep it for later.
  const auto headerFound = [&](const adif::SourceInventory& inventory) {
    m_fieldBoxes = FieldBoxes::of(inventory);
    settings.fileField.clear();
    m_fieldsEnabled = true;
    if (saved != nullptr) {
      restoreFieldSelection(*saved, inventory, settings);
    } else {
      // With nothing saved, the fields kept for the previous source are dropped.
      settings.extractFields.clear();
    }
    notify(Topic::FieldBoxes);
    notify(Topic::Group, Criterion::Fields);
    notify(Topic::ExtractFields);
  };
  const adif::AnalysisOutcome outcome = analyse(settings.fileName, m_inventory, headerFound);
  // Decided by the final outcome, not by the callback: an analysis stopped after the header has
  // filled the boxes, yet its names still count as unknown.
  m_fieldNamesKnown = outcome == adif::AnalysisOutcome::Finished;
  if (outcome == adif::AnalysisOutcome::HeaderMissing) {
    // The names gathered stay in the user field box; the other boxes keep what they held.
    m_fieldBoxes.user = m_inventory.fieldNames;
    notify(Topic::FieldBoxes);
  }
  if (outcome == adif::AnalysisOutcome::Stopped) {
    m_sourceShown = false;
    notify(Topic::Source);
  }
  return outcome;
}

adif::AnalysisOutcome SettingsModel::chooseSource(const std::string& path, const Analyser& analyse,
                                                  const IniFile* saved) {
  const filter::FilterSettings& settings = m_stored.filter;
  std::string user;
  std::string unique;
  std::string file;
  // Copied before analyseSource, which empties the user and unique choices. While no source is
  // shown, the names stay empty and no earlier choice is carried over.
  if (m_sourceShown) {
    user = settings.userField;
    unique = settings.uniqueField;
    file = settings.fileField;
  }
  // Must come before analyseSource and rememberOpened, which both read the stored name. `path` is
  // not used after this, so it may refer to an entry of the recent logs that rememberOpened moves.
  m_stored.filter.fileName = path;
  m_sourceShown = true;
  notify(Topic::Source);
  const adif::AnalysisOutcome outcome = analyseSource(analyse, saved);
  keepFieldChoices(user, unique, file);
  rememberOpened(outcome);
  return outcome;
}

void SettingsModel::keepFieldChoices() {
  const filter::FilterSettings& settings = m_stored.filter;
  keepFieldChoices(settings.userField, settings.uniqueField, settings.fileField);
}

// Each box chooses the name again where its list has it; a box left without a choice switches
// its filter off.
void SettingsModel::keepFieldChoices(const std::string& user, const std::string& unique,
                                     const std::string& file) {
  filter::FilterSettings& settings = m_stored.filter;
  // keepFieldChoices() passes these very fields by reference. That works because entryNamed builds
  // its result before the assignment, and each name is read before its own field is overwritten.
  settings.userField = entryNamed(m_fieldBoxes.user, user);
  settings.uniqueField = entryNamed(m_fieldBoxes.unique, unique);
  settings.fileField = entryNamed(m_fieldBoxes.file, file);
  notify(Topic::FieldBoxes);
  // Only switches off: a name found again leaves its filter as it was.
  if (settings.userField.empty()) setFlag(filter::useRow(Criterion::UserField), false);
  if (settings.uniqueField.empty()) setFlag(filter::useRow(Criterion::UniqueValue), false);
  if (settings.fileField.empty()) setFlag(filter::useRow(Criterion::ExternalData), false);
}

void SettingsModel::settingsFileRead(const IniFile::Load& file) {
  m_settingsFile = file.error ? SettingsFile::Kept : SettingsFile::Read;
}

SettingsModel::Loaded SettingsModel::load(const IniFile* file,
                                          const std::optional<std::string>& source,
                                          const Analyser& analyse, const DateFormat& dateFormat,
                                          filter::CalendarDate today,
                                          const std::function<bool()>& interrupted) {
  Loaded loaded;
  filter::FilterSettings& settings = m_stored.filter;
  // A given `source` wins even when it is empty, and then nothing is analysed.
  settings.fileName = source ? *source : file != nullptr ? readFileName(*file) : std::string();
  if (!settings.fileName.empty()) {
    m_sourceShown = true;
    notify(Topic::Source);
    // Has to precede applySettings: the analysis fills the boxes the field choices are loaded
    // against, and it empties the user and unique choices, which would wipe loaded ones.
    loaded.analysis = analyseSource(analyse, file);
  }
  if (interrupted && interrupted()) {
    // The settings are only partly loaded here, so closing must not write them over the file.
    m_settingsFile = SettingsFile::Kept;
    return loaded;
  }
  if (file != nullptr) {
    applySettings(*file, m_stored, context(dateFormat, today));
    loaded.applied = true;
  }
  // After applySettings, so that the opened source goes on top of the loaded list instead of being
  // replaced by it.
  if (loaded.analysis) rememberOpened(*loaded.analysis);
  // applySettings writes into m_stored without notifying, so this one call stands for all loaded
  // values.
  notify(Topic::Everything);
  return loaded;
}

}  // namespace logsieve::settings
