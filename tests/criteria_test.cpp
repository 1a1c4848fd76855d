// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/criteria.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/shipped_lists.h"
#include "support/test_files.h"

namespace logsieve::filter {
namespace {

// Tests the filter criteria one record at a time, without a whole run around them. The fixture
// holds the settings, lists, inventory, external values and cache; evaluate packs them into a
// context, calls evaluateCriteria and keeps the reported problems. A test changes settings,
// evaluates a record, then looks at the verdict, the flags and the messages; a flag stays true
// while its filter is off. The last tests call loadExternalValues and passesUniqueValue directly.
// This text closes the messages about an invalid BAND, FREQ or MODE.
constexpr const char* kHfOnly = "\nConversion from FREQ to BAND is make for HF bands only.";

// State shared by the criteria tests, built anew for each test, so a setting made in one cannot
// reach another. Within a test everything stays, the cache included, and later cases see what
// earlier ones left unless settings is replaced.
class CriteriaTest : public ::testing::Test {
 protected:
  // The selections must be sized to the lists before selectBand or selectMode index them.
  CriteriaTest() { settings.resizeSelections(lists); }

  using Result = CriteriaAnswer;

  // The answer; its problems are kept in `problems` too.
  Result evaluate(const std::string& text, bool untilFailed = false) {
    const adif::Record record(text);
    // A new context for each call hands over the settings as they are now, while the cache is
    // passed by address and lives on between records.
    const CriteriaContext context{settings, lists, inventory, externalValues, &cache, untilFailed};
    Result answer = evaluateCriteria(record, context);
    problems = answer.problems;
    return answer;
  }

  // at() throws when the index lies outside the selections, rather than writing past their end.
  void selectBand(const char* name) {
    settings.selectedBands.at(static_cast<std::size_t>(lists::indexOfName(lists.bands, name))) =
        true;
  }
  void selectMode(const char* name) {
    settings.selectedModes.at(static_cast<std::size_t>(lists::indexOfName(lists.modes, name))) =
        true;
  }
  // Chooses the country whose DXCC number is `number`; the list has it.
  void chooseCountry(std::string_view number) {
    settings.countryNumber = number;
    // A number that the list does not have would leave no country shown, and the checks after it
    // would test something else.
    ASSERT_GE(settings.shownCountryPosition(lists), 0);
  }

  // Must stay above cache: members are initialised in the order of their declaration, and cache is
  // built from lists.
  const lists::ReferenceLists& lists = testing::shippedLists();
  FilterSettings settings;
  adif::SourceInventory inventory;
  lists::NameSet externalValues;
  std::vector<DataProblem> problems;  // of the last evaluation
  CriteriaCache cache{lists};         // as a run holds it, across the records it tests
};

TEST_F(CriteriaTest, DateRangeChangedBetweenRecordsAppliesFromTheNextRecord) {
  settings.useDateFilter = true;
  // One day serves as both ends. The cache stays the same for all three evaluations, so a range
  // kept from the first would show up as a wrong answer in the next.
  settings.dateFrom = settings.dateTo = {2023, 6, 1};
  const std::string record = " <QSO_DATE:8>20230601 <CALL:4>DL1A <EOR>";
  EXPECT_TRUE(evaluate(record).flags.date);
  settings.dateFrom = settings.dateTo = {2023, 6, 2};
  EXPECT_FALSE(evaluate(record).flags.date);
  // Only the lower end moves, to 31 May; with 2 June still the upper end, 1 June is inside again.
  settings.dateFrom = {2023, 5, 31};
  EXPECT_TRUE(evaluate(record).flags.date);
}

// --- call and QSO count ---------------------------------------------------------------------

TEST_F(CriteriaTest, CallMatchesTheWholeValueAndIgnoresLongerTags) {
  settings.useCallFilter = true;
  settings.call = "DL1AB";
  // The whole value is compared, so DL1ABC and DL1A both fail. The length 3 declared in the last
  // case does not cut the value to DL1.
  const struct {
    const char* name;
    const char* record;
    bool passes;
  } cases[] = {
      {"same call in small letters", " <call:5>dl1ab <EOR>", true},
      {"longer call", " <CALL:6>DL1ABC <EOR>", false},
      {"prefix of the call", " <CALL:4>DL1A <EOR>", false},
      {"STATION_CALLSIGN first is not CALL", " <STATION_CALLSIGN:5>DL1AB <CALL:4>K1XX <EOR>",
       false},
      {"declared length ignored", " <CALL:3>DL1AB <EOR>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = evaluate(c.record);
    EXPECT_EQ(result.verdict, CriteriaVerdict::Tested);
    EXPECT_EQ(result.flags.call, c.passes);
    EXPECT_TRUE(result.flags.qsoCount);
  }
  EXPECT_TRUE(problems.empty());
}

TEST_F(CriteriaTest, QsoCountKeepsCallsMetExactlyThatOften) {
  // Leaves DL1AB at 2, K1XX at 3 and G4ABC at 1, so the wanted 2 has a count on each side.
  for (const char* call : {"DL1AB", "DL1AB", "K1XX", "K1XX", "K1XX", "G4ABC"})
    inventory.countCall(call);
  settings.useQsoNumbersFilter = true;
  settings.qsoNumbers = 2;
  EXPECT_TRUE(evaluate(" <CALL:5>dl1ab <EOR>").flags.qsoCount);
  EXPECT_FALSE(evaluate(" <CALL:4>K1XX <EOR>").flags.qsoCount);
  EXPECT_FALSE(evaluate(" <CALL:5>G4ABC <EOR>").flags.qsoCount);
  EXPECT_FALSE(evaluate(" <CALL:4>W1AW <EOR>").flags.qsoCount);
  EXPECT_FALSE(evaluate(" <CALL:0> <EOR>").flags.qsoCount);
  EXPECT_TRUE(evaluate(" <CALL:4>W1AW <EOR>").flags.call);  // the call filter itself is off
}

// --- date -----------------------------------------------------------------------------------

TEST_F(CriteriaTest, DateRangeIncludesBothEndsAndFailsRecordsWithoutDate) {
  settings.useDateFilter = true;
  settings.dateFrom = {2009, 1, 5};
  settings.dateTo = {2009, 1, 5};
  // Dates are compared as text of year, month and day: 200901 is the beginning of 20090105 and so
  // sorts before it. QSO_DATE_OFF is not used instead, even when it stands first in the record.
  const struct {
    const char* name;
    const char* record;
    bool passes;
  } cases[] = {
      {"the day itself", " <QSO_DATE:8>20090105 <CALL:4>K1XX <EOR>", true},
      {"with a data type", " <qso_date:8:d>20090105 <EOR>", true},
      {"the day before", " <QSO_DATE:8>20090104 <EOR>", false},
      {"the day after", " <QSO_DATE:8>20090106 <EOR>", false},
      {"a shorter date text is smaller", " <QSO_DATE:6>200901 <EOR>", false},
      {"no QSO_DATE, first field holds the date", " <QSO_DATE_OFF:8>20090105 <EOR>", false},
      {"no QSO_DATE at all", " <CALL:4>K1XX <EOR>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(evaluate(c.record).flags.date, c.passes);
  }
}

// --- band, mode and country -----------------------------------------------------------------

TEST_F(CriteriaTest, BandComesFromBandOrElseFromFrequency) {
  settings.useBandFilter = true;
  settings.displayErrors = false;
  // 30M and 17M are left out, so the table can tell a band that is known but not wanted from one
  // that is not known.
  for (const char* band : {"160M", "80M", "40M", "20M", "10M"}) selectBand(band);
  enum Message { None, InvalidBand, InvalidFreq };
  // BAND decides whenever the field is there, even empty or unknown, and FREQ is used only without
  // it. FREQ 14.025 gives 20M and 7,050 gives 40M; 14025, 07.050 and 24.9 give no band and lead to
  // the message.
  const struct {
    const char* name;
    const char* fields;
    bool passes;
    Message message;
  } cases[] = {
      {"BAND in small letters", "<BAND:3>20m", true, None},
      {"BAND in the list, not selected", "<BAND:3>30M", false, None},
      {"BAND before a FREQ of another band", "<BAND:3>30M <FREQ:6>14.025", false, None},
      {"BAND not in the list despite a good FREQ", "<BAND:3>99M <FREQ:6>14.025", false,
       InvalidBand},
      {"BAND with an empty value", "<BAND:0> <FREQ:6>14.025", false, InvalidBand},
      {"FREQ 14.025", "<FREQ:6>14.025", true, None},
      {"FREQ 3.5", "<FREQ:3>3.5", true, None},
      {"FREQ 1.8", "<FREQ:3>1.8", true, None},
      {"FREQ 29.6", "<FREQ:4>29.6", true, None},
      {"FREQ with a decimal comma", "<FREQ:5>7,050", true, None},
      {"FREQ in whole MHz", "<FREQ:2>14", true, None},
      {"FREQ 18.1 gives 17M, not selected", "<FREQ:4>18.1", false, None},
      {"FREQ on 12 m is not converted", "<FREQ:4>24.9", false, InvalidFreq},
      {"FREQ in kHz", "<FREQ:5>14025", false, InvalidFreq},
      {"FREQ with a leading zero", "<FREQ:6>07.050", false, InvalidFreq},
      {"FREQ below 1 MHz", "<FREQ:5>0.136", false, InvalidFreq},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string record = std::string(" <CALL:4>K1XX ") + c.fields + " <EOR>";
    const Result result = evaluate(record);
    EXPECT_EQ(result.verdict, CriteriaVerdict::Tested);
    EXPECT_EQ(result.flags.band, c.passes);
    // A band that is in the list but not selected is a plain failure and must not trouble the
    // user.
    if (c.message == None) {
      EXPECT_TRUE(problems.empty());
      continue;
    }
    ASSERT_EQ(problems.size(), 1u);
    // An invalid value is only told; the choice to cancel belongs to missing information.
    EXPECT_FALSE(problems[0].offersCancel);
    const std::string head =
        c.message == InvalidBand
            ? "There is no valid BAND information in record (no this BAND in ADIFBAND.TXT file):\n"
            : "There is no valid FREQ information in record:\n";
    EXPECT_EQ(problems[0].message.text(), head + record + kHfOnly);
  }
}

TEST_F(CriteriaTest, ModeMustBeListedAndSelected) {
  settings.useModeFilter = true;
  settings.displayErrors = false;
  selectMode("SSB");
  // An empty MODE counts as invalid, not as missing: it fails and gives the message of an unknown
  // mode.
  const struct {
    const char* name;
    const char* record;
    bool passes;
    bool message;
  } cases[] = {
      {"selected, small letters", " <call:4>k1xx <mode:3>ssb <eor>", true, false},
      {"listed, not selected", " <CALL:4>K1XX <MODE:2>CW <EOR>", false, false},
      {"not in the list", " <CALL:4>K1XX <MODE:3>XYZ <EOR>", false, true},
      {"empty value", " <CALL:4>K1XX <MODE:0> <EOR>", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = evaluate(c.record);
    EXPECT_EQ(result.verdict, CriteriaVerdict::Tested);
    EXPECT_EQ(result.flags.mode, c.passes);
    ASSERT_EQ(problems.size(), c.message ? 1u : 0u);
    if (c.message) {
      // The ending about HF bands is expected after the MODE message as well.
      EXPECT_EQ(problems[0].message.text(),
                std::string("There is no valid MODE information in record (no this MODE in "
                            "ADIFMODE.TXT file):\n") +
                    c.record + kHfOnly);
    }
  }
}

TEST_F(CriteriaTest, InvalidBandOrModeFailsSilentlyWhenErrorsAreNotShown) {
  settings.useBandFilter = true;
  settings.useModeFilter = true;
  // With true the messages are off. Invalid values then still fail their flags and the verdict
  // stays Tested, unlike missing information, which ends the testing with RouteToUnfiltered.
  settings.displayErrors = true;
  const Result result = evaluate(" <CALL:4>K1XX <BAND:3>99M <MODE:3>XYZ <EOR>");
  EXPECT_EQ(result.verdict, CriteriaVerdict::Tested);
  EXPECT_FALSE(result.flags.band);
  EXPECT_FALSE(result.flags.mode);
  EXPECT_TRUE(problems.empty());
}

TEST_F(CriteriaTest, CountryComparesTheDxccNumberAsText) {
  settings.useCountryFilter = true;
  settings.displayErrors = false;
  // The number is matched as text, so 091 is not 91. The entry '-' stands for records without a
  // DXCC field, and with no country chosen the wanted text is empty, which an empty DXCC equals.
  const struct {
    const char* name;
    const char* chosen;  // nullptr: no country chosen
    const char* record;
    bool passes;
  } cases[] = {
      {"same number", "91", " <CALL:4>K1XX <DXCC:2>91 <EOR>", true},
      {"leading zero", "91", " <CALL:4>K1XX <DXCC:3>091 <EOR>", false},
      {"other number", "91", " <CALL:4>K1XX <DXCC:3>291 <EOR>", false},
      {"'-' keeps records without DXCC", "-", " <CALL:4>K1XX <EOR>", true},
      {"'-' fails records with DXCC", "-", " <CALL:4>K1XX <DXCC:2>91 <EOR>", false},
      {"none chosen, empty DXCC", nullptr, " <CALL:4>K1XX <DXCC:0> <EOR>", true},
      {"none chosen, any number", nullptr, " <CALL:4>K1XX <DXCC:2>91 <EOR>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing first makes a null entry mean no country, whatever the case before it chose.
    settings.countryNumber.clear();
    if (c.chosen != nullptr) chooseCountry(c.chosen);
    const Result result = evaluate(c.record);
    EXPECT_EQ(result.verdict, CriteriaVerdict::Tested);
    EXPECT_EQ(result.flags.country, c.passes);
  }
  EXPECT_TRUE(problems.empty());
}

// With "Match SUBMODE" the MODE or the SUBMODE may name the selected mode; the MODE message comes
// only when neither is in the list, the missing-mode message only without both.
TEST_F(CriteriaTest, SubmodeCountsAsTheModeWhenItIsMatched) {
  enum Message { None, Invalid, Missing };
  // What one record should give: the mode flag, and which message if any. A missing mode leaves
  // the flag true, because in a run the user's answer decides.
  struct Outcome {
    bool passes;
    Message message;
  };
  // Only FT4 is selected. MFSK with SUBMODE FT4 fails on MODE alone and passes when the submode
  // may speak for it. MFSK with QQQ gives no message either way, since its MODE is in the list.
  const struct {
    const char* name;
    const char* fields;
    Outcome off;
    Outcome on;
  } cases[] = {
      {"MODE only", "<MODE:3>FT4", {true, None}, {true, None}},
      {"MODE and SUBMODE", "<MODE:4>MFSK <SUBMODE:3>FT4", {false, None}, {true, None}},
      {"SUBMODE only", "<SUBMODE:3>FT4", {true, Missing}, {true, None}},
      {"MODE not in the list, SUBMODE in it",
       "<MODE:3>XYZ <SUBMODE:3>FT4",
       {false, Invalid},
       {true, None}},
      {"neither in the list", "<MODE:3>XYZ <SUBMODE:3>QQQ", {false, Invalid}, {false, Invalid}},
      {"MODE in small letters", "<mode:4>mfsk <submode:3>ft4", {false, None}, {true, None}},
      {"SUBMODE not in the list, no MODE", "<SUBMODE:3>QQQ", {true, Missing}, {true, Missing}},
      {"listed MODE not selected, SUBMODE not listed",
       "<MODE:4>MFSK <SUBMODE:3>QQQ",
       {false, None},
       {false, None}},
  };
  settings.useModeFilter = true;
  settings.displayErrors = false;
  selectMode("FT4");
  for (const auto& c : cases) {
    for (const bool on : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (on ? ", matched" : ", not matched"));
      settings.matchSubmode = on;
      const std::string record = std::string(" <CALL:4>K1XX ") + c.fields + " <EOR>";
      const Result result = evaluate(record);
      const Outcome& expected = on ? c.on : c.off;
      EXPECT_EQ(result.verdict, CriteriaVerdict::Tested);
      EXPECT_EQ(result.flags.mode, expected.passes);
      ASSERT_EQ(problems.size(), expected.message == None ? 0u : 1u);
      if (expected.message == Invalid) {
        EXPECT_EQ(problems[0].message.opening,
                  "There is no valid MODE information in record (no this MODE in ADIFMODE.TXT "
                  "file):\n");
      } else if (expected.message == Missing) {
        EXPECT_EQ(problems[0].message.opening, "There is no Mode information in the recort: \n");
      }
    }
  }
}

// --- missing information and the CALL-missing error -----------------------------------------

struct MissingCase {
  const char* name;
  // A pointer to member, so that each row can switch on its own filter through the same line of
  // test code.
  bool FilterSettings::*use;
  const char* record;
  const char* text;
  bool CriterionFlags::*flag;
};

// With only one of these filters switched on at a time, other absent fields, such as MODE in the
// last row, raise nothing.
const MissingCase kMissing[] = {
    {"no BAND and no FREQ", &FilterSettings::useBandFilter, " <call:4>k1xx <mode:2>cw <eor>",
     "There is no BAND and FREQ information in the recort: \n <CALL:4>K1XX <MODE:2>CW <EOR>",
     &CriterionFlags::band},
    {"no MODE", &FilterSettings::useModeFilter, " <call:4>k1xx <band:3>20m <eor>",
     "There is no Mode information in the recort: \n <CALL:4>K1XX <BAND:3>20M <EOR>",
     &CriterionFlags::mode},
    {"no DXCC", &FilterSettings::useCountryFilter, " <call:4>k1xx <band:3>20m <eor>",
     "There is no DXCC information in the recort: \n <CALL:4>K1XX <BAND:3>20M <EOR>",
     &CriterionFlags::country},
};

// A run stops testing a record at its first failed criterion when messages are off. It must
// come to the same outcome (a paper QSL failed may still pass joined with LoTW by OR), and with
// messages on it must still test everything, so that every problem is told.
TEST_F(CriteriaTest, StoppingAtTheFirstFailureKeepsTheOutcomeAndTheMessages) {
  settings.useDateFilter = true;
  settings.dateFrom = {2020, 1, 1};
  settings.dateTo = {2022, 12, 31};
  settings.useBandFilter = true;
  selectBand("20M");
  settings.useModeFilter = true;
  selectMode("CW");
  settings.useQslFilter = true;
  settings.qslReceived = true;
  settings.useLotwFilter = true;
  settings.lotwReceived = true;
  // Paper and LoTW are joined by OR, so a failed paper criterion is not yet a failed record, and
  // stopping there would be wrong for the first record below.
  settings.qslLotwOr = true;
  settings.useContinentFilter = true;
  settings.continentEU = true;
  // In order: LoTW makes up for the missing paper card; neither confirmation; date too early; band
  // not selected with an unknown mode; wrong continent; date too early with no BAND or FREQ at
  // all.
  const char* records[] = {
      " <QSO_DATE:8>20210101 <BAND:3>20M <MODE:2>CW <LOTW_QSL_RCVD:1>Y <CONT:2>EU <EOR>",
      " <QSO_DATE:8>20210101 <BAND:3>20M <MODE:2>CW <QSL_RCVD:1>N <CONT:2>EU <EOR>",
      " <QSO_DATE:8>20190101 <BAND:3>20M <MODE:2>CW <QSL_RCVD:1>Y <CONT:2>EU <EOR>",
      " <QSO_DATE:8>20210101 <BAND:3>40M <MODE:3>BAD <QSL_RCVD:1>Y <CONT:2>EU <EOR>",
      " <QSO_DATE:8>20210101 <BAND:3>20M <MODE:2>CW <QSL_RCVD:1>Y <CONT:2>AS <EOR>",
      " <QSO_DATE:8>20190101 <MODE:2>CW <EOR>",
  };
  for (const bool messagesOff : {true, false}) {
    settings.displayErrors = messagesOff;
    for (const char* record : records) {
      SCOPED_TRACE(std::string(messagesOff ? "messages off: " : "messages on: ") + record);
      const Result whole = evaluate(record);
      // Taken now, since the next call of evaluate overwrites problems.
      const auto shown = problems.size();
      const Result skipping = evaluate(record, true);
      EXPECT_EQ(skipping.verdict, whole.verdict);
      // Single flags may differ, because criteria after the first failure need not be tested; only
      // the joint outcome has to be the same.
      EXPECT_EQ(skipping.flags.allTrue(), whole.flags.allTrue());
      EXPECT_EQ(problems.size(), shown);
    }
  }
}

TEST_F(CriteriaTest, MissingInformationOffersOkOrCancelWhenErrorsAreShown) {
  settings.displayErrors = false;
  for (const MissingCase& c : kMissing) {
    SCOPED_TRACE(c.name);
    // New settings drop the filter of the row before, and their selections must be sized to the
    // lists again.
    settings = FilterSettings();
    settings.resizeSelections(lists);
    settings.displayErrors = false;
    settings.*c.use = true;
    chooseCountry("91");

    Result result = evaluate(c.record);
    EXPECT_EQ(result.verdict, CriteriaVerdict::Tested);
    // The flag stays true although the problem is told: pressing OK lets the record go on as if
    // the criterion had passed.
    EXPECT_TRUE(result.flags.*c.flag);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].offersCancel);
    EXPECT_EQ(problems[0].message.text(), c.text);
  }
}

TEST_F(CriteriaTest, MissingInformationRoutesAtOnceWithoutMessageWhenErrorsAreHidden) {
  for (const MissingCase& c : kMissing) {
    SCOPED_TRACE(c.name);
    settings = FilterSettings();
    settings.resizeSelections(lists);
    settings.displayErrors = true;
    settings.*c.use = true;
    chooseCountry("91");
    // Later criteria that would fail the record are not evaluated any more.
    settings.useCommentFilter = true;
    settings.useContinentFilter = true;
    const Result result = evaluate(c.record);
    EXPECT_EQ(result.verdict, CriteriaVerdict::RouteToUnfiltered);
    // No record here has COMMENT or CONT, so a flag still true shows that its criterion was not
    // reached.
    EXPECT_TRUE(result.flags.comment);
    EXPECT_TRUE(result.flags.continent);
  }
  EXPECT_TRUE(problems.empty());
}

TEST_F(CriteriaTest, MissingCallEndsTheRunWhateverDisplayErrorsSays) {
  // displayErrors is varied to show that it cannot silence this error, and each filter that needs
  // the call is enough by itself.
  const struct {
    const char* name;
    bool useCall;
    bool useQsoCount;
    bool displayErrors;
  } cases[] = {
      {"call filter, errors shown", true, false, false},
      {"call filter, errors hidden", true, false, true},
      {"only the QSO-count filter", false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings.useCallFilter = c.useCall;
    settings.useQsoNumbersFilter = c.useQsoCount;
    settings.displayErrors = c.displayErrors;
    settings.useModeFilter = true;  // not reached
    const Result result = evaluate(" <Station_Callsign:5>dl1ab <band:3>20m <eor>");
    EXPECT_EQ(result.verdict, CriteriaVerdict::EndRun);
    // The record has no MODE either; one single problem shows that testing stopped at the call.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_FALSE(problems[0].offersCancel);
    // Here the record is quoted in its own letters, not in capitals as for the other missing
    // fields.
    EXPECT_EQ(problems[0].message.text(),
              "There is no CALL field in record:\n <Station_Callsign:5>dl1ab <band:3>20m <eor>");
    // The record stands apart, for a window to show it cut.
    EXPECT_EQ(problems[0].message.record, " <Station_Callsign:5>dl1ab <band:3>20m <eor>");
  }
}

TEST_F(CriteriaTest, RecordWithoutCallIsFineWhileNeitherCallFilterIsOn) {
  settings.useDateFilter = true;
  settings.dateFrom = {2000, 1, 1};
  settings.dateTo = {2030, 12, 31};
  const Result result = evaluate(" <QSO_DATE:8>20090105 <EOR>");
  EXPECT_EQ(result.verdict, CriteriaVerdict::Tested);
  EXPECT_TRUE(result.flags.allTrue());
  EXPECT_TRUE(problems.empty());
}

// --- confirmations --------------------------------------------------------------------------

struct StatusRow {
  const char* field;
  bool FilterSettings::*use;
  bool FilterSettings::*yes;
  // Ticking this box lets through N and an absent field, but not a field that is present and
  // empty.
  bool FilterSettings::*noOrBlank;
  bool CriterionFlags::*flag;
};

// Sent and received rows of one kind share a flag: QSL_SENT and QSL_RCVD both end in paperQsl, so
// either one can fail it.
const StatusRow kStatusRows[] = {
    {"QSL_SENT", &FilterSettings::useQslFilter, &FilterSettings::qslSent,
     &FilterSettings::qslNoSent, &CriterionFlags::paperQsl},
    {"QSL_RCVD", &FilterSettings::useQslFilter, &FilterSettings::qslReceived,
     &FilterSettings::qslNoQsl, &CriterionFlags::paperQsl},
    {"LOTW_QSL_SENT", &FilterSettings::useLotwFilter, &FilterSettings::lotwSent,
     &FilterSettings::lotwNoSent, &CriterionFlags::lotw},
    {"LOTW_QSL_RCVD", &FilterSettings::useLotwFilter, &FilterSettings::lotwReceived,
     &FilterSettings::lotwNoLotw, &CriterionFlags::lotw},
    {"EQSL_QSL_SENT", &FilterSettings::useEqslFilter, &FilterSettings::eqslSent,
     &FilterSettings::eqslNoSent, &CriterionFlags::eqsl},
    {"EQSL_QSL_RCVD", &FilterSettings::useEqslFilter, &FilterSettings::eqslReceived,
     &FilterSettings::eqslNoEqsl, &CriterionFlags::eqsl},
};

TEST_F(CriteriaTest, StatusRowFollowsItsTwoBoxes) {
  // Values: absent, "Y", "y", "N", "R", present but empty, empty and followed at once by a tag.
  const char* const values[] = {nullptr, "Y", "y", "N", "R", "", "<"};
  // Ticked boxes add up: with both, absent, Y, y and N pass, yet R and the empty values still
  // fail. With both clear, all seven values pass.
  const struct {
    const char* name;
    bool yes;
    bool noOrBlank;
    // One answer for each entry of values, in the same order; adding a value means adding a column
    // here.
    bool expected[7];
  } combinations[] = {
      {"both clear", false, false, {true, true, true, true, true, true, true}},
      {"Y only", true, false, {false, true, true, false, false, false, false}},
      {"N or Blank only", false, true, {true, false, false, true, false, false, false}},
      {"both ticked", true, true, {true, true, true, true, false, false, false}},
  };
  for (const StatusRow& row : kStatusRows) {
    for (const auto& combination : combinations) {
      for (std::size_t v = 0; v < std::size(values); ++v) {
        SCOPED_TRACE(std::string(row.field) + ", " + combination.name + ", value " +
                     (values[v] == nullptr ? "absent" : values[v]));
        // Fresh settings leave the boxes of the partner field of the same filter clear, so its
        // absence cannot fail the shared flag.
        settings = FilterSettings();
        settings.*row.use = true;
        settings.*row.yes = combination.yes;
        settings.*row.noOrBlank = combination.noOrBlank;
        std::string record = " <CALL:4>K1XX ";
        if (values[v] == nullptr) {
        } else if (std::string_view(values[v]) == "<") {
          // The next tag follows without a blank, and the value must still be read as empty and
          // not as the BAND tag.
          record += std::string("<") + row.field + ":0><BAND:3>20M ";
        } else {
          record += std::string("<") + row.field + ":" + std::to_string(std::strlen(values[v])) +
                    ">" + values[v] + " ";
        }
        record += "<EOR>";
        EXPECT_EQ(evaluate(record).flags.*row.flag, combination.expected[v]);
      }
    }
  }
}

TEST_F(CriteriaTest, QslAndLotwJoinWithAndOrOr) {
  settings.useQslFilter = true;
  settings.useLotwFilter = true;
  settings.qslReceived = true;
  settings.lotwReceived = true;
  // With AND one confirmation is not enough; with OR it is. Both flags carry the joined result, so
  // they do not say which kind was missing.
  const struct {
    const char* name;
    const char* record;
    bool withOr;
    bool passes;
  } cases[] = {
      {"paper only, OR", " <QSL_RCVD:1>Y <EOR>", true, true},
      {"paper only, AND", " <QSL_RCVD:1>Y <EOR>", false, false},
      {"LoTW only, OR", " <LOTW_QSL_RCVD:1>Y <EOR>", true, true},
      {"LoTW only, AND", " <LOTW_QSL_RCVD:1>Y <EOR>", false, false},
      {"both, AND", " <QSL_RCVD:1>Y <LOTW_QSL_RCVD:1>Y <EOR>", false, true},
      {"neither, OR", " <QSL_RCVD:1>N <LOTW_QSL_RCVD:1>N <EOR>", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings.qslLotwOr = c.withOr;
    const Result result = evaluate(c.record);
    EXPECT_EQ(result.flags.paperQsl, c.passes);
    EXPECT_EQ(result.flags.lotw, c.passes);
  }
}

TEST_F(CriteriaTest, OrJoinNeedsBothCriteriaOn) {
  settings.useQslFilter = true;
  settings.qslReceived = true;
  // OR is set but the LoTW filter is off, so the LoTW confirmation may not stand in for the paper
  // one.
  settings.qslLotwOr = true;
  EXPECT_FALSE(evaluate(" <LOTW_QSL_RCVD:1>Y <EOR>").flags.paperQsl);
}

// --- print flags ----------------------------------------------------------------------------

TEST_F(CriteriaTest, Logger32PrintFlagsTestOnlyPresence) {
  settings.useLogger32PrintFilter = true;
  // A field counts by being there: the value N passes and so does an empty one. A field is looked
  // for only when its box is ticked, so with no box ticked the record fails.
  const struct {
    const char* name;
    bool qsl, lotw, eqsl;
    const char* record;
    bool passes;
  } cases[] = {
      {"no box ticked", false, false, false, " <APP_LOGGER32_QSL:1>Y <EOR>", false},
      {"paper, any value", true, false, false, " <app_logger32_qsl:1>N <EOR>", true},
      {"paper, empty value", true, false, false, " <APP_LOGGER32_QSL:0> <EOR>", true},
      {"LoTW ticked, only the paper field", false, true, false, " <APP_LOGGER32_QSL:1>Y <EOR>",
       false},
      {"LoTW", false, true, false, " <APP_LOGGER32_LOTW:1>Y <EOR>", true},
      {"eQSL", false, false, true, " <APP_LOGGER32_EQSL:1>Y <EOR>", true},
      {"all ticked, no field", true, true, true, " <CALL:4>K1XX <EOR>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings.logger32PrintQsl = c.qsl;
    settings.logger32PrintLotw = c.lotw;
    settings.logger32PrintEqsl = c.eqsl;
    EXPECT_EQ(evaluate(c.record).flags.printFlags, c.passes);
  }
}

TEST_F(CriteriaTest, TrxManagerPrintFlagByLetter) {
  settings.useTrxManagerPrintFilter = true;
  const struct {
    const char* name;
    const char* record;
    bool FilterSettings::*box;  // the box that lets it pass; nullptr: none does
  } cases[] = {
      {"absent", " <CALL:4>K1XX <EOR>", &FilterSettings::trxManagerPrintBlank},
      {"L", " <QSL_PRINT:1>L <EOR>", &FilterSettings::trxManagerPrintL},
      {"a in small letters", " <qsl_print:1>a <EOR>", &FilterSettings::trxManagerPrintA},
      {"N", " <QSL_PRINT:1>N <EOR>", &FilterSettings::trxManagerPrintN},
      {"other letter", " <QSL_PRINT:1>Y <EOR>", nullptr},
      {"empty value", " <QSL_PRINT:0> <EOR>", nullptr},
  };
  // Each case is run with each of these ticked alone, 6 cases by 4 boxes.
  bool FilterSettings::*const boxes[] = {
      &FilterSettings::trxManagerPrintBlank, &FilterSettings::trxManagerPrintL,
      &FilterSettings::trxManagerPrintA, &FilterSettings::trxManagerPrintN};
  for (const auto& c : cases) {
    for (bool FilterSettings::*ticked : boxes) {
      SCOPED_TRACE(c.name);
      for (bool FilterSettings::*box : boxes) settings.*box = box == ticked;
      // For the cases with a null box this is never equal, so they must fail under each of the
      // boxes.
      EXPECT_EQ(evaluate(c.record).flags.printFlags, ticked == c.box);
    }
  }
}

TEST_F(CriteriaTest, BothPrintFiltersMustPass) {
  settings.useLogger32PrintFilter = true;
  settings.logger32PrintQsl = true;
  settings.useTrxManagerPrintFilter = true;
  settings.trxManagerPrintL = true;
  // Both filters write to the same flag, so the two records that follow, each good for one filter
  // only, have to fail.
  EXPECT_TRUE(evaluate(" <APP_LOGGER32_QSL:1>Y <QSL_PRINT:1>L <EOR>").flags.printFlags);
  EXPECT_FALSE(evaluate(" <APP_LOGGER32_QSL:1>Y <QSL_PRINT:1>N <EOR>").flags.printFlags);
  EXPECT_FALSE(evaluate(" <QSL_PRINT:1>L <EOR>").flags.printFlags);
}

// --- zones and continent --------------------------------------------------------------------

TEST_F(CriteriaTest, ZoneValueIndexesTheTableOfCqThenItuZones) {
  settings.useZonesFilter = true;
  // Zones count from 1 and the selection from 0, hence the minus one.
  settings.cqZoneSelected[5 - 1] = true;
  settings.cqZoneSelected[40 - 1] = true;
  settings.ituZoneSelected[1 - 1] = true;
  settings.ituZoneSelected[90 - 1] = true;
  // The value is a place in one table of 40 CQ zones followed by 90 ITU zones. CQZ 41 is therefore
  // ITU zone 1 and CQZ 130 is ITU zone 90, while 131 is past the end. ITUZ adds 40: 0 lands on CQ
  // zone 40, 90 on the last place, and 91 outside.
  const struct {
    const char* name;
    bool cq, itu;
    const char* record;
    bool passes;
  } cases[] = {
      {"CQZ 05 is zone 5", true, false, " <CQZ:2>05 <EOR>", true},
      {"CQZ 6 not selected", true, false, " <CQZ:1>6 <EOR>", false},
      {"CQZ 41 reads ITU zone 1", true, false, " <CQZ:2>41 <EOR>", true},
      {"CQZ 130 reads ITU zone 90", true, false, " <CQZ:3>130 <EOR>", true},
      {"CQZ 0", true, false, " <CQZ:1>0 <EOR>", false},
      {"CQZ above the table", true, false, " <CQZ:3>131 <EOR>", false},
      {"CQZ empty", true, false, " <CQZ:0> <EOR>", false},
      {"CQZ with a letter", true, false, " <CQZ:2>5A <EOR>", false},
      {"CQZ with a sign", true, false, " <CQZ:2>+5 <EOR>", false},
      {"CQZ with many leading zeros", true, false, " <CQZ:25>0000000000000000000000005 <EOR>",
       true},
      {"CQZ overflowing", true, false, " <CQZ:21>184467440737095516165 <EOR>", false},
      {"CQZ absent", true, false, " <ITUZ:1>1 <EOR>", false},
      {"ITUZ 0 reads CQ zone 40", false, true, " <ITUZ:1>0 <EOR>", true},
      {"ITUZ 1", false, true, " <ITUZ:1>1 <EOR>", true},
      {"ITUZ 90", false, true, " <ITUZ:2>90 <EOR>", true},
      {"ITUZ above 90", false, true, " <ITUZ:2>91 <EOR>", false},
      {"ITUZ absent", false, true, " <CQZ:1>5 <EOR>", false},
      {"neither group chosen", false, false, " <CALL:4>K1XX <EOR>", true},
      {"both groups, both pass", true, true, " <CQZ:1>5 <ITUZ:1>1 <EOR>", true},
      {"both groups, ITU fails", true, true, " <CQZ:1>5 <ITUZ:1>2 <EOR>", false},
  };
  // The overflowing value is 10 times 2 to the 64th plus 5, so arithmetic that wraps at 64 bits
  // would take it for zone 5, which is selected. Twenty-four zeros before a 5 still mean 5, so
  // length alone may not refuse a value.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings.cqZones = c.cq;
    settings.ituZones = c.itu;
    EXPECT_EQ(evaluate(c.record).flags.zones, c.passes);
  }
}

TEST_F(CriteriaTest, ContinentMatchesTheExactValue) {
  settings.useContinentFilter = true;
  settings.continentEU = true;
  settings.continentOC = true;
  // The value must be the whole code, in either letter case: EUROPE begins with EU and still
  // fails.
  const struct {
    const char* name;
    const char* record;
    bool passes;
  } cases[] = {
      {"eu in small letters", " <CONT:2>eu <EOR>", true},
      {"OC", " <CONT:2>OC <EOR>", true},
      {"AS not ticked", " <CONT:2>AS <EOR>", false},
      {"EUROPE", " <CONT:6>EUROPE <EOR>", false},
      {"absent", " <CALL:4>K1XX <EOR>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(evaluate(c.record).flags.continent, c.passes);
  }
}

// --- text patterns --------------------------------------------------------------------------

TEST_F(CriteriaTest, TextPatternsMatchWholeValueOrContainAfterTheFirstStar) {
  // A star turns the pattern into a search: the first star is taken out and the rest must occur
  // somewhere in the value. A*B* becomes AB*, which XAB*Y contains, while AB and AXB* do not.
  // Without a star the whole value must be equal. An absent field fails even a lone star.
  const struct {
    const char* name;
    const char* pattern;
    const char* value;  // nullptr: the field is absent
    bool passes;
  } cases[] = {
      {"star, empty value", "*", "", true},
      {"star, field absent", "*", nullptr, false},
      {"dl* contains, at the start", "dl*", "DL1AB", true},
      {"dl* contains, inside", "dl*", "XDL5", true},
      {"dl* other value", "dl*", "K1XX", false},
      {"*ab", "*ab", "XABY", true},
      {"only the first star goes", "A*B*", "XAB*Y", true},
      {"A*B* without the star", "A*B*", "AB", false},
      {"A*B* letters apart", "A*B*", "AXB*", false},
      {"exact, other case", "dl1ab", "DL1AB", true},
      {"exact, longer value", "dl1ab", "DL1ABC", false},
      {"empty pattern, empty value", "", "", true},
      {"empty pattern, some value", "", "X", false},
      {"empty pattern, field absent", "", nullptr, false},
  };
  struct TextCriterion {
    const char* field;
    bool FilterSettings::*use;
    std::string FilterSettings::*pattern;
    bool CriterionFlags::*flag;
  };
  const TextCriterion criteria[] = {
      {"QSL_VIA", &FilterSettings::useQslManagerFilter, &FilterSettings::qslManager,
       &CriterionFlags::qslManager},
      {"OPERATOR", &FilterSettings::useOperatorFilter, &FilterSettings::operatorName,
       &CriterionFlags::operatorName},
      {"COMMENT", &FilterSettings::useCommentFilter, &FilterSettings::comment,
       &CriterionFlags::comment},
      {"SRX_STRING", &FilterSettings::useUserFilter, &FilterSettings::content,
       &CriterionFlags::userField},
  };
  for (const TextCriterion& criterion : criteria) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(criterion.field) + ": " + c.name);
      settings = FilterSettings();
      settings.*criterion.use = true;
      settings.*criterion.pattern = c.pattern;
      // Names the field for the user filter only; the other three criteria have theirs fixed.
      settings.userField = "SRX_STRING";
      std::string record = " <CALL:4>K1XX ";
      // A null value adds no field, whereas an empty one adds a field of length 0.
      if (c.value != nullptr) {
        record += std::string("<") + criterion.field + ":" + std::to_string(std::strlen(c.value)) +
                  ">" + c.value + " ";
      }
      record += "<EOR>";
      EXPECT_EQ(evaluate(record).flags.*criterion.flag, c.passes);
    }
  }
}

TEST_F(CriteriaTest, UserFieldCallIsNotReadFromStationCallsign) {
  settings.useUserFilter = true;
  settings.userField = "CALL";
  settings.content = "K1XX";
  // STATION_CALLSIGN comes first and contains the letters CALL, so a search that did not match the
  // whole tag name would read DL1AB.
  EXPECT_TRUE(evaluate(" <STATION_CALLSIGN:5>DL1AB <CALL:4>K1XX <EOR>").flags.userField);
}

// --- external data --------------------------------------------------------------------------

TEST_F(CriteriaTest, ExternalDataNeedsTheFieldAndItsValueListed) {
  externalValues.insert("DL1AB");
  externalValues.insert("K1XX ");  // a line with a trailing blank
  settings.useFileDataFilter = true;
  settings.fileField = "OPERATOR";
  // Small letters in the record still find the entry in capitals. The declared length 5 covers
  // K1XX and a blank, and even so the value does not equal the stored entry with its blank.
  const struct {
    const char* name;
    const char* record;
    bool passes;
  } cases[] = {
      {"listed, small letters", " <operator:5>dl1ab <EOR>", true},
      {"line with a trailing blank never matches", " <OPERATOR:5>K1XX  <EOR>", false},
      {"not listed", " <OPERATOR:4>W1AW <EOR>", false},
      {"empty value", " <OPERATOR:0> <EOR>", false},
      {"field absent", " <CALL:5>DL1AB <EOR>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(evaluate(c.record).flags.externalData, c.passes);
  }
}

TEST(ExternalValuesTest, LinesAreUpperCasedUntrimmedAndEmptyOnesSkipped) {
  const testing::TempDir dir;
  // A DOS end mark ends the file.
  const std::string path = dir.write("calls.txt",
                                     "dl1ab\r\nK1XX \n\n\r\n   \rg4abc\r\n\x1a"
                                     "W1AW\r\n");
  lists::NameSet values;
  // Stands for the result of an earlier load; loading replaces the set and does not add to it.
  values.insert("STALE");
  ASSERT_EQ(loadExternalValues(path, values).error, std::nullopt);
  // CR LF, LF alone and CR alone each end a line in this file. Empty lines are skipped, a line of
  // three blanks is kept, and W1AW is lost because it follows the end mark.
  EXPECT_TRUE(values.contains("DL1AB"));
  EXPECT_TRUE(values.contains("G4ABC"));
  EXPECT_TRUE(values.contains("K1XX "));
  EXPECT_FALSE(values.contains("K1XX"));
  EXPECT_TRUE(values.contains("   "));
  EXPECT_FALSE(values.contains("STALE"));
  EXPECT_FALSE(values.contains("W1AW"));
  // The four are DL1AB, K1XX with its blank, the three blanks and G4ABC.
  EXPECT_EQ(values.size(), 4u);
}

TEST(ExternalValuesTest, UnreadableFileNamesTheFileAndTheProblem) {
  const testing::TempDir dir;
  lists::NameSet values;
  values.insert("STALE");
  EXPECT_EQ(loadExternalValues(dir.file("missing.txt"), values).error,
            "Cannot read " + dir.file("missing.txt") + ": No such file or directory");
  EXPECT_EQ(loadExternalValues(dir.path(), values).error,
            "Cannot read " + dir.path() + ": Is a directory");
  // A failed load still leaves the set empty, so values from before cannot be used by mistake.
  EXPECT_EQ(values.size(), 0u);
}

// --- unique value ---------------------------------------------------------------------------

TEST(UniqueValueTest, FirstRecordOfEachValuePasses) {
  FilterSettings settings;
  settings.uniqueField = "CALL";
  // Grows with the sequence, as the function remembers the values it has let pass.
  lists::NameSet seen;
  // Order matters here. A repeated value fails in either letter case, an empty value passes again
  // the second time, and a record without the field fails although W1AW was not seen before.
  const struct {
    const char* name;
    const char* record;
    bool passes;
  } sequence[] = {
      {"first DL1AB", " <CALL:5>DL1AB <EOR>", true},
      {"DL1AB again, small letters", " <call:5>dl1ab <EOR>", false},
      {"first K1XX", " <CALL:4>K1XX <EOR>", true},
      {"empty value", " <CALL:0> <EOR>", true},
      {"empty value again", " <CALL:0> <EOR>", true},
      {"field absent", " <STATION_CALLSIGN:4>W1AW <EOR>", false},
      {"K1XX again", " <CALL:4>K1XX <EOR>", false},
  };
  for (const auto& step : sequence) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(passesUniqueValue(adif::Record(step.record), settings, seen), step.passes);
  }
}

}  // namespace
}  // namespace logsieve::filter
