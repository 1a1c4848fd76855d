// SPDX-License-Identifier: GPL-3.0-or-later
// Every setting logsieve.ini keeps, one row each: where it is stored, what it binds, its default,
// when it is read back, which criterion's group it belongs to, and for a box of a criterion the
// ADIF value the box lets through. The settings file, the windows' bindings, the criteria's value
// matches and the settings tests all read this one table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "filter/filter_settings.h"
#include "stats/statistics_options.h"

namespace logsieve::filter {

// What only the desktop program keeps.
struct DesktopOptions {
  std::vector<std::string> recentLogs;  // the logs opened last, the newest first
  bool operator==(const DesktopOptions&) const = default;
};

// Everything the settings file keeps.
struct StoredSettings {
  FilterSettings filter;
  stats::StatisticsOptions statistics;
  DesktopOptions desktop{};
  bool operator==(const StoredSettings&) const = default;
};

// The groups of the main window that have a use box, each switching one criterion or option on.
enum class Criterion : std::uint8_t {
  None,
  Date,
  Fields,  // "Use ADIF Fields Filter": the fields the filtered output keeps
  Band,
  Mode,
  Zones,
  PaperQsl,
  Lotw,
  Eqsl,
  Logger32Print,
  TrxManagerPrint,
  Call,
  QslManager,
  Comment,
  QsoCount,
  Continent,
  Country,
  UserField,
  UniqueValue,
  Operator,
  ExternalData,
  Duplicates,
};

// How a row is stored and read back.
enum class SettingType : std::uint8_t {
  Flag,                 // bool: "1" / "0"
  Number,               // int, brought into [minimum, maximum] on reading
  Text,                 // string as typed
  CapitalText,          // string, a..z upper-cased on reading (the boxes hold capitals)
  Path,                 // string; a missing key keeps the current value
  SourcePath,           // "File Name": read before anything else, so the source is analysed first
  Date,                 // the locale's short date; deleted when it is the day of saving
  IsoDate,              // the same date as yyyy-MM-dd, so a change of locale keeps it: a valid
                        // one wins on reading; written and deleted as the short date
  Separator,            // the CSV separator: "1" for a comma, "0" for a semicolon
  Option,               // one of two options: true chooses it and un-chooses `partner`
  ListSelection,        // one bool key per entry of `list`, named as the entry
  ZoneFlags,            // the key followed by the zone number, 1 up
  Country,              // a DXCC number, stored as the position in the country list as shown
  FieldName,            // a field name of the analysed source, stored as the name
  FieldPosition,        // a field name, stored as its position in the external-data box
  FieldNameOfPosition,  // the name beside a FieldPosition: it wins where they differ
  StatisticsChoice,     // a list entry, stored as its position in `list`
  FieldList,            // "Field 0", "Field 1", ...: the section is erased and written again whole
  RecentFiles,          // the key followed by 1 up to `maximum`, the newest first
};

// The list a row's entries, keys or positions come from.
enum class ListName : std::uint8_t {
  None,
  Bands,
  Modes,
  UserBandChoices,
  UserModeChoices,
  UserFieldBox,  // the field name boxes of the main window
  UniqueFieldBox,
  FileFieldBox,
};

// What a row's control does besides setting its value.
enum class Role : std::uint8_t {
  Plain,   // nothing
  Use,     // the criterion's use box
  Detail,  // changing it ticks the criterion's use box
};

// The ADIF value a box of a criterion lets through.
enum class Match : std::uint8_t {
  None,
  Value,           // the field's value equals `value`
  Letter,          // the value's first letter equals `value`
  LetterOrAbsent,  // that, or the record has no such field
  Absent,          // the record has no such field
  Present,         // the record has the field, whatever its value
};

struct AdifMatch {
  std::string_view field;
  std::string_view value;
  Match match = Match::None;
};

// The member a row binds.
using Binding = std::variant<
    std::monostate, bool FilterSettings::*, int FilterSettings::*, std::string FilterSettings::*,
    CalendarDate FilterSettings::*, char FilterSettings::*, std::vector<bool> FilterSettings::*,
    std::array<bool, 40> FilterSettings::*, std::array<bool, 90> FilterSettings::*,
    std::vector<std::string> FilterSettings::*, bool stats::StatisticsOptions::*,
    std::string stats::StatisticsOptions::*, std::vector<bool> stats::StatisticsOptions::*,
    std::vector<std::string> DesktopOptions::*>;

struct SettingRow {
  std::string_view section;
  std::string_view key;  // ListSelection: none (one key per entry); ZoneFlags: the prefix
  SettingType type = SettingType::Flag;
  Binding member;
  Binding partner;            // Option: the other option of the pair
  int fallback = 0;           // Flag and Number: the value of a missing or unreadable key
  bool keepsCurrent = false;  // a missing key keeps the current value instead
  // A choice among the field names of the analysed source: while those are not known (the
  // analysis was stopped, failed or found no log) the file keeps what it holds.
  bool sourceField = false;
  int minimum = 0;
  int maximum = 0;
  ListName list = ListName::None;
  // Rows are read back in rising rank, equal ranks in table order. Rank 0: not read with the
  // others ("File Name" is read first, section "ADIF Fields" by the analysis of the source).
  int loadRank = 0;
  Criterion criterion = Criterion::None;
  Role role = Role::Plain;
  AdifMatch match;
  std::string_view control;  // the object name of the control that shows it
  std::string_view caption;
};

// The table, in the order of writing.
std::span<const SettingRow> settingRows();
// The rows of one criterion's group, in table order.
std::span<const SettingRow> rowsOf(Criterion criterion);
// The use row of a criterion.
const SettingRow& useRow(Criterion criterion);
// The row that binds `member`; every member a control shows has one.
const SettingRow& rowOf(const Binding& member);
// The criteria in the order "Switch-off all filters" unticks them.
std::span<const Criterion> switchOffOrder();

template <typename Member, typename Variant>
inline constexpr bool kBindable = false;
template <typename Member, typename... Members>
inline constexpr bool kBindable<Member, std::variant<Members...>> =
    (std::is_same_v<Member, Members> || ...);

// The member a row binds, within `settings` (const or not).
template <typename T, typename Stored>
requires std::is_same_v<std::remove_const_t<Stored>, StoredSettings>
auto& boundValue(const Binding& binding, Stored& settings) {
  if constexpr (kBindable<T stats::StatisticsOptions::*, Binding>) {
    if (const auto* member = std::get_if<T stats::StatisticsOptions::*>(&binding))
      return settings.statistics.**member;
  }
  if constexpr (kBindable<T DesktopOptions::*, Binding>) {
    if (const auto* member = std::get_if<T DesktopOptions::*>(&binding))
      return settings.desktop.**member;
  }
  return settings.filter.*std::get<T FilterSettings::*>(binding);
}

}  // namespace logsieve::filter
