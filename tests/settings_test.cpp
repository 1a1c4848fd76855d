// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <variant>

#include "base/text.h"
#include "settings/settings_model.h"
#include "settings/settings_path.h"
#include "support/shipped_lists.h"
#include "support/test_files.h"

namespace logsieve::settings {
namespace {

using filter::CalendarDate;
using filter::FilterSettings;
using stats::StatisticsOptions;

// Passed to saving and loading as the current day, so the results do not depend on the clock. A
// stored date equal to it counts as "today" and is left out of the file, so tests that need a date
// written pick another one.
constexpr CalendarDate kToday{2024, 5, 6};

// Built on the first call and kept until the program ends, so the reference stays valid wherever
// it is handed on. 2 January 2023 reads 01/02/23 in this form.
const DateFormat& cDateFormat() {
  static const DateFormat format("%m/%d/%y");
  return format;
}

// The order of the names matters: "File field" is stored as a position counted from 0, so File
// field=3 means MODE here and 5 is the first position past the end.
adif::SourceInventory analysedSource() {
  adif::SourceInventory inventory;
  inventory.fieldNames = {"BAND", "CALL", "COMMENT", "MODE", "QSO_DATE"};
  inventory.headerFound = true;
  return inventory;
}

using filter::SettingRow;
using filter::SettingType;
using filter::StoredSettings;

// The choices a field key may take, drawn from the same five names that the faked analysis in
// loadedSettings reports. If the two differed, field names saved through these boxes could be
// dropped on loading.
FieldBoxes analysedBoxes() {
  return FieldBoxes::of(analysedSource());
}

// The baseline that the tests alter and compare with. The selections are sized from the lists
// because callers index them by list position, and both dates are set to kToday, the value that is
// not stored.
StoredSettings startSettings(const lists::ReferenceLists& lists) {
  StoredSettings settings{{}, stats::startStatisticsOptions(lists)};
  settings.filter.resizeSelections(lists);
  settings.filter.dateFrom = kToday;
  settings.filter.dateTo = kToday;
  return settings;
}

// Another value than the start value, for every row of the table, within what the lists and
// the analysed source allow.
StoredSettings changedSettings(const lists::ReferenceLists& lists) {
  using filter::boundValue;
  // Starts from the baseline and walks the table of rows, so a new row of a known type is covered
  // without a change here. A new type needs its own case, or its rows stay at the start value and
  // fail the "unchanged" check.
  StoredSettings s = startSettings(lists);
  const FieldBoxes boxes = analysedBoxes();
  for (const SettingRow& row : filter::settingRows()) {
    switch (row.type) {
      case SettingType::Flag: {
        bool& flag = boundValue<bool>(row.member, s);
        flag = !flag;
        break;
      }
      case SettingType::Number:
        // One below the maximum stays within the range, so loading does not clamp it and the value
        // can come back as it was saved.
        boundValue<int>(row.member, s) = row.maximum - 1;
        break;
      case SettingType::Text:
        // The key is part of the value, so two rows that were mixed up would not compare equal.
        // The space, the star and the mixed case must come back too.
        boundValue<std::string>(row.member, s) = "Nice *" + std::string(row.key);
        break;
      case SettingType::CapitalText:
        // Loading turns these values into capitals, so one with small letters would come back
        // different from what was saved.
        boundValue<std::string>(row.member, s) = "DL1ABC/P*" + base::toUpper(row.key);
        break;
      case SettingType::Path:
      case SettingType::SourcePath:
        boundValue<std::string>(row.member, s) = "/home/op/logs/my " + std::string(row.key);
        break;
      case SettingType::Date:
        // The length of the key becomes the day, which gives the two dates different values: "Date
        // from" has 9 characters and gives 2021-03-09, "Date to" has 7 and gives 2021-03-07.
        boundValue<CalendarDate>(row.member, s) = {2021, 3, static_cast<int>(row.key.size())};
        break;
      case SettingType::IsoDate:
        break;  // the same member as its short date
      case SettingType::Separator:
        // The start value is written as CSV separator=0, while a comma is what 1 loads as.
        boundValue<char>(row.member, s) = ',';
        break;
      case SettingType::Option: {
        // Each pair once, while it still stands as at the start: the other option is chosen.
        bool& option = boundValue<bool>(row.member, s);
        // The two members of a pair exclude each other, and the table reaches the pair once from
        // either side. Flipping on both visits would bring the start values back.
        bool& partner = boundValue<bool>(row.partner, s);
        const StoredSettings at = startSettings(lists);
        // Takes a pair that starts as false and true: the first visit makes it true and false. On
        // the visit from the partner's row the values no longer match the start, so the pair is
        // left alone.
        if (option != boundValue<bool>(row.member, at) ||
            partner != boundValue<bool>(row.partner, at)) {
          break;
        }
        const bool chooseThis = !option;
        option = chooseThis;
        partner = !chooseThis;
        break;
      }
      case SettingType::ListSelection: {
        std::vector<bool>& flags = boundValue<std::vector<bool>>(row.member, s);
        flags.flip();
        // Puts the second entry back to its start value after the flip. A list that starts all
        // false becomes true, false, true and so on, so a load that set the whole list alike would
        // be noticed. The list needs at least two entries.
        flags[1] = !flags[1];
        break;
      }
      case SettingType::ZoneFlags:
        // The flags count from 0 and the keys from 1: index 13 is "CQ Zone 14", index 4 is "ITU
        // Zone 5" and index 89 is "ITU Zone 90", the last one.
        s.filter.cqZoneSelected[13] = true;
        s.filter.ituZoneSelected[4] = s.filter.ituZoneSelected[89] = true;
        break;
      case SettingType::Country:
        // The file holds the country's position in the shown order, not this number, so the round
        // trip turns the number into a position and back. The number must therefore occur in the
        // shipped lists.
        s.filter.countryNumber = "291";
        break;
      case SettingType::FieldName:
      case SettingType::FieldPosition:
        // The key's length picks the entry and the modulo keeps the index inside the box. If a
        // change of the box made this land on the start value, the "unchanged" check would fail.
        boundValue<std::string>(row.member, s) = boxes.user[row.key.size() % boxes.user.size()];
        break;
      case SettingType::FieldNameOfPosition:
        break;  // the same member as its position
      case SettingType::StatisticsChoice: {
        std::string& choice = boundValue<std::string>(row.member, s);
        const std::vector<std::string> choices = row.list == filter::ListName::UserBandChoices
                                                     ? stats::userBandChoices(lists)
                                                     : stats::userModeChoices(lists);
        // Takes the second choice if the first is the current one, otherwise the first, so the
        // result differs from the start value. The list must hold at least two choices.
        choice = choices[choices.front() == choice ? 1 : 0];
        break;
      }
      case SettingType::FieldList:
        // Deliberately not in the alphabetical order of the source, so the order of the selection
        // has to survive as well. The three names must exist in analysedSource, because loading
        // drops names the source lacks.
        s.filter.extractFields = {"QSO_DATE", "CALL", "BAND"};
        break;
      case SettingType::RecentFiles:
        // Not in sorted order and with a space in one path, so both the order and the full text of
        // the paths are put to the test.
        s.desktop.recentLogs = {"/home/op/logs/b.adi", "/home/op/logs/a log.adi"};
        break;
    }
  }
  s.filter.qslLotwOr = true;  // never stored
  return s;
}

// The value a row binds.
template <typename T>
const T& valueOf(const StoredSettings& s, T FilterSettings::*member) {
  // The class of the member pointer selects the overload, so sameValue can pass on any bound
  // member without knowing which part of the settings holds it.
  return s.filter.*member;
}
template <typename T>
const T& valueOf(const StoredSettings& s, T StatisticsOptions::*member) {
  return s.statistics.*member;
}
template <typename T>
const T& valueOf(const StoredSettings& s, T filter::DesktopOptions::*member) {
  return s.desktop.*member;
}

// Compares the one value a row binds in two sets of settings. The variant in the row holds a
// member pointer, whose type decides at compile time which valueOf is called.
bool sameValue(const SettingRow& row, const StoredSettings& a, const StoredSettings& b) {
  return std::visit(
      [&](auto member) {
        // Needs "if constexpr", because valueOf has no overload for monostate and the other branch
        // would not compile. A row without a member counts as equal in any two settings, so it
        // would fail the "unchanged" check.
        if constexpr (std::is_same_v<decltype(member), std::monostate>) {
          return true;
        } else {
          return valueOf(a, member) == valueOf(b, member);
        }
      },
      row.member);
}

// Loads as the first activation does: "File Name", the analysis with "ADIF Fields", the rest.
StoredSettings loadedSettings(const std::string& path, const adif::SourceInventory& analysed) {
  const lists::ReferenceLists& lists = testing::shippedLists();
  SettingsModel model(lists);
  const IniFile::Load file = IniFile::load(path);
  // EXPECT and not ASSERT, because an ASSERT returns without a value and so cannot be used in a
  // function that returns one.
  EXPECT_EQ(file.error, std::nullopt);
  model.load(
      &file.file, std::nullopt,
      [&](const std::string&, adif::SourceInventory& inventory, const auto& restore) {
        // Takes the place of a real analysis. The names must be in the inventory before restore
        // runs, because the saved fields are matched against them and those not found are dropped.
        inventory.fieldNames = analysed.fieldNames;
        inventory.headerFound = analysed.headerFound;
        restore(inventory);
        return adif::AnalysisOutcome::Finished;
      },
      cDateFormat(), kToday);
  return model.stored();
}

// Settings whose source exists, so that loading them analyses it; as a program run leaves them,
// it is the newest of the recent logs.
StoredSettings withSource(StoredSettings settings, const testing::TempDir& dir) {
  // The file has to exist, because loading skips the analysis of a source that is gone and the
  // field selection would then not come back. The folder must therefore last until the settings
  // are loaded.
  settings.filter.fileName = dir.write("my log.adi", "<EOH>\n");
  auto& recent = settings.desktop.recentLogs;
  // Loading keeps eight recent logs at most. Without making room here, a full list would grow to
  // nine and lose its last entry in the round trip.
  if (recent.size() >= 8) recent.pop_back();
  recent.insert(recent.begin(), settings.filter.fileName);
  return settings;
}

// Saves settings that differ from the start in each row, then loads them into a fresh model. A key
// that is not written, or not read back, shows up as a difference in its own row.
TEST(SettingsFile, EveryRowSurvivesSaveAndLoad) {
  const lists::ReferenceLists& lists = testing::shippedLists();
  const StoredSettings start = startSettings(lists);
  const testing::TempDir dir;
  const StoredSettings saved = withSource(changedSettings(lists), dir);
  const FieldBoxes boxes = analysedBoxes();
  const SettingsContext context{lists, boxes, cDateFormat(), kToday};
  // saveSettings returns a message on failure and nothing on success. ASSERT stops here, since the
  // comparisons below mean nothing without a file.
  ASSERT_EQ(saveSettings(dir.file("logsieve.ini"), saved, context), std::nullopt);
  StoredSettings loaded = loadedSettings(dir.file("logsieve.ini"), analysedSource());

  for (const SettingRow& row : filter::settingRows()) {
    SCOPED_TRACE(std::string(row.section) + "/" + std::string(row.key));
    // Guards the test itself: a row that changedSettings left at the start value would pass the
    // next check even if it were never stored.
    EXPECT_FALSE(sameValue(row, saved, start)) << "unchanged";
    EXPECT_TRUE(sameValue(row, loaded, saved));
  }
  EXPECT_FALSE(loaded.filter.qslLotwOr);  // never stored: every start joins with AND
  loaded.filter.qslLotwOr = saved.filter.qslLotwOr;
  // With the one expected difference evened out, the whole structures are compared. This also
  // catches members that no row of the table binds.
  EXPECT_TRUE(loaded == saved);
}

// Saves, loads and saves again to the same path. The second save meets its own earlier output and
// must neither move, add nor drop a key.
TEST(SettingsFile, FileWrittenByTheProgramIsByteIdenticalAfterLoadAndSave) {
  const lists::ReferenceLists& lists = testing::shippedLists();
  const FieldBoxes boxes = analysedBoxes();
  const SettingsContext context{lists, boxes, cDateFormat(), kToday};
  const struct {
    const char* label;
    StoredSettings settings;
  } cases[] = {{"start values, dates of today", startSettings(lists)},
               {"every value changed", changedSettings(lists)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new folder for each case, so that the first save does not find the ini file of the case
    // before.
    const testing::TempDir dir;
    const std::string path = dir.file("logsieve.ini");
    ASSERT_EQ(saveSettings(path, withSource(c.settings, dir), context), std::nullopt);
    const std::string first = testing::readFile(path);
    const StoredSettings loaded = loadedSettings(path, analysedSource());
    ASSERT_EQ(saveSettings(path, loaded, context), std::nullopt);
    EXPECT_EQ(testing::readFile(path), first);
  }
}

// Fixes the complete text written into an empty file. Small lists made here replace the shipped
// ones, so the expected text does not change when those do.
TEST(SettingsFile, WritesEveryKeyInTheOrderOfTheSections) {
  lists::ReferenceLists lists;
  lists.bands = {"20M", "23CM", "40M"};
  lists.modes = {"CW", "PKT", "SSB"};
  lists.countriesByNumber = lists.countriesByName = {"", "", "1     CANADA"};
  adif::SourceInventory inventory;
  inventory.fieldNames = {"CALL"};
  inventory.headerFound = true;
  const FieldBoxes boxes = FieldBoxes::of(inventory);
  StoredSettings settings = startSettings(lists);
  // Differs from kToday, so "Date to" is written in both forms. The start date stays at kToday,
  // which is why the expected text has no "Date from".
  settings.filter.dateTo = {2023, 1, 2};

  // The key that chooses a zone group stands before the zones of that group. CQ zones run from 1
  // to 40 and ITU zones from 1 to 90.
  std::string zones = "[Zones]\nUse Zones filter=0\nCQ Zones=1\n";
  for (int zone = 1; zone <= 40; ++zone) zones += "CQ Zone " + std::to_string(zone) + "=0\n";
  zones += "ITU Zones=0\n";
  for (int zone = 1; zone <= 90; ++zone) zones += "ITU Zone " + std::to_string(zone) + "=0\n";
  // Nothing chosen is written as -1 for a position, as in Country and File field, and as an empty
  // value for a name. Empty lists add no keys, so there is no "Field 0" and no section for recent
  // logs.
  const std::string expected =
      "[General]\nFile Name=\nDisplay errors=1\n"
      "Use Country filter=0\nCountry=-1\nAlphabetical Order=0\nADIF Order=1\n"
      "Use Call filter=0\nCall=\nUse QSO numbers filter=0\nQSO numbers=1\n"
      "Use Comment filter=0\nComment=\nUse QSL-Manager filter=0\nQSL-Manager=\n"
      "Use Operator filter=0\nOperator=\nUse User filter=0\nContent=\nUser field=\n"
      "Use unique value filter=0\nUnique field=\nUse file data filter=0\nFile field=-1\n"
      "File field name=\nFile with data=\nSave as text=0\nDisplay results=0\nSave as CSV=0\nCSV "
      "separator=0\n"
      "[Date]\nUse date filter=0\nDate to=01/02/23\nDate to ISO=2023-01-02\n"
      "[Band]\nUse band filter=0\n20M=0\n23CM=0\n40M=0\n"
      "[Mode]\nUse mode filter=0\nCW=0\nPKT=0\nSSB=0\nMatch SUBMODE=0\n" +
      zones +
      "[QSL]\nUse QSL filter=0\nSent=0\nNo Sent=0\nReceived=0\nNo QSL=0\n"
      "[LoTW]\nUse LoTW filter=0\nSent=0\nNo Sent=0\nReceived=0\nNo LoTW=0\n"
      "[eQSL]\nUse eQSL filter=0\nSent=0\nNo Sent=0\nReceived=0\nNo eQSL=0\n"
      "[Logger32-print]\nUse QSL print filter=0\nQSL=0\nLoTW=0\neQSL=0\n"
      "[TRX-Manager-print]\nUse QSL print filter=0\nL=0\nA=0\nN=0\nBlank=0\n"
      "[Continents]\nUse Continent filter=0\nAF=0\nAN=0\nAS=0\nEU=0\nNA=0\nOC=0\nSA=0\n"
      "[Duplicates]\nUse duplicates filter=0\nMinutes=10\nSame band=1\nSame mode=1\n"
      "[Statistics]\nUser Band=0\nUser Mode=0\n"
      "[Digital modes]\nAll digital as one=0\nCW=0\nPKT=1\nSSB=0\n"
      "[Awards]\nPaper=1\nLoTW=1\neQSL=1\nNeeded only=0\n"
      "[ADIF Fields]\nUse fields filter=0\n";

  IniFile ini;
  writeSettings(ini, settings, {lists, boxes, cDateFormat(), kToday});
  EXPECT_EQ(ini.text(), expected);
}

TEST(SettingsFile, DatesOfTheDayOfSavingAreNotStored) {
  const lists::ReferenceLists& lists = testing::shippedLists();
  const FieldBoxes boxes = analysedBoxes();
  IniFile ini;
  // The file already holds both forms of "Date to" and a key the program does not know, so the
  // test sees what a save removes and what it leaves.
  ini.parse(
      "[Date]\nUse date filter=1\nDate from=01/02/23\nDate to=01/03/23\nNote=kept\n"
      "Date to ISO=2023-01-03\n");
  StoredSettings settings = startSettings(lists);
  settings.filter.dateFrom = {2023, 1, 2};
  settings.filter.dateTo = kToday;
  writeSettings(ini, settings, {lists, boxes, cDateFormat(), kToday});
  EXPECT_EQ(ini.readString("Date", "Date from", ""), "01/02/23");
  EXPECT_EQ(ini.readString("Date", "Date from ISO", ""), "2023-01-02");
  // Leaving the key unwritten would not be enough: the old value would stay in the file and come
  // back at the next start. Both forms have to go.
  EXPECT_FALSE(ini.hasKey("Date", "Date to"));
  EXPECT_FALSE(ini.hasKey("Date", "Date to ISO"));
  EXPECT_EQ(ini.readString("Date", "Note", ""), "kept");

  // A later start shows its own day.
  StoredSettings later = startSettings(lists);
  // One day after the save. As the file has no "Date to", loading must take the day from the
  // context and not the day of saving.
  const CalendarDate nextDay{2024, 5, 7};
  applySettings(ini, later, {lists, boxes, cDateFormat(), nextDay});
  EXPECT_EQ(later.filter.dateFrom, (CalendarDate{2023, 1, 2}));
  EXPECT_EQ(later.filter.dateTo, nextDay);
}

// Short names for the parts of one StoredSettings. The two references point into the object's own
// member, so pass it by reference: in a copy they would still point to the original.
struct Model {
  explicit Model(const lists::ReferenceLists& lists) : stored(startSettings(lists)) {}
  StoredSettings stored;
  FilterSettings& settings = stored.filter;
  StatisticsOptions& options = stored.statistics;
};

// One row of the loading table: before alters the start values, then the file text is applied,
// then check looks at the result. An empty before means the start values are used as they are.
struct LoadCase {
  const char* label;
  const char* file;
  std::function<void(Model&)> check;
  std::function<void(Model&)> before = {};
};

// Each case gets its own model and an ini parsed from its own text, so the cases do not affect
// each other. Where a missing key matters, before sets a value that shows whether loading replaced
// or kept it.
TEST(SettingsFile, LoadingAppliesTheDefaultsAndRulesOfEachKey) {
  const lists::ReferenceLists& lists = testing::shippedLists();
  const FieldBoxes boxes = analysedBoxes();
  const int band20 = lists::indexOfName(lists.bands, "20M");
  const int band40 = lists::indexOfName(lists.bands, "40M");
  // The indexes are cast to an unsigned type further down, where a negative one would become a
  // huge position outside the selection.
  ASSERT_GE(band20, 0);
  ASSERT_GE(band40, 0);
  // The entries at position 5 must differ between the two orders. Otherwise the case about the
  // alphabetical position would pass whichever list was used.
  ASSERT_NE(lists.countriesByName[5], lists.countriesByNumber[5]);

  const LoadCase cases[] = {
      {"QSO numbers below the range", "[General]\nQSO numbers=0\n",
       [](Model& m) { EXPECT_EQ(m.settings.qsoNumbers, 1); }},
      {"QSO numbers above the range", "[General]\nQSO numbers=25\n",
       [](Model& m) { EXPECT_EQ(m.settings.qsoNumbers, 10); }},
      {"QSO numbers not a number", "[General]\nQSO numbers=x\n",
       [](Model& m) { EXPECT_EQ(m.settings.qsoNumbers, 1); }},
      {"bools 2, -1 and 0x1 are true; a word is the default",
       "[General]\nUse Call filter=2\nUse Comment filter=-1\nUse Operator filter=0x1\n"
       "Display errors=yes\nSave as text=yes\n",
       [](Model& m) {
         EXPECT_TRUE(m.settings.useCallFilter);
         EXPECT_TRUE(m.settings.useCommentFilter);
         EXPECT_TRUE(m.settings.useOperatorFilter);
         // The word "yes" is no number, so the key falls back to its own default: true here, false
         // for "Save as text" below.
         EXPECT_TRUE(m.settings.displayErrors);
         EXPECT_FALSE(m.settings.saveAsText);
       }},
      {"a band key in small letters selects the band; a missing one leaves it", "[Band]\n20m=1\n",
       [&](Model& m) {
         EXPECT_TRUE(m.settings.selectedBands[static_cast<std::size_t>(band20)]);
         EXPECT_TRUE(m.settings.selectedBands[static_cast<std::size_t>(band40)]);
         // Two in all: the band named in the file and the one set beforehand. A higher count would
         // mean that loading touched other bands.
         EXPECT_EQ(
             std::count(m.settings.selectedBands.begin(), m.settings.selectedBands.end(), true), 2);
       },
       [&](Model& m) { m.settings.selectedBands[static_cast<std::size_t>(band40)] = true; }},
      {"a missing mode key clears the mode", "[Mode]\nUse mode filter=1\n",
       [](Model& m) {
         // Modes differ from bands here: a band without a key keeps its flag, while a mode without
         // a key is cleared. The mode set beforehand must therefore be gone.
         EXPECT_TRUE(m.settings.useModeFilter);
         EXPECT_EQ(
             std::count(m.settings.selectedModes.begin(), m.settings.selectedModes.end(), true), 0);
       },
       [](Model& m) { m.settings.selectedModes[0] = true; }},
      {"a file without the keys gives no zone group, digital mode, user band or mode",
       "[General]\nCall=DL1ABC\n",
       [](Model& m) {
         // The start settings have the CQ group on and PKT among the digital modes. A file that
         // lacks these keys turns them off, so loading it does not give the same result as having
         // no file.
         EXPECT_FALSE(m.settings.cqZones);
         EXPECT_FALSE(m.settings.ituZones);
         EXPECT_EQ(std::count(m.options.digitalModes.begin(), m.options.digitalModes.end(), true),
                   0);
         EXPECT_EQ(m.options.userBand, "");
         EXPECT_EQ(m.options.userMode, "");
         EXPECT_TRUE(m.settings.adifOrder);
         EXPECT_EQ(m.settings.countryNumber, "");
       }},
      {"a file without section Awards counts every source and shows every row",
       "[General]\nCall=DL1ABC\n",
       [](Model& m) {
         EXPECT_TRUE(m.options.awardPaper && m.options.awardLotw && m.options.awardEqsl);
         EXPECT_FALSE(m.options.awardNeededOnly);
       },
       [](Model& m) {
         // Set to the opposite of the expected values, so that the result must come from the
         // defaults used on loading and not from the start settings.
         m.options.awardPaper = m.options.awardLotw = m.options.awardEqsl = false;
         m.options.awardNeededOnly = true;
       }},
      {"both orders stored as 1 end in number order",
       "[General]\nAlphabetical Order=1\nADIF Order=1\n",
       [&](Model& m) {
         EXPECT_TRUE(m.settings.adifOrder);
         EXPECT_FALSE(m.settings.alphabeticalOrder);
         // Compares addresses, not contents: shownCountries returns a reference to one of the two
         // lists, and this shows which one.
         EXPECT_EQ(&m.settings.shownCountries(lists), &lists.countriesByNumber);
       }},
      {"both orders stored as 0 choose neither and keep number order",
       "[General]\nAlphabetical Order=0\nADIF Order=0\nCountry=5\n",
       [&](Model& m) {
         EXPECT_FALSE(m.settings.adifOrder);
         EXPECT_FALSE(m.settings.alphabeticalOrder);
         EXPECT_EQ(&m.settings.shownCountries(lists), &lists.countriesByNumber);
         // With neither order chosen, the position is still counted in number order, so the stored
         // 5 comes back as 5.
         EXPECT_EQ(m.settings.shownCountryPosition(lists), 5);
       }},
      {"the country position counts in the alphabetical order",
       "[General]\nCountry=5\nAlphabetical Order=1\nADIF Order=0\nUse Country filter=1\n",
       [&](Model& m) {
         EXPECT_TRUE(m.settings.useCountryFilter);
         // In the file "Country" stands before the keys of the order, yet its 5 counts in the
         // alphabetical list. The position can be turned into a number only once the order is
         // known.
         EXPECT_EQ(m.settings.countryNumber, lists::countryNumber(lists.countriesByName[5]));
       }},
      {"a position outside a list chooses nothing",
       "[General]\nCountry=100000\nFile field=5\n[Statistics]\nUser Band=999\nUser Mode=-7\n",
       [](Model& m) {
         EXPECT_EQ(m.settings.countryNumber, "");
         // The source has five fields at positions 0 to 4, so 5 is the first one outside.
         EXPECT_EQ(m.settings.fileField, "");
         EXPECT_EQ(m.options.userBand, "");
         EXPECT_EQ(m.options.userMode, "");
       }},
      {"positions and names choose the lists' own entries",
       "[General]\nFile field=3\nUser field=comment\nUnique field=GRIDSQUARE\n"
       "[Statistics]\nUser Band=0\nUser Mode=1\n",
       [&](Model& m) {
         // Counted from 0, position 3 in BAND, CALL, COMMENT, MODE is MODE. Names are matched
         // without regard to case and take the spelling of the list, so "comment" gives COMMENT; a
         // name the source lacks gives an empty one.
         EXPECT_EQ(m.settings.fileField, "MODE");
         EXPECT_EQ(m.settings.userField, "COMMENT");
         EXPECT_EQ(m.settings.uniqueField, "");
         EXPECT_EQ(m.options.userBand, stats::userBandChoices(lists)[0]);
         EXPECT_EQ(m.options.userMode, stats::userModeChoices(lists)[1]);
       }},
      {"the stored name of the external-data field wins over its position",
       "[General]\nFile field=0\nFile field name=MODE\n",
       [](Model& m) { EXPECT_EQ(m.settings.fileField, "MODE"); }},
      {"a stored name the source lacks chooses nothing",
       "[General]\nFile field=0\nFile field name=GRIDSQUARE\n",
       [](Model& m) { EXPECT_EQ(m.settings.fileField, ""); }},
      {"zone flags leave the loaded zone group",
       "[Zones]\nCQ Zones=1\nCQ Zone 14=1\nITU Zones=0\nITU Zone 5=1\n",
       [](Model& m) {
         EXPECT_TRUE(m.settings.cqZones);
         // The flag of an ITU zone is loaded but does not choose the ITU group, and a group or
         // zone does not switch on the filter itself.
         EXPECT_FALSE(m.settings.ituZones);
         EXPECT_TRUE(m.settings.cqZoneSelected[13]);
         EXPECT_TRUE(m.settings.ituZoneSelected[4]);
         EXPECT_FALSE(m.settings.useZonesFilter);
       }},
      {"the ITU group chosen after the CQ group wins", "[Zones]\nCQ Zones=1\nITU Zones=1\n",
       [](Model& m) {
         EXPECT_FALSE(m.settings.cqZones);
         EXPECT_TRUE(m.settings.ituZones);
       }},
      {"print filters do not switch each other",
       "[Logger32-print]\nUse QSL print filter=1\n[TRX-Manager-print]\nL=1\nUse QSL print "
       "filter=0\n",
       [](Model& m) {
         EXPECT_TRUE(m.settings.useLogger32PrintFilter);
         EXPECT_FALSE(m.settings.useTrxManagerPrintFilter);
         // Both sections use the same name for the switch, so it must be read by section. The 0 in
         // the second section neither turns off the first filter nor clears the other keys beside
         // it.
         EXPECT_TRUE(m.settings.trxManagerPrintL);
       }},
      {"both print filters can be on",
       "[Logger32-print]\nUse QSL print filter=1\nQSL=1\n[TRX-Manager-print]\nUse QSL print "
       "filter=1\n",
       [](Model& m) {
         EXPECT_TRUE(m.settings.useLogger32PrintFilter);
         EXPECT_TRUE(m.settings.useTrxManagerPrintFilter);
         EXPECT_TRUE(m.settings.logger32PrintQsl);
       }},
      {"call, manager and operator in capitals; comment and content as stored",
       "[General]\nCall=dl1abc/p\nQSL-Manager=w1*\nOperator=k1xx\nComment=Nice QSO\nContent=ab*\n",
       [](Model& m) {
         EXPECT_EQ(m.settings.call, "DL1ABC/P");
         EXPECT_EQ(m.settings.qslManager, "W1*");
         EXPECT_EQ(m.settings.operatorName, "K1XX");
         EXPECT_EQ(m.settings.comment, "Nice QSO");
         EXPECT_EQ(m.settings.content, "ab*");
       }},
      {"an unreadable or foreign date gives today",
       "[Date]\nDate from=31.12.2023\nDate to=02/30/23\n",
       [](Model& m) {
         EXPECT_EQ(m.settings.dateFrom, kToday);
         EXPECT_EQ(m.settings.dateTo, kToday);
       },
       [](Model& m) {
         // A date other than today, to show that unreadable text is replaced by today and does not
         // just leave the current value. 02/30/23 has the right form but names no real day.
         m.settings.dateFrom = m.settings.dateTo = {2001, 1, 1};
       }},
      {"keys without a schema default keep the current value", "[General]\nCall=X\n",
       [](Model& m) {
         // A third rule for missing keys: these two neither take a default nor are cleared, they
         // keep what the settings held before.
         EXPECT_TRUE(m.settings.useFileDataFilter);
         EXPECT_EQ(m.settings.fileWithData, "/data/calls.txt");
       },
       [](Model& m) {
         m.settings.useFileDataFilter = true;
         m.settings.fileWithData = "/data/calls.txt";
       }},
      {"the separator key chooses comma or semicolon", "[General]\nCSV separator=1\n",
       [](Model& m) { EXPECT_EQ(m.settings.csvSeparator, ','); }},
      {"a valid ISO date wins over the short date",
       "[Date]\nDate from=01/02/23\nDate from ISO=2019-01-15\nDate to ISO=2020-02-29\n",
       [](Model& m) {
         EXPECT_EQ(m.settings.dateFrom, (CalendarDate{2019, 1, 15}));
         // This date has no short form in the file, so the ISO form must work alone. 29 February
         // is valid because 2020 is a leap year.
         EXPECT_EQ(m.settings.dateTo, (CalendarDate{2020, 2, 29}));
       }},
      {"an ISO date that is no date leaves the short date",
       "[Date]\nDate from=01/02/23\nDate from ISO=2023-02-30\n"
       "Date to=01/03/23\nDate to ISO=2023-1-05\n",
       [](Model& m) {
         // 30 February does not exist, and "2023-1-05" has a month of one digit. Both ISO values
         // are rejected and the short dates stand.
         EXPECT_EQ(m.settings.dateFrom, (CalendarDate{2023, 1, 2}));
         EXPECT_EQ(m.settings.dateTo, (CalendarDate{2023, 1, 3}));
       }},
      {"recent logs in their order, empty and repeated ones left out, eight at most",
       "[Recent logs]\nFile1=/logs/a.adi\nFile2=\nFile3=/logs/b.adi\nFile4=/logs/a.adi\n"
       "File9=/logs/c.adi\n",
       [](Model& m) {
         // The empty File2 does not end the list, File4 repeats File1, and File9 lies past the
         // eighth key. The entry set beforehand is replaced, not added to.
         EXPECT_EQ(m.stored.desktop.recentLogs,
                   (std::vector<std::string>{"/logs/a.adi", "/logs/b.adi"}));
       },
       [](Model& m) { m.stored.desktop.recentLogs = {"/logs/old.adi"}; }},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.label);
    Model model(lists);
    if (c.before) c.before(model);
    IniFile ini;
    ini.parse(c.file);
    applySettings(ini, model.stored, {lists, boxes, cDateFormat(), kToday});
    c.check(model);
  }
}

// Written under one locale, read under another: the ISO form brings the date back, where the
// short date alone would give today.
TEST(SettingsFile, DatesSurviveAChangeOfLocale) {
  const lists::ReferenceLists& lists = testing::shippedLists();
  const FieldBoxes boxes = analysedBoxes();
  const DateFormat english("%m/%d/%y");
  const DateFormat german("%d.%m.%Y");
  const struct {
    const char* label;
    // References to the two formats above, which must stay alive as long as the table is used.
    const DateFormat& writer;
    const DateFormat& reader;
  } cases[] = {{"C to German", english, german}, {"German to C", german, english}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    StoredSettings saved = startSettings(lists);
    saved.filter.dateFrom = {2019, 1, 15};
    saved.filter.dateTo = {2019, 12, 3};
    IniFile ini;
    writeSettings(ini, saved, {lists, boxes, c.writer, kToday});
    // Makes sure the test proves something: if the reader understood the short date, the dates
    // would come back without the ISO form. "01/15/19" does not fit %d.%m.%Y, nor "15.01.2019" the
    // other form.
    ASSERT_FALSE(c.reader.parse(ini.readString("Date", "Date from", "")));

    StoredSettings loaded = startSettings(lists);
    applySettings(ini, loaded, {lists, boxes, c.reader, kToday});
    EXPECT_EQ(loaded.filter.dateFrom, saved.filter.dateFrom);
    EXPECT_EQ(loaded.filter.dateTo, saved.filter.dateTo);
  }
}

TEST(SettingsFile, RecentLogsAreWrittenNewestFirstAndStaleKeysGo) {
  const lists::ReferenceLists& lists = testing::shippedLists();
  const FieldBoxes boxes = analysedBoxes();
  IniFile ini;
  ini.parse("[Recent logs]\nFile1=/logs/x.adi\nFile2=/logs/y.adi\nFile3=/logs/z.adi\n");
  StoredSettings settings = startSettings(lists);
  settings.desktop.recentLogs = {"/logs/new.adi", "/logs/x.adi"};
  writeSettings(ini, settings, {lists, boxes, cDateFormat(), kToday});
  EXPECT_EQ(ini.readString("Recent logs", "File1", ""), "/logs/new.adi");
  EXPECT_EQ(ini.readString("Recent logs", "File2", ""), "/logs/x.adi");
  // The list shrank from three entries to two. A File3 left in the file would bring an old log
  // back at the next load.
  EXPECT_FALSE(ini.hasKey("Recent logs", "File3"));
}

// A missing key ends the list, so MODE under "Field 3" is not reached when "Field 2" is absent. A
// key that is present but empty, repeated or unknown to the source is skipped and reading goes on.
TEST(SettingsFile, FieldSelectionIsRestoredUpToTheFirstGap) {
  const adif::SourceInventory inventory = analysedSource();
  const struct {
    const char* label;
    const char* file;
    bool useFieldsFilter;
    std::vector<std::string> fields;
  } cases[] = {
      {"a gap ends the list",
       "[ADIF Fields]\nUse fields filter=1\nField 0=CALL\nField 1=BAND\nField 3=MODE\n",
       true,
       {"CALL", "BAND"}},
      {"a field the source lacks is skipped",
       "[ADIF Fields]\nField 0=GRIDSQUARE\nField 1=QSO_DATE\n",
       false,
       {"QSO_DATE"}},
      {"the list's own name is taken, once",
       "[ADIF Fields]\nField 0=mode\nField 1=Mode\nField 2=\nField 3=call\n",
       false,
       {"MODE", "CALL"}},
      {"no section", "[General]\nCall=X\n", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FilterSettings settings;
    // Both members start with values the case does not expect, so restoring has to overwrite them
    // even if the file has no such section.
    settings.useFieldsFilter = !c.useFieldsFilter;
    settings.extractFields = {"COMMENT"};
    IniFile ini;
    ini.parse(c.file);
    restoreFieldSelection(ini, inventory, settings);
    EXPECT_EQ(settings.useFieldsFilter, c.useFieldsFilter);
    EXPECT_EQ(settings.extractFields, c.fields);
  }
}

TEST(SettingsFile, FieldsDroppedOnLoadingDisappearAtTheNextSave) {
  const lists::ReferenceLists& lists = testing::shippedLists();
  const testing::TempDir dir;
  // The source must exist: without an analysis there are no field names to restore the selection
  // from.
  const std::string source = dir.write("x.adi", "<EOH>\n");
  const std::string path =
      dir.write("logsieve.ini", "[General]\nFile Name=" + source +
                                    "\n"
                                    "[ADIF Fields]\nUse fields filter=1\nField 0=CALL\nField "
                                    "1=GRIDSQUARE\nField 2=BAND\nField 4=MODE\n");
  const StoredSettings loaded = loadedSettings(path, analysedSource());
  const FieldBoxes boxes = analysedBoxes();
  ASSERT_EQ(saveSettings(path, loaded, {lists, boxes, cDateFormat(), kToday}), std::nullopt);
  const std::string text = testing::readFile(path);
  // GRIDSQUARE is not in the source and "Field 3" is missing, so loading keeps CALL and BAND.
  // Saving numbers them anew, which moves BAND from "Field 2" to "Field 1".
  EXPECT_NE(text.find("[ADIF Fields]\nUse fields filter=1\nField 0=CALL\nField 1=BAND\n"),
            std::string::npos);
  EXPECT_EQ(text.find("Field 2"), std::string::npos);
  // Looks for the old "Field 4" by its value. Mode names elsewhere in the file are keys and stand
  // before the equals sign, so they do not match.
  EXPECT_EQ(text.find("=MODE"), std::string::npos);
}

// Counts the calls of the analysis for four kinds of file. A source that is empty or gone is not
// analysed, and without its field names "User field" cannot be resolved and stays empty.
TEST(SettingsModel, LoadingAnalysesTheSourceFirstAndReadsNothingWithoutAFile) {
  const lists::ReferenceLists& lists = testing::shippedLists();
  const testing::TempDir dir;
  const std::string source = dir.write("x.adi", "<EOH>\n");
  const struct {
    const char* label;
    std::optional<std::string> file;  // nothing: no file at all
    int analyses;
    std::string userField;
    // Tells no file from a file without the key: without a file the CQ group keeps its start value
    // of true, while a file that lacks "CQ Zones" turns it off.
    bool cqZones;
  } cases[] = {
      {"no file", std::nullopt, 0, "", true},
      {"a source to analyse", "[General]\nFile Name=" + source + "\nUser field=call\n", 1, "CALL",
       false},
      {"a source that is gone", "[General]\nFile Name=" + source + "x\nUser field=call\n", 0, "",
       false},
      {"no source", "[General]\nFile Name=\nUser field=call\n", 0, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    IniFile ini;
    if (c.file) ini.parse(*c.file);
    SettingsModel model(lists);
    int analyses = 0;
    const auto analyse = [&](const std::string& path, adif::SourceInventory& inventory,
                             const auto& restore) {
      ++analyses;
      EXPECT_EQ(path, source);
      // Looks into the model during the analysis. "User field" can be resolved only against the
      // names found here, so it must still be empty at this point.
      EXPECT_EQ(model.filter().userField, "");  // the other keys come after the analysis
      inventory.fieldNames = {"CALL"};
      inventory.headerFound = true;
      restore(inventory);
      return adif::AnalysisOutcome::Finished;
    };
    // A null pointer stands for no file at all, which differs from an empty IniFile.
    model.load(c.file ? &ini : nullptr, std::nullopt, analyse, cDateFormat(), kToday);
    EXPECT_EQ(analyses, c.analyses);
    EXPECT_EQ(model.filter().userField, c.userField);
    EXPECT_EQ(model.filter().cqZones, c.cqZones);
  }
}

TEST(SettingsFile, SaveFailureNamesTheSettingsFileAndReplacesNothing) {
  const lists::ReferenceLists& lists = testing::shippedLists();
  const FieldBoxes boxes = analysedBoxes();
  const StoredSettings settings = startSettings(lists);
  const SettingsContext context{lists, boxes, cDateFormat(), kToday};
  const testing::TempDir dir;

  // The folder cannot be made: a file stands in its place.
  const std::string blocked = dir.write("blocked", "not a folder") + "/logsieve.ini";
  // The message carries the path of the settings file, not that of the folder that could not be
  // made.
  EXPECT_EQ(saveSettings(blocked, settings, context), "Unable to write to " + blocked);
  EXPECT_EQ(testing::readFile(dir.file("blocked")), "not a folder");

  // Something that cannot be read as a file stands at the path.
  std::filesystem::create_directory(dir.file("logsieve.ini"));
  EXPECT_EQ(saveSettings(dir.file("logsieve.ini"), settings, context),
            "Unable to write to " + dir.file("logsieve.ini"));
  // The failed save must leave the folder in place and not put a file there instead.
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("logsieve.ini")));

  // A missing configuration folder is made.
  const std::string fresh = dir.file("config/logsieve/logsieve.ini");
  // Two levels are missing here, config and logsieve, and both have to be made.
  EXPECT_EQ(saveSettings(fresh, settings, context), std::nullopt);
  EXPECT_TRUE(testing::pathExists(fresh));
}

// The folder of the executable comes first if it can be written to, then XDG_CONFIG_HOME, then
// .config in the home folder.
TEST(SettingsPath, BesideTheExecutableElseInTheConfigurationFolder) {
  const testing::TempDir dir;
  // Never created, so it cannot be written to and the choice falls to the environment.
  const std::string missing = dir.file("no-such-folder");
  const struct {
    const char* label;
    std::string executableFolder;
    // Given as XDG_CONFIG_HOME and then the home folder. An empty or relative XDG_CONFIG_HOME is
    // passed over in favour of the home folder.
    PathEnvironment environment;
    std::string expected;
  } cases[] = {
      {"writable executable folder",
       dir.path(),
       {"/cfg", "/home/op"},
       dir.path() + "/logsieve.ini"},
      {"one separator only", dir.path() + "/", {"/cfg", "/home/op"}, dir.path() + "/logsieve.ini"},
      {"folder not writable: XDG_CONFIG_HOME",
       missing,
       {"/cfg", "/home/op"},
       "/cfg/logsieve/logsieve.ini"},
      {"XDG_CONFIG_HOME unset",
       missing,
       {"", "/home/op"},
       "/home/op/.config/logsieve/logsieve.ini"},
      {"XDG_CONFIG_HOME relative",
       missing,
       {"cfg", "/home/op"},
       "/home/op/.config/logsieve/logsieve.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(settingsFilePath(c.executableFolder, c.environment), c.expected);
  }
}

TEST(SettingsPath, NeverAmongTheSystemsPrograms) {
  const testing::TempDir dir;
  // XDG_CONFIG_HOME is empty, so the fallback lies in the home folder.
  const PathEnvironment environment{"", "/home/op"};
  const std::string config = "/home/op/.config/logsieve/logsieve.ini";
  // As root these folders are writable; the tests may run as root.
  for (const std::string folder : {"/usr/bin", "/usr/local/bin/", "/usr", "/bin", "/sbin"}) {
    SCOPED_TRACE(folder);
    // Two of the folders differ in a closing slash, which must not matter to the comparison.
    EXPECT_EQ(settingsFilePath(folder, environment), config);
  }
  // The folder the build installs the programs in, wherever that is.
  EXPECT_EQ(settingsFilePath(dir.path(), environment, dir.path() + "/"), config);
}

}  // namespace
}  // namespace logsieve::settings
