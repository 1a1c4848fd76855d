// SPDX-License-Identifier: GPL-3.0-or-later
// What a program run keeps besides its windows: every setting, the analysed source and the
// field name boxes, the rules that tie settings together, and the one sequence that loads them
// from logsieve.ini or a profile. The desktop and logsieve-cli both load through it; the windows
// change settings only through it and are told what changed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adif/source_analysis.h"
#include "adif/source_inventory.h"
#include "filter/mode_groups.h"
#include "filter/settings_table.h"
#include "lists/reference_lists.h"
#include "settings/ini_file.h"
#include "settings/settings_file.h"

namespace logsieve::settings {

// What listeners are told has changed.
enum class Topic {
  Group,          // the settings of one criterion's group (`criterion`), or others (None)
  Source,         // the source path, or whether the source box shows it
  FieldBoxes,     // what the field name boxes offer, and the extractor's names
  ExtractFields,  // the fields the filtered output keeps
  RecentLogs,     // the logs offered again
  Everything,     // loaded: every control shows the settings anew
};

struct Change {
  Topic topic = Topic::Everything;
  filter::Criterion criterion = filter::Criterion::None;
};

enum class ZoneGroup { Cq, Itu };

class SettingsModel {
 public:
  // The start values of a program run without a settings file.
  explicit SettingsModel(const lists::ReferenceLists& lists);
  SettingsModel(const SettingsModel&) = delete;
  SettingsModel& operator=(const SettingsModel&) = delete;

  const lists::ReferenceLists& lists() const { return m_lists; }
  const filter::StoredSettings& stored() const { return m_stored; }
  // The run reads these by reference: a change applies from the next record.
  const filter::FilterSettings& filter() const { return m_stored.filter; }
  stats::StatisticsOptions& statisticsOptions() { return m_stored.statistics; }
  const adif::SourceInventory& inventory() const { return m_inventory; }
  const FieldBoxes& fieldBoxes() const { return m_fieldBoxes; }
  // The names the field extractor offers to keep: those of the last analysis that found the
  // header, less the fields kept, sorted ignoring case.
  std::vector<std::string> namesNotKept() const;
  // The source box shows the path (not after a stopped analysis): a run may start.
  bool sourceShown() const { return m_sourceShown; }
  // An analysis found the header once: the fields filter can be used from then on.
  bool fieldsEnabled() const { return m_fieldsEnabled; }
  // The logs opened last, the newest first: each source whose analysis finished or was stopped.
  const std::vector<std::string>& recentLogs() const { return m_stored.desktop.recentLogs; }
  // Drops the logs that are no longer there.
  void dropMissingRecentLogs();

  using Listener = std::function<void(const Change&)>;
  void listen(Listener listener) { m_listeners.push_back(std::move(listener)); }

  // The controls of the main window. A use box switched on unticks the other print filter; one
  // switched off clears its dialog's selection; a detail changed ticks its use box.
  void setFlag(const filter::SettingRow& row, bool value);
  void setText(const filter::SettingRow& row, std::string text);
  void setNumber(const filter::SettingRow& row, int value);
  void setDate(const filter::SettingRow& row, filter::CalendarDate date);
  void setCsvSeparator(char separator);
  void setQslLotwOr(bool orJoined);
  // A field name box's choice (empty: none). `byUser`: picked, not set by the program.
  void chooseField(const filter::SettingRow& row, const std::string& name, bool byUser);
  // The country (a DXCC number, empty for none). `byUser`: picked or typed, not shown by the
  // program.
  void chooseCountry(const std::string& number, bool byUser);
  // The other order of the country list; the chosen country stays chosen.
  void chooseCountryOrder(bool alphabetical);
  void switchAllFiltersOff();

  // The band and mode dialogs (`criterion`: Band or Mode); they tick nothing.
  void setSelection(filter::Criterion criterion, std::vector<bool> selected);
  void selectAll(filter::Criterion criterion);
  void clearAll(filter::Criterion criterion);
  void reverse(filter::Criterion criterion);
  // Adds every mode of the list that belongs to the group to the mode selection.
  void addModeGroup(filter::ModeGroup group);
  // The zone dialog: a zone flag that really changes chooses its group.
  void setZone(ZoneGroup group, int zone, bool selected);
  // Every flag of the group, one by one by zone number, as setZone.
  void setAllZones(ZoneGroup group, bool selected);
  void chooseZoneGroup(ZoneGroup group);

  void setExtractFields(std::vector<std::string> fields);

  // Runs the analysis of `path` into the inventory; `restore` is to be called when it finds the
  // header (before it ends), with the inventory.
  using Analyser = std::function<adif::AnalysisOutcome(
      const std::string& path, adif::SourceInventory& inventory,
      const std::function<void(const adif::SourceInventory&)>& restore)>;

  // "Browse": the new source is analysed; each field box keeps its choice where the new source
  // has that field, and a box left without one switches its filter off. Section "ADIF Fields"
  // comes back from `saved` (nothing there: no fields kept).
  adif::AnalysisOutcome chooseSource(const std::string& path, const Analyser& analyse,
                                     const IniFile* saved);

  // The one load: "File Name" (or `source` in its place), the analysis of that source with
  // section "ADIF Fields", then every other key in load order. Without `file` the settings keep
  // their start values. Loaded values never react on each other. When `interrupted` says so
  // after the analysis (the window was closed meanwhile), nothing more is read.
  struct Loaded {
    std::optional<adif::AnalysisOutcome> analysis;  // nothing: no source to analyse
    bool applied = false;                           // the keys after "File Name" were read
  };
  Loaded load(const IniFile* file, const std::optional<std::string>& source,
              const Analyser& analyse, const DateFormat& dateFormat, filter::CalendarDate today,
              const std::function<bool()>& interrupted = {});

  // As "Browse" leaves the field choices: a box whose list lacks its name switches its filter off.
  void keepFieldChoices();

  // The settings file has been read (found or not). One that could not be read is kept as it
  // is on exit: what it holds would be lost.
  void settingsFileRead(const IniFile::Load& file);
  // Whether closing writes the settings file: not before it was read, not when it could not be
  // read, and not when a close interrupted `load`, whose settings were never all read.
  bool savesSettingsFile() const { return m_settingsFile == SettingsFile::Read; }

  // What the settings are stored against today. After an analysis that did not finish, or when
  // the saved source was missing, the field choices are not stored: the file keeps its own.
  SettingsContext context(const DateFormat& dateFormat, filter::CalendarDate today) const;

 private:
  adif::AnalysisOutcome analyseSource(const Analyser& analyse, const IniFile* saved);
  void rememberOpened(adif::AnalysisOutcome outcome);
  void keepFieldChoices(const std::string& user, const std::string& unique,
                        const std::string& file);
  void useChanged(filter::Criterion criterion, bool on);
  void notify(Topic topic, filter::Criterion criterion = filter::Criterion::None);
  std::vector<bool>& selection(filter::Criterion criterion);

  const lists::ReferenceLists& m_lists;
  filter::StoredSettings m_stored;
  adif::SourceInventory m_inventory;
  FieldBoxes m_fieldBoxes;
  bool m_sourceShown = false;
  bool m_fieldsEnabled = false;
  bool m_fieldNamesKnown = true;  // no source, or its analysis found the header
  enum class SettingsFile { NotRead, Read, Kept };
  SettingsFile m_settingsFile = SettingsFile::NotRead;
  std::vector<Listener> m_listeners;
};

}  // namespace logsieve::settings
