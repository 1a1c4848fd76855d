// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/shipped_lists.h"
#include "support/test_files.h"

namespace logsieve::settings {
namespace {

using filter::Criterion;
using filter::FilterSettings;
using filter::Role;
using filter::SettingRow;
using filter::SettingType;

// A settings model is driven the way a window would drive it, by setting flags, texts, zones and
// sources, and its stored settings are then read back. The central question is which change causes
// another: a detail ticks its group's use box, switching a filter off clears its selection, and a
// new source can drop field choices, whereas values loaded from an ini file are taken as they
// stand. Log analysis is replaced by a function with a fixed result, so each outcome can be
// produced at will. The later tests cover what is written back to the settings file and how the
// list of recent logs is kept.
const DateFormat& cDateFormat() {
  static const DateFormat format("%m/%d/%y");
  return format;
}

// An analysis that finds these field names and the header.
SettingsModel::Analyser finding(std::vector<std::string> names,
                                adif::AnalysisOutcome outcome = adif::AnalysisOutcome::Finished) {
  return
      [names, outcome](const std::string&, adif::SourceInventory& inventory, const auto& restore) {
        inventory.fieldNames = names;
        inventory.headerFound = outcome != adif::AnalysisOutcome::HeaderMissing;
        // A finished analysis alone hands the inventory to the model's callback. With the other
        // outcomes the names are gathered but restore is never called, which is what the tests on
        // stopped and failed analyses depend on.
        if (outcome == adif::AnalysisOutcome::Finished) restore(inventory);
        return outcome;
      };
}

// The test framework builds a new fixture for every test, so nothing carries over between them.
// Tests that run through several cases make their own model inside the loop for the same reason.
// The list of changes stays empty unless a test registers a listener.
class SettingsModelTest : public ::testing::Test {
 protected:
  // Goes through the settings table to the member bound to the criterion's use box, so one helper
  // serves every criterion.
  bool use(Criterion criterion) const {
    return filter::boundValue<bool>(filter::useRow(criterion).member, model.stored());
  }
  // The file holds nothing but a header end. The field names come from the analyser passed along
  // with it, so two calls can stand for two different logs.
  std::string source() { return dir.write("log.adi", "<EOH>\n"); }
  long selectedBands() const {
    return std::count(model.filter().selectedBands.begin(), model.filter().selectedBands.end(),
                      true);
  }

  testing::TempDir dir;
  SettingsModel model{testing::shippedLists()};
  std::vector<Change> changes;
};

// Changing a detail of a group ticks the group's use box; the other controls tick nothing.
TEST_F(SettingsModelTest, EveryDetailTicksItsUseBoxAndNothingElseTicks) {
  for (const SettingRow& row : filter::settingRows()) {
    // Use boxes are what is being measured, so they are not changed here, and rows without a
    // control cannot be changed from the window.
    if (row.role == Role::Use || row.control.empty()) continue;
    SCOPED_TRACE(std::string(row.section) + "/" + std::string(row.key));
    // A new model for every row, since a box ticked by one row would otherwise still be ticked
    // when the next is checked.
    SettingsModel fresh(testing::shippedLists());
    fresh.chooseSource(source(), finding({"CALL", "GRIDSQUARE"}), nullptr);
    // Taken before the change so that a flag can be turned to the opposite of what it holds;
    // setting it to its present value would be no change.
    const filter::StoredSettings before = fresh.stored();
    switch (row.type) {
      case SettingType::Flag:
        fresh.setFlag(row, !filter::boundValue<bool>(row.member, before));
        break;
      case SettingType::Text:
      case SettingType::CapitalText:
      case SettingType::Path:
        fresh.setText(row, "K1*");
        break;
      case SettingType::Number:
        fresh.setNumber(row, row.maximum);
        break;
      case SettingType::Date:
        fresh.setDate(row, {2001, 2, 3});
        break;
      case SettingType::FieldName:
      case SettingType::FieldPosition:
        fresh.chooseField(row, "GRIDSQUARE", true);
        break;
      case SettingType::Country:
        fresh.chooseCountry("291", true);
        break;
      default:
        // This continues the outer loop, so the use boxes are not checked for a row that was left
        // alone.
        continue;  // options: the window's radio buttons
    }
    for (const Criterion criterion : filter::switchOffOrder()) {
      // For a detail row exactly its own criterion may be ticked; for a row of another role the
      // expected value is false throughout.
      const bool ticks = row.role == Role::Detail && row.criterion == criterion;
      EXPECT_EQ(filter::boundValue<bool>(filter::useRow(criterion).member, fresh.stored()), ticks)
          << "use box of criterion " << static_cast<int>(criterion);
    }
  }
}

TEST_F(SettingsModelTest, PrintFiltersExcludeEachOther) {
  model.setFlag(filter::useRow(Criterion::TrxManagerPrint), true);
  // Two steps follow from this one call: the detail ticks the Logger32 use box, and that in turn
  // unticks the TRX-Manager one ticked just before. The next change runs the same chain in the
  // other direction.
  model.setFlag(filter::rowOf(&FilterSettings::logger32PrintQsl), true);  // ticks its own
  EXPECT_TRUE(use(Criterion::Logger32Print));
  EXPECT_FALSE(use(Criterion::TrxManagerPrint));
  model.setFlag(filter::rowOf(&FilterSettings::trxManagerPrintBlank), true);
  EXPECT_TRUE(use(Criterion::TrxManagerPrint));
  EXPECT_FALSE(use(Criterion::Logger32Print));
  EXPECT_TRUE(model.filter().logger32PrintQsl);  // the details stay
}

TEST_F(SettingsModelTest, AFilterSwitchedOffForgetsItsSelection) {
  for (const Criterion criterion : {Criterion::Band, Criterion::Mode}) {
    model.selectAll(criterion);
    model.setFlag(filter::useRow(criterion), true);
    // The selection is lost on the change from on to off, which is why the filter is switched on
    // first. Switching off a filter that is already off leaves its selection alone.
    model.setFlag(filter::useRow(criterion), false);
    const auto& flags =
        criterion == Criterion::Band ? model.filter().selectedBands : model.filter().selectedModes;
    EXPECT_EQ(std::count(flags.begin(), flags.end(), true), 0);
  }
}

// The zones ticked before the filter is switched off, by zone number, and whether ITU is the
// chosen group afterwards. The two groups exclude each other, so CQ is expected to be the
// opposite.
struct ZonesOffCase {
  const char* name;
  std::vector<int> cq;
  std::vector<int> itu;
  bool ituAfter;
};

// Both groups are cleared zone by zone, CQ first: the last group that changed is chosen.
TEST_F(SettingsModelTest, ZonesFilterOffClearsEveryZone) {
  const ZonesOffCase cases[] = {
      {"ticks in both groups: ITU ends chosen", {2}, {10}, true},
      {"ticks in CQ only: CQ ends chosen", {2}, {}, false},
      {"no ticks: the choice stays", {}, {}, true},
  };
  for (const ZonesOffCase& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsModel fresh(testing::shippedLists());
    for (int zone : c.cq) fresh.setZone(ZoneGroup::Cq, zone, true);
    for (int zone : c.itu) fresh.setZone(ZoneGroup::Itu, zone, true);
    // Must come after the ticks, because a zone that changes also chooses its own group. Starting
    // from ITU makes the second case telling: clearing CQ zone 2 moves the choice to CQ, and with
    // no ITU zone to clear it stays there.
    fresh.chooseZoneGroup(ZoneGroup::Itu);
    fresh.setFlag(filter::useRow(Criterion::Zones), true);
    fresh.setFlag(filter::useRow(Criterion::Zones), false);
    const FilterSettings& settings = fresh.filter();
    EXPECT_TRUE(std::none_of(settings.cqZoneSelected.begin(), settings.cqZoneSelected.end(),
                             [](bool on) { return on; }));
    EXPECT_TRUE(std::none_of(settings.ituZoneSelected.begin(), settings.ituZoneSelected.end(),
                             [](bool on) { return on; }));
    EXPECT_EQ(settings.ituZones, c.ituAfter);
    EXPECT_EQ(settings.cqZones, !c.ituAfter);
  }
}

TEST_F(SettingsModelTest, AZoneThatReallyChangesChoosesItsGroup) {
  const struct {
    const char* name;
    std::vector<int> ticked;  // CQ zones
    bool selectAll;           // else clear all
    bool cqAfter;
  } cases[] = {
      {"select all changing nothing keeps ITU",
       [] {
         std::vector<int> all;
         // With all forty CQ zones ticked, selecting all changes none of them, so the choice must
         // not move.
         for (int zone = 1; zone <= 40; ++zone) all.push_back(zone);
         return all;
       }(),
       true, false},
      {"clear all that clears zone 3 chooses CQ", {3}, false, true},
      {"clear all changing nothing keeps ITU", {}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsModel fresh(testing::shippedLists());
    for (int zone : c.ticked) fresh.setZone(ZoneGroup::Cq, zone, true);
    fresh.chooseZoneGroup(ZoneGroup::Itu);
    // What counts is whether a zone flips, not that the call was made: clearing with zone 3 ticked
    // flips one and chooses CQ, while clearing an empty group flips none and leaves ITU.
    fresh.setAllZones(ZoneGroup::Cq, c.selectAll);
    EXPECT_EQ(fresh.filter().cqZones, c.cqAfter);
    EXPECT_EQ(fresh.filter().ituZones, !c.cqAfter);
  }
}

// The mode dialog's group buttons add to the selection; modes the list lacks are skipped.
TEST_F(SettingsModelTest, ModeGroupsAddTheirModesToTheSelection) {
  const std::vector<std::string>& modes = model.lists().modes;
  const auto selected = [&] {
    std::vector<std::string> names;
    // The flags run parallel to the mode list, so the names come out in list order and can be
    // compared with a literal list.
    for (std::size_t i = 0; i < modes.size(); ++i) {
      if (model.filter().selectedModes[i]) names.push_back(modes[i]);
    }
    return names;
  };
  const auto has = [&](const char* mode) {
    const auto names = selected();
    return std::find(names.begin(), names.end(), mode) != names.end();
  };
  // Starts from an empty selection so that the exact comparison below sees the group's modes and
  // nothing else.
  model.setSelection(Criterion::Mode, {});
  model.addModeGroup(filter::ModeGroup::Cw);
  EXPECT_EQ(selected(), (std::vector<std::string>{"CW", "PCW"}));
  model.addModeGroup(filter::ModeGroup::Phone);
  // CW is expected here although it is no phone mode: it was added by the previous group and must
  // survive this one.
  for (const char* mode : {"CW", "SSB", "USB", "LSB", "AM", "FM", "DIGITALVOICE", "C4FM", "DMR",
                           "DSTAR", "FREEDV", "M17"})
    EXPECT_TRUE(has(mode)) << mode;
  EXPECT_FALSE(has("FT8"));
  // Groups only add, so without this the CW and SSB left from above would fail the checks for
  // absent modes.
  model.clearAll(Criterion::Mode);
  model.addModeGroup(filter::ModeGroup::Digital);
  for (const char* mode : {"FT8", "FT4", "RTTY", "PSK31", "MFSK", "JS8", "Q65"})
    EXPECT_TRUE(has(mode)) << mode;
  for (const char* mode : {"CW", "SSB", "FM", "ATV", "SSTV", "FAX"})
    EXPECT_FALSE(has(mode)) << mode;
  EXPECT_FALSE(use(Criterion::Mode));  // the dialog ticks nothing
}

TEST_F(SettingsModelTest, SwitchingAllOffUnticksEveryUseBoxAndKeepsTheRest) {
  model.selectAll(Criterion::Band);  // the band filter stays off: its selection stays
  model.selectAll(Criterion::Mode);
  for (const Criterion criterion : filter::switchOffOrder())
    model.setFlag(filter::useRow(criterion), true);
  model.setText(filter::rowOf(&FilterSettings::call), "K1ABC");
  // Switching the band filter off clears its selection, so the bands are selected again while it
  // is off. The call below then finds nothing to switch off for bands and keeps them, whereas the
  // mode filter is still on and loses its selection.
  model.setFlag(filter::useRow(Criterion::Band), false);
  model.selectAll(Criterion::Band);

  model.switchAllFiltersOff();

  for (const Criterion criterion : filter::switchOffOrder()) EXPECT_FALSE(use(criterion));
  // Every band is still selected, not just some.
  EXPECT_EQ(selectedBands(), static_cast<long>(model.filter().selectedBands.size()));
  EXPECT_EQ(
      std::count(model.filter().selectedModes.begin(), model.filter().selectedModes.end(), true),
      0);
  EXPECT_EQ(model.filter().call, "K1ABC");
}

TEST_F(SettingsModelTest, TheCountryIsKeptByItsNumberInEitherOrder) {
  const lists::ReferenceLists& lists = model.lists();
  // The second argument tells whether the user made the choice; with false the country is stored
  // without ticking its filter.
  model.chooseCountry("291", false);
  EXPECT_FALSE(use(Criterion::Country));  // shown by the program: no choice of the user's
  const int byNumber = model.filter().shownCountryPosition(lists);
  model.chooseCountryOrder(true);
  const int byName = model.filter().shownCountryPosition(lists);
  // The same country stands at different positions in the two orders, so a stored position would
  // name another country after the switch. The number 291 is what has to stay the same.
  EXPECT_NE(byNumber, byName);
  EXPECT_EQ(lists::countryNumber(lists.countriesByName[static_cast<std::size_t>(byName)]), "291");
  model.chooseCountry("", true);  // typed text that is no entry
  EXPECT_TRUE(use(Criterion::Country));
  EXPECT_EQ(model.filter().shownCountryPosition(lists), -1);
}

TEST_F(SettingsModelTest, BrowseKeepsTheFieldChoicesTheNewSourceHas) {
  const struct {
    const char* name;
    std::vector<std::string> second;
    bool kept;
  } cases[] = {
      {"new file has the fields", {"CALL", "QSL_VIA"}, true},
      {"new file lacks them", {"CALL"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsModel fresh(testing::shippedLists());
    fresh.chooseSource(source(), finding({"CALL", "QSL_VIA"}), nullptr);
    // The three field choices share one type of member pointer, so one loop can look up the table
    // row of each and set it up alike.
    for (const auto member :
         {&FilterSettings::userField, &FilterSettings::uniqueField, &FilterSettings::fileField}) {
      const SettingRow& row = filter::rowOf(member);
      fresh.chooseField(row, "QSL_VIA", false);
      // The use box is ticked separately, because choosing a field with false does not tick it.
      fresh.setFlag(filter::useRow(row.criterion), true);
    }
    // The second analysis finishes as well, so the choices are held against the new names. With
    // CALL alone, QSL_VIA is no longer there: the three choices become empty and their use boxes
    // go off, as a filter on no field would make no sense.
    fresh.chooseSource(source(), finding(c.second), nullptr);
    const std::string expected = c.kept ? "QSL_VIA" : "";
    const FilterSettings& settings = fresh.filter();
    EXPECT_EQ(settings.userField, expected);
    EXPECT_EQ(settings.uniqueField, expected);
    EXPECT_EQ(settings.fileField, expected);
    EXPECT_EQ(settings.useUserFilter, c.kept);
    EXPECT_EQ(settings.useUniqueValueFilter, c.kept);
    EXPECT_EQ(settings.useFileDataFilter, c.kept);
  }
}

TEST_F(SettingsModelTest, AnAnalysisLeavesTheFieldBoxesAsItsOutcomeSays) {
  // Fills the boxes with names that the next analysis must leave in place.
  model.chooseSource(source(), finding({"BAND", "CALL"}), nullptr);
  ASSERT_EQ(model.fieldBoxes().file, (std::vector<std::string>{"BAND", "CALL"}));
  EXPECT_TRUE(model.fieldsEnabled());

  // No header: the user box gets the names gathered, the others keep what they held.
  model.chooseSource(source(), finding({"MODE"}, adif::AnalysisOutcome::HeaderMissing), nullptr);
  EXPECT_EQ(model.fieldBoxes().user, std::vector<std::string>{"MODE"});
  EXPECT_TRUE(model.fieldBoxes().unique.empty());
  EXPECT_EQ(model.fieldBoxes().file, (std::vector<std::string>{"BAND", "CALL"}));
  EXPECT_TRUE(model.sourceShown());

  // Stopped: the source box shows nothing, so no run starts.
  model.chooseSource(source(), finding({}, adif::AnalysisOutcome::Stopped), nullptr);
  EXPECT_FALSE(model.sourceShown());
}

TEST_F(SettingsModelTest, LoadedValuesNeverReactOnEachOther) {
  IniFile ini;
  // These are combinations that setting the controls one by one would undo: both print filters on,
  // ITU chosen while a CQ zone is ticked, and a band selected with its filter off.
  ini.parse(
      "[Logger32-print]\nUse QSL print filter=1\nQSL=1\n"
      "[TRX-Manager-print]\nUse QSL print filter=1\nL=1\n"
      "[Zones]\nCQ Zones=0\nITU Zones=1\nCQ Zone 14=1\n"
      "[Band]\nUse band filter=0\n20M=1\n");
  // Registered before the load so that the notifications sent during it are collected.
  model.listen([this](const Change& change) { changes.push_back(change); });
  model.load(&ini, std::nullopt, {}, cDateFormat(), {2024, 5, 6});
  EXPECT_TRUE(use(Criterion::Logger32Print) && use(Criterion::TrxManagerPrint));
  EXPECT_TRUE(model.filter().ituZones && !model.filter().cqZones);
  // The flags are counted from zero, so zone 14 is at index 13.
  EXPECT_TRUE(model.filter().cqZoneSelected[13]);
  EXPECT_EQ(selectedBands(), 1);
  ASSERT_FALSE(changes.empty());
  // The last notification covers everything, so a listener that refreshes on it sees the complete
  // settings.
  EXPECT_EQ(changes.back().topic, Topic::Everything);
}

TEST_F(SettingsModelTest, ALoadInterruptedDuringTheAnalysisReadsNothingMore) {
  IniFile ini;
  ini.parse("[General]\nFile Name=" + source() + "\nCall=DL1ABC\n");
  // The final argument is asked whether to break off. The analysis itself still reports Finished,
  // but the values are not applied and the call sign in the file is not taken over.
  const SettingsModel::Loaded loaded = model.load(&ini, std::nullopt, finding({"CALL"}),
                                                  cDateFormat(), {2024, 5, 6}, [] { return true; });
  EXPECT_EQ(loaded.analysis, adif::AnalysisOutcome::Finished);
  EXPECT_FALSE(loaded.applied);
  EXPECT_EQ(model.filter().call, "");
}

// Closing writes the settings file only once it was read whole: not before, not when it could
// not be read (what it holds would be lost), not after a load a close interrupted.
TEST_F(SettingsModelTest, ClosingWritesTheSettingsFileOnlyOnceItWasReadWhole) {
  EXPECT_FALSE(model.savesSettingsFile());

  // Stands for a file that exists but cannot be opened, which differs from one that is not there.
  IniFile::Load unreadable;
  unreadable.found = true;
  unreadable.error = "Permission denied";
  model.settingsFileRead(unreadable);
  EXPECT_FALSE(model.savesSettingsFile());

  IniFile::Load read;
  read.found = true;
  read.file.parse("[General]\nFile Name=" + source() + "\n");
  model.settingsFileRead(read);
  EXPECT_TRUE(model.savesSettingsFile());
  model.load(&read.file, std::nullopt, finding({"CALL"}), cDateFormat(), {2024, 5, 6},
             [] { return false; });
  EXPECT_TRUE(model.savesSettingsFile());
  // The same file and analysis as before, with the interruption as the sole difference. It takes
  // back the permission already given, since the model now lacks values that the file holds.
  model.load(&read.file, std::nullopt, finding({"CALL"}), cDateFormat(), {2024, 5, 6},
             [] { return true; });
  EXPECT_FALSE(model.savesSettingsFile());
}

// Field choices made without the source's field names would be no choices: after an analysis
// that did not finish, closing leaves those that logsieve.ini holds; every other key is saved.
TEST_F(SettingsModelTest, FieldChoicesStayAsStoredUnlessTheAnalysisFinished) {
  using adif::AnalysisOutcome;
  const struct {
    const char* name;
    AnalysisOutcome outcome;
    bool logThere;
    bool kept;
  } cases[] = {
      {"analysis stopped", AnalysisOutcome::Stopped, true, true},
      {"no header", AnalysisOutcome::HeaderMissing, true, true},
      {"log not readable", AnalysisOutcome::Failed, true, true},
      {"saved log missing", AnalysisOutcome::NoFile, false, true},
      {"analysis finished", AnalysisOutcome::Finished, true, false},
  };
  // The first keys have no section line because this text is appended right after the [General]
  // keys; moving it elsewhere in the file would put them in another section.
  const std::string fields =
      "User field=QSL_VIA\nUnique field=MODE\nFile field=1\nFile field name=MODE\n"
      "[ADIF Fields]\nUse fields filter=1\nField 0=CALL\nField 1=QSL_VIA\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A path is formed without creating the file, so the saved log really is missing.
    const std::string log = c.logThere ? source() : dir.file("gone.adi");
    IniFile ini;
    ini.parse("[General]\nFile Name=" + log + "\nCall=K1AB\n" + fields);
    SettingsModel fresh(testing::shippedLists());
    fresh.load(&ini, std::nullopt, finding({"CALL", "MODE", "QSL_VIA"}, c.outcome), cDateFormat(),
               {2024, 5, 6});
    // From here on the user changes two field choices and one ordinary text, so the write below
    // has both kinds to decide on.
    fresh.chooseField(filter::rowOf(&FilterSettings::userField), "CALL", true);
    fresh.setExtractFields({"MODE"});
    fresh.setText(filter::rowOf(&FilterSettings::call), "DL1ABC");

    // Written over the ini that was loaded, so a key the writer leaves out keeps its old value.
    // That is how the stored field choices survive.
    writeSettings(ini, fresh.stored(), fresh.context(cDateFormat(), {2024, 5, 6}));
    EXPECT_EQ(ini.readString("General", "Call", ""), "DL1ABC");
    EXPECT_EQ(ini.readString("General", "User field", ""), c.kept ? "QSL_VIA" : "CALL");
    EXPECT_EQ(ini.readString("ADIF Fields", "Field 0", ""), c.kept ? "CALL" : "MODE");
    // The new extract list holds one name. When it is saved, the old second key has to go, or CALL
    // replaced by MODE would still be followed by QSL_VIA.
    EXPECT_EQ(ini.hasKey("ADIF Fields", "Field 1"), c.kept);
    if (c.kept) {
      EXPECT_EQ(ini.readString("General", "Unique field", ""), "MODE");
      EXPECT_EQ(ini.readString("General", "File field", ""), "1");
      EXPECT_EQ(ini.readString("General", "File field name", ""), "MODE");
      EXPECT_EQ(ini.readString("ADIF Fields", "Use fields filter", ""), "1");
    }
  }
}

TEST_F(SettingsModelTest, RecentLogsAreTheEightOpenedLastNewestFirst) {
  std::vector<std::string> logs;
  for (int n = 0; n < 10; ++n)
    logs.push_back(dir.write("log" + std::to_string(n) + ".adi", "<EOH>\n"));
  for (const std::string& log : logs) model.chooseSource(log, finding({"CALL"}), nullptr);
  model.chooseSource(logs[5], finding({"CALL"}), nullptr);  // again: to the front, once
  // Takes positions in logs, newest first, and compares the whole list, so order, length and
  // duplicates are all checked.
  const auto expect = [&](std::initializer_list<int> numbers) {
    std::vector<std::string> expected;
    for (const int n : numbers) expected.push_back(logs[static_cast<std::size_t>(n)]);
    EXPECT_EQ(model.recentLogs(), expected);
  };
  // Opening 0 to 9 leaves 9 down to 2, as eight are kept. Opening 5 again moves it to the front
  // and does not push out 2.
  expect({5, 9, 8, 7, 6, 4, 3, 2});

  // What is no log is not offered again; a log whose analysis was stopped is.
  model.chooseSource(logs[0], finding({}, adif::AnalysisOutcome::HeaderMissing), nullptr);
  model.chooseSource(logs[1], finding({}, adif::AnalysisOutcome::Failed), nullptr);
  model.chooseSource(logs[2], finding({}, adif::AnalysisOutcome::Stopped), nullptr);
  // Logs 0 and 1 do not enter the list, and log 2 moves from the end to the front.
  expect({2, 5, 9, 8, 7, 6, 4, 3});

  std::filesystem::remove(logs[9]);
  std::filesystem::remove(logs[3]);
  // Deleting the files does not change the list by itself; this call drops 9 and 3 and keeps the
  // order of the rest.
  model.dropMissingRecentLogs();
  expect({2, 5, 8, 7, 6, 4});

  // At start the saved source is the newest, before those the file lists.
  IniFile ini;
  // Log 4 is both the saved source and the second recent entry, so it must come first and appear
  // once.
  ini.parse("[General]\nFile Name=" + logs[4] + "\n[Recent logs]\nFile1=" + logs[6] +
            "\nFile2=" + logs[4] + "\n");
  SettingsModel started(testing::shippedLists());
  started.load(&ini, std::nullopt, finding({"CALL"}), cDateFormat(), {2024, 5, 6});
  EXPECT_EQ(started.recentLogs(), (std::vector<std::string>{logs[4], logs[6]}));
}

}  // namespace
}  // namespace logsieve::settings
