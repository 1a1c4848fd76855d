// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "settings/settings_path.h"
#include "support/shipped_lists.h"
#include "support/test_files.h"

namespace logsieve::settings {
namespace {

using filter::CalendarDate;
using filter::FilterSettings;
using stats::StatisticsOptions;

constexpr CalendarDate kToday{2024, 5, 6};

const DateFormat& cDateFormat() {
  static const DateFormat format("%m/%d/%y");
  return format;
}

adif::SourceInventory analysedSource() {
  adif::SourceInventory inventory;
  inventory.fieldNames = {"BAND", "CALL", "COMMENT", "MODE", "QSO_DATE"};
  inventory.headerFound = true;
  return inventory;
}

FilterSettings startSettings(const lists::ReferenceLists& lists) {
  FilterSettings settings;
  settings.resizeSelections(lists);
  settings.dateFrom = kToday;
  settings.dateTo = kToday;
  return settings;
}

// Calls `check(name, equal)` for every field the settings file stores.
template <typename Check>
void compareStoredFields(const FilterSettings& a, const FilterSettings& b, Check check) {
#define LOGSIEVE_FIELD(f) check(#f, a.f == b.f)
  LOGSIEVE_FIELD(fileName);
  LOGSIEVE_FIELD(displayErrors);
  LOGSIEVE_FIELD(useDateFilter);
  LOGSIEVE_FIELD(dateFrom);
  LOGSIEVE_FIELD(dateTo);
  LOGSIEVE_FIELD(useBandFilter);
  LOGSIEVE_FIELD(selectedBands);
  LOGSIEVE_FIELD(useModeFilter);
  LOGSIEVE_FIELD(selectedModes);
  LOGSIEVE_FIELD(useZonesFilter);
  LOGSIEVE_FIELD(cqZones);
  LOGSIEVE_FIELD(ituZones);
  LOGSIEVE_FIELD(cqZoneSelected);
  LOGSIEVE_FIELD(ituZoneSelected);
  LOGSIEVE_FIELD(useQslFilter);
  LOGSIEVE_FIELD(qslSent);
  LOGSIEVE_FIELD(qslNoSent);
  LOGSIEVE_FIELD(qslReceived);
  LOGSIEVE_FIELD(qslNoQsl);
  LOGSIEVE_FIELD(useLotwFilter);
  LOGSIEVE_FIELD(lotwSent);
  LOGSIEVE_FIELD(lotwNoSent);
  LOGSIEVE_FIELD(lotwReceived);
  LOGSIEVE_FIELD(lotwNoLotw);
  LOGSIEVE_FIELD(useEqslFilter);
  LOGSIEVE_FIELD(eqslSent);
  LOGSIEVE_FIELD(eqslNoSent);
  LOGSIEVE_FIELD(eqslReceived);
  LOGSIEVE_FIELD(eqslNoEqsl);
  LOGSIEVE_FIELD(useLogger32PrintFilter);
  LOGSIEVE_FIELD(logger32PrintQsl);
  LOGSIEVE_FIELD(logger32PrintLotw);
  LOGSIEVE_FIELD(logger32PrintEqsl);
  LOGSIEVE_FIELD(useTrxManagerPrintFilter);
  LOGSIEVE_FIELD(trxManagerPrintL);
  LOGSIEVE_FIELD(trxManagerPrintA);
  LOGSIEVE_FIELD(trxManagerPrintN);
  LOGSIEVE_FIELD(trxManagerPrintBlank);
  LOGSIEVE_FIELD(useContinentFilter);
  LOGSIEVE_FIELD(continentAF);
  LOGSIEVE_FIELD(continentAN);
  LOGSIEVE_FIELD(continentAS);
  LOGSIEVE_FIELD(continentEU);
  LOGSIEVE_FIELD(continentNA);
  LOGSIEVE_FIELD(continentOC);
  LOGSIEVE_FIELD(continentSA);
  LOGSIEVE_FIELD(useCountryFilter);
  LOGSIEVE_FIELD(country);
  LOGSIEVE_FIELD(adifOrder);
  LOGSIEVE_FIELD(alphabeticalOrder);
  LOGSIEVE_FIELD(useCallFilter);
  LOGSIEVE_FIELD(call);
  LOGSIEVE_FIELD(useQsoNumbersFilter);
  LOGSIEVE_FIELD(qsoNumbers);
  LOGSIEVE_FIELD(useQslManagerFilter);
  LOGSIEVE_FIELD(qslManager);
  LOGSIEVE_FIELD(useOperatorFilter);
  LOGSIEVE_FIELD(operatorName);
  LOGSIEVE_FIELD(useCommentFilter);
  LOGSIEVE_FIELD(comment);
  LOGSIEVE_FIELD(useUserFilter);
  LOGSIEVE_FIELD(userField);
  LOGSIEVE_FIELD(content);
  LOGSIEVE_FIELD(useUniqueValueFilter);
  LOGSIEVE_FIELD(uniqueField);
  LOGSIEVE_FIELD(useFileDataFilter);
  LOGSIEVE_FIELD(fileField);
  LOGSIEVE_FIELD(fileWithData);
  LOGSIEVE_FIELD(saveAsText);
  LOGSIEVE_FIELD(saveAsCsv);
  LOGSIEVE_FIELD(csvSeparator);
  LOGSIEVE_FIELD(displayResults);
  LOGSIEVE_FIELD(useFieldsFilter);
  LOGSIEVE_FIELD(extractFields);
#undef LOGSIEVE_FIELD
}

template <typename Check>
void compareStoredOptions(const StatisticsOptions& a, const StatisticsOptions& b, Check check) {
  check("userBand", a.userBand == b.userBand);
  check("userMode", a.userMode == b.userMode);
  check("allDigitalAsOne", a.allDigitalAsOne == b.allDigitalAsOne);
  check("digitalModes", a.digitalModes == b.digitalModes);
}

// Every stored value away from its start value, within what the lists and the source allow.
FilterSettings changedSettings(const lists::ReferenceLists& lists) {
  FilterSettings s = startSettings(lists);
  s.fileName = "/home/op/logs/my log.adi";
  s.displayErrors = false;
  s.useDateFilter = true;
  s.dateFrom = {2021, 3, 4};
  s.dateTo = {2022, 11, 30};
  s.useBandFilter = true;
  s.selectedBands[1] = s.selectedBands[5] = true;
  s.useModeFilter = true;
  s.selectedModes.front() = s.selectedModes.back() = true;
  s.useZonesFilter = true;
  s.cqZones = false;
  s.ituZones = true;
  s.cqZoneSelected[13] = true;
  s.ituZoneSelected[4] = s.ituZoneSelected[89] = true;
  for (bool* flag : {&s.useQslFilter,
                     &s.qslSent,
                     &s.qslNoSent,
                     &s.qslReceived,
                     &s.qslNoQsl,
                     &s.useLotwFilter,
                     &s.lotwSent,
                     &s.lotwNoSent,
                     &s.lotwReceived,
                     &s.lotwNoLotw,
                     &s.useEqslFilter,
                     &s.eqslSent,
                     &s.eqslNoSent,
                     &s.eqslReceived,
                     &s.eqslNoEqsl,
                     &s.useLogger32PrintFilter,
                     &s.logger32PrintQsl,
                     &s.logger32PrintLotw,
                     &s.logger32PrintEqsl,
                     &s.useTrxManagerPrintFilter,
                     &s.trxManagerPrintL,
                     &s.trxManagerPrintA,
                     &s.trxManagerPrintN,
                     &s.trxManagerPrintBlank,
                     &s.useContinentFilter,
                     &s.continentAF,
                     &s.continentAN,
                     &s.continentAS,
                     &s.continentEU,
                     &s.continentNA,
                     &s.continentOC,
                     &s.continentSA,
                     &s.useCountryFilter,
                     &s.useCallFilter,
                     &s.useQsoNumbersFilter,
                     &s.useQslManagerFilter,
                     &s.useOperatorFilter,
                     &s.useCommentFilter,
                     &s.useUserFilter,
                     &s.useUniqueValueFilter,
                     &s.useFileDataFilter,
                     &s.saveAsText,
                     &s.saveAsCsv,
                     &s.displayResults,
                     &s.useFieldsFilter}) {
    *flag = true;
  }
  s.qslLotwOr = true;
  s.country = 5;
  s.adifOrder = false;
  s.alphabeticalOrder = true;
  s.call = "DL1ABC/P";
  s.qsoNumbers = 7;
  s.qslManager = "W1*";
  s.operatorName = "K1XX";
  s.comment = "Nice *QSO";
  s.userField = "COMMENT";
  s.content = "abc*";
  s.uniqueField = "CALL";
  s.fileField = "MODE";
  s.fileWithData = "/home/op/calls.txt";
  s.csvSeparator = ',';
  s.extractFields = {"QSO_DATE", "CALL", "BAND"};
  return s;
}

StatisticsOptions changedOptions(const lists::ReferenceLists& lists) {
  const StatisticsOptions start = stats::startStatisticsOptions(lists);
  StatisticsOptions options = start;
  for (const std::string& band : stats::userBandChoices(lists)) {
    if (band != start.userBand) options.userBand = band;
  }
  for (const std::string& mode : stats::userModeChoices(lists)) {
    if (mode != start.userMode) options.userMode = mode;
  }
  options.allDigitalAsOne = true;
  options.digitalModes.assign(lists.modes.size(), false);
  options.digitalModes[2] = true;
  return options;
}

struct Model {
  explicit Model(const lists::ReferenceLists& lists)
      : settings(startSettings(lists)), options(stats::startStatisticsOptions(lists)) {}
  FilterSettings settings;
  StatisticsOptions options;
};

// Loads as the first activation does: "File Name", the analysis with "ADIF Fields", the rest.
Model loadedModel(const std::string& path, const adif::SourceInventory& inventory) {
  const lists::ReferenceLists& lists = testing::shippedLists();
  Model model(lists);
  const SettingsContext context{lists, inventory, cDateFormat(), kToday};
  const auto error = loadSettings(path, model.settings, model.options, context, [&] {
    restoreFieldSelection(IniFile::load(path).file, inventory, model.settings);
  });
  EXPECT_EQ(error, std::nullopt);
  return model;
}

TEST(SettingsFile, EveryStoredValueSurvivesSaveAndLoad) {
  const lists::ReferenceLists& lists = testing::shippedLists();
  const adif::SourceInventory inventory = analysedSource();
  const FilterSettings saved = changedSettings(lists);
  const StatisticsOptions savedOptions = changedOptions(lists);
  const Model start(lists);
  compareStoredFields(saved, start.settings, [](const char* name, bool equal) {
    EXPECT_FALSE(equal) << name << " unchanged";
  });
  compareStoredOptions(savedOptions, start.options, [](const char* name, bool equal) {
    EXPECT_FALSE(equal) << name << " unchanged";
  });

  const testing::TempDir dir;
  const SettingsContext context{lists, inventory, cDateFormat(), kToday};
  ASSERT_EQ(saveSettings(dir.file("logsieve.ini"), saved, savedOptions, context), std::nullopt);
  const Model loaded = loadedModel(dir.file("logsieve.ini"), inventory);

  compareStoredFields(loaded.settings, saved,
                      [](const char* name, bool equal) { EXPECT_TRUE(equal) << name; });
  compareStoredOptions(loaded.options, savedOptions,
                       [](const char* name, bool equal) { EXPECT_TRUE(equal) << name; });
  EXPECT_FALSE(loaded.settings.qslLotwOr);
}

TEST(SettingsFile, FileWrittenByTheProgramIsByteIdenticalAfterLoadAndSave) {
  const lists::ReferenceLists& lists = testing::shippedLists();
  const adif::SourceInventory inventory = analysedSource();
  const SettingsContext context{lists, inventory, cDateFormat(), kToday};
  const Model start(lists);
  const struct {
    const char* label;
    FilterSettings settings;
    StatisticsOptions options;
  } cases[] = {{"start values, dates of today", start.settings, start.options},
               {"every value changed", changedSettings(lists), changedOptions(lists)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const testing::TempDir dir;
    const std::string path = dir.file("logsieve.ini");
    ASSERT_EQ(saveSettings(path, c.settings, c.options, context), std::nullopt);
    const std::string first = testing::readFile(path);
    const Model loaded = loadedModel(path, inventory);
    ASSERT_EQ(saveSettings(path, loaded.settings, loaded.options, context), std::nullopt);
    EXPECT_EQ(testing::readFile(path), first);
  }
}

TEST(SettingsFile, WritesEveryKeyInTheOrderOfTheSections) {
  lists::ReferenceLists lists;
  lists.bands = {"20M", "23CM", "40M"};
  lists.modes = {"CW", "PKT", "SSB"};
  lists.countriesByNumber = lists.countriesByName = {"", "", "1     CANADA"};
  adif::SourceInventory inventory;
  inventory.fieldNames = {"CALL"};
  inventory.headerFound = true;
  FilterSettings settings = startSettings(lists);
  settings.dateTo = {2023, 1, 2};
  const StatisticsOptions options = stats::startStatisticsOptions(lists);

  std::string zones = "[Zones]\nUse Zones filter=0\nCQ Zones=1\n";
  for (int zone = 1; zone <= 40; ++zone) zones += "CQ Zone " + std::to_string(zone) + "=0\n";
  zones += "ITU Zones=0\n";
  for (int zone = 1; zone <= 90; ++zone) zones += "ITU Zone " + std::to_string(zone) + "=0\n";
  const std::string expected =
      "[General]\nFile Name=\nDisplay errors=1\n"
      "Use Country filter=0\nCountry=-1\nAlphabetical Order=0\nADIF Order=1\n"
      "Use Call filter=0\nCall=\nUse QSO numbers filter=0\nQSO numbers=1\n"
      "Use Comment filter=0\nComment=\nUse QSL-Manager filter=0\nQSL-Manager=\n"
      "Use Operator filter=0\nOperator=\nUse User filter=0\nContent=\nUser field=\n"
      "Use unique value filter=0\nUnique field=\nUse file data filter=0\nFile field=-1\n"
      "File field name=\nFile with data=\nSave as text=0\nDisplay results=0\nSave as CSV=0\nCSV "
      "separator=0\n"
      "[Date]\nUse date filter=0\nDate to=01/02/23\n"
      "[Band]\nUse band filter=0\n20M=0\n23CM=0\n40M=0\n"
      "[Mode]\nUse mode filter=0\nCW=0\nPKT=0\nSSB=0\n" +
      zones +
      "[QSL]\nUse QSL filter=0\nSent=0\nNo Sent=0\nReceived=0\nNo QSL=0\n"
      "[LoTW]\nUse LoTW filter=0\nSent=0\nNo Sent=0\nReceived=0\nNo LoTW=0\n"
      "[eQSL]\nUse eQSL filter=0\nSent=0\nNo Sent=0\nReceived=0\nNo eQSL=0\n"
      "[Logger32-print]\nUse QSL print filter=0\nQSL=0\nLoTW=0\neQSL=0\n"
      "[TRX-Manager-print]\nUse QSL print filter=0\nL=0\nA=0\nN=0\nBlank=0\n"
      "[Continents]\nUse Continent filter=0\nAF=0\nAN=0\nAS=0\nEU=0\nNA=0\nOC=0\nSA=0\n"
      "[Statistics]\nUser Band=0\nUser Mode=0\n"
      "[Digital modes]\nAll digital as one=0\nCW=0\nPKT=1\nSSB=0\n"
      "[ADIF Fields]\nUse fields filter=0\n";

  IniFile ini;
  writeSettings(ini, settings, options, {lists, inventory, cDateFormat(), kToday});
  EXPECT_EQ(ini.text(), expected);
}

TEST(SettingsFile, DatesOfTheDayOfSavingAreNotStored) {
  const lists::ReferenceLists& lists = testing::shippedLists();
  const adif::SourceInventory inventory = analysedSource();
  IniFile ini;
  ini.parse("[Date]\nUse date filter=1\nDate from=01/02/23\nDate to=01/03/23\nNote=kept\n");
  FilterSettings settings = startSettings(lists);
  settings.dateFrom = {2023, 1, 2};
  settings.dateTo = kToday;
  writeSettings(ini, settings, stats::startStatisticsOptions(lists),
                {lists, inventory, cDateFormat(), kToday});
  EXPECT_TRUE(ini.hasKey("Date", "Date from"));
  EXPECT_FALSE(ini.hasKey("Date", "Date to"));
  EXPECT_EQ(ini.readString("Date", "Note", ""), "kept");

  // A later start shows its own day.
  FilterSettings later = startSettings(lists);
  StatisticsOptions options = stats::startStatisticsOptions(lists);
  const CalendarDate nextDay{2024, 5, 7};
  applySettings(ini, later, options, {lists, inventory, cDateFormat(), nextDay});
  EXPECT_EQ(later.dateFrom, (CalendarDate{2023, 1, 2}));
  EXPECT_EQ(later.dateTo, nextDay);
}

struct LoadCase {
  const char* label;
  const char* file;
  std::function<void(Model&)> check;
  std::function<void(Model&)> before = {};
};

TEST(SettingsFile, LoadingAppliesTheDefaultsAndRulesOfEachKey) {
  const lists::ReferenceLists& lists = testing::shippedLists();
  const adif::SourceInventory inventory = analysedSource();
  const int band20 = lists::indexOfName(lists.bands, "20M");
  const int band40 = lists::indexOfName(lists.bands, "40M");
  ASSERT_GE(band20, 0);
  ASSERT_GE(band40, 0);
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
         EXPECT_TRUE(m.settings.displayErrors);
         EXPECT_FALSE(m.settings.saveAsText);
       }},
      {"a band key in small letters selects the band; a missing one leaves it", "[Band]\n20m=1\n",
       [&](Model& m) {
         EXPECT_TRUE(m.settings.selectedBands[static_cast<std::size_t>(band20)]);
         EXPECT_TRUE(m.settings.selectedBands[static_cast<std::size_t>(band40)]);
         EXPECT_EQ(
             std::count(m.settings.selectedBands.begin(), m.settings.selectedBands.end(), true), 2);
       },
       [&](Model& m) { m.settings.selectedBands[static_cast<std::size_t>(band40)] = true; }},
      {"a missing mode key clears the mode", "[Mode]\nUse mode filter=1\n",
       [](Model& m) {
         EXPECT_TRUE(m.settings.useModeFilter);
         EXPECT_EQ(
             std::count(m.settings.selectedModes.begin(), m.settings.selectedModes.end(), true), 0);
       },
       [](Model& m) { m.settings.selectedModes[0] = true; }},
      {"a file without the keys gives no zone group, digital mode, user band or mode",
       "[General]\nCall=DL1ABC\n",
       [](Model& m) {
         EXPECT_FALSE(m.settings.cqZones);
         EXPECT_FALSE(m.settings.ituZones);
         EXPECT_EQ(std::count(m.options.digitalModes.begin(), m.options.digitalModes.end(), true),
                   0);
         EXPECT_EQ(m.options.userBand, "");
         EXPECT_EQ(m.options.userMode, "");
         EXPECT_TRUE(m.settings.adifOrder);
         EXPECT_EQ(m.settings.country, -1);
       }},
      {"both orders stored as 1 end in number order",
       "[General]\nAlphabetical Order=1\nADIF Order=1\n",
       [&](Model& m) {
         EXPECT_TRUE(m.settings.adifOrder);
         EXPECT_FALSE(m.settings.alphabeticalOrder);
         EXPECT_EQ(&m.settings.shownCountries(lists), &lists.countriesByNumber);
       }},
      {"both orders stored as 0 choose neither and keep number order",
       "[General]\nAlphabetical Order=0\nADIF Order=0\nCountry=5\n",
       [&](Model& m) {
         EXPECT_FALSE(m.settings.adifOrder);
         EXPECT_FALSE(m.settings.alphabeticalOrder);
         EXPECT_EQ(&m.settings.shownCountries(lists), &lists.countriesByNumber);
         EXPECT_EQ(m.settings.country, 5);
       }},
      {"the country position counts in the alphabetical order",
       "[General]\nCountry=5\nAlphabetical Order=1\nADIF Order=0\nUse Country filter=1\n",
       [&](Model& m) {
         EXPECT_TRUE(m.settings.useCountryFilter);
         EXPECT_EQ(m.settings.shownCountries(lists)[static_cast<std::size_t>(m.settings.country)],
                   lists.countriesByName[5]);
       }},
      {"a position outside a list chooses nothing",
       "[General]\nCountry=100000\nFile field=5\n[Statistics]\nUser Band=999\nUser Mode=-7\n",
       [](Model& m) {
         EXPECT_EQ(m.settings.country, -1);
         EXPECT_EQ(m.settings.fileField, "");
         EXPECT_EQ(m.options.userBand, "");
         EXPECT_EQ(m.options.userMode, "");
       }},
      {"positions and names choose the lists' own entries",
       "[General]\nFile field=3\nUser field=comment\nUnique field=GRIDSQUARE\n"
       "[Statistics]\nUser Band=0\nUser Mode=1\n",
       [&](Model& m) {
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
         m.settings.dateFrom = m.settings.dateTo = {2001, 1, 1};
       }},
      {"keys without a schema default keep the current value", "[General]\nCall=X\n",
       [](Model& m) {
         EXPECT_TRUE(m.settings.useFileDataFilter);
         EXPECT_EQ(m.settings.fileWithData, "/data/calls.txt");
       },
       [](Model& m) {
         m.settings.useFileDataFilter = true;
         m.settings.fileWithData = "/data/calls.txt";
       }},
      {"the separator key chooses comma or semicolon", "[General]\nCSV separator=1\n",
       [](Model& m) { EXPECT_EQ(m.settings.csvSeparator, ','); }},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.label);
    Model model(lists);
    if (c.before) c.before(model);
    IniFile ini;
    ini.parse(c.file);
    applySettings(ini, model.settings, model.options, {lists, inventory, cDateFormat(), kToday});
    c.check(model);
  }
}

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
  const adif::SourceInventory inventory = analysedSource();
  const testing::TempDir dir;
  const std::string path = dir.write("logsieve.ini",
                                     "[General]\nFile Name=/logs/x.adi\n"
                                     "[ADIF Fields]\nUse fields filter=1\nField 0=CALL\nField "
                                     "1=GRIDSQUARE\nField 2=BAND\nField 4=MODE\n");
  const Model loaded = loadedModel(path, inventory);
  ASSERT_EQ(saveSettings(path, loaded.settings, loaded.options,
                         {lists, inventory, cDateFormat(), kToday}),
            std::nullopt);
  const std::string text = testing::readFile(path);
  EXPECT_NE(text.find("[ADIF Fields]\nUse fields filter=1\nField 0=CALL\nField 1=BAND\n"),
            std::string::npos);
  EXPECT_EQ(text.find("Field 2"), std::string::npos);
  EXPECT_EQ(text.find("=MODE"), std::string::npos);
}

TEST(SettingsFile, LoadingReadsTheSourceFirstAndNothingWithoutAFile) {
  const lists::ReferenceLists& lists = testing::shippedLists();
  const testing::TempDir dir;
  const struct {
    const char* label;
    std::optional<std::string> file;  // nothing: no file at all
    int analyses;
    std::string userField;
    bool cqZones;
  } cases[] = {
      {"no file", std::nullopt, 0, "", true},
      {"a source to analyse", "[General]\nFile Name=/logs/x.adi\nUser field=call\n", 1, "CALL",
       false},
      {"no source", "[General]\nFile Name=\nUser field=call\n", 0, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir.file("logsieve.ini");
    std::filesystem::remove(path);
    if (c.file) dir.write("logsieve.ini", *c.file);
    adif::SourceInventory inventory;
    Model model(lists);
    int analyses = 0;
    const auto error = loadSettings(path, model.settings, model.options,
                                    {lists, inventory, cDateFormat(), kToday}, [&] {
                                      ++analyses;
                                      EXPECT_EQ(model.settings.fileName, "/logs/x.adi");
                                      inventory.fieldNames = {"CALL"};
                                      inventory.headerFound = true;
                                    });
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(analyses, c.analyses);
    EXPECT_EQ(model.settings.userField, c.userField);
    EXPECT_EQ(model.settings.cqZones, c.cqZones);
  }
}

TEST(SettingsFile, SaveFailureNamesTheSettingsFileAndReplacesNothing) {
  const lists::ReferenceLists& lists = testing::shippedLists();
  const adif::SourceInventory inventory = analysedSource();
  const Model model(lists);
  const SettingsContext context{lists, inventory, cDateFormat(), kToday};
  const testing::TempDir dir;

  // The folder cannot be made: a file stands in its place.
  const std::string blocked = dir.write("blocked", "not a folder") + "/logsieve.ini";
  EXPECT_EQ(saveSettings(blocked, model.settings, model.options, context),
            "Unable to write to " + blocked);
  EXPECT_EQ(testing::readFile(dir.file("blocked")), "not a folder");

  // Something that cannot be read as a file stands at the path.
  std::filesystem::create_directory(dir.file("logsieve.ini"));
  EXPECT_EQ(saveSettings(dir.file("logsieve.ini"), model.settings, model.options, context),
            "Unable to write to " + dir.file("logsieve.ini"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("logsieve.ini")));

  // A missing configuration folder is made.
  const std::string fresh = dir.file("config/logsieve/logsieve.ini");
  EXPECT_EQ(saveSettings(fresh, model.settings, model.options, context), std::nullopt);
  EXPECT_TRUE(testing::pathExists(fresh));
}

TEST(SettingsPath, BesideTheExecutableElseInTheConfigurationFolder) {
  const testing::TempDir dir;
  const std::string missing = dir.file("no-such-folder");
  const struct {
    const char* label;
    std::string executableFolder;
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
  const PathEnvironment environment{"", "/home/op"};
  const std::string config = "/home/op/.config/logsieve/logsieve.ini";
  // As root these folders are writable; the tests may run as root.
  for (const std::string folder : {"/usr/bin", "/usr/local/bin/", "/usr", "/bin", "/sbin"}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(settingsFilePath(folder, environment), config);
  }
  // The folder the build installs the programs in, wherever that is.
  EXPECT_EQ(settingsFilePath(dir.path(), environment, dir.path() + "/"), config);
}

}  // namespace
}  // namespace logsieve::settings
