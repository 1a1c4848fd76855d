// SPDX-License-Identifier: GPL-3.0-or-later
// The criteria inside a whole run: data errors that route a record or end the run, and the
// set criteria that depend on the analysis or on the run's own memory.
#include <gtest/gtest.h>

#include <string>

#include "adif/source_analysis.h"
#include "filter/filter_run.h"
#include "support/run_fixture.h"
#include "support/scripted_front_end.h"
#include "support/shipped_lists.h"
#include "support/test_files.h"

namespace logsieve::filter {
namespace {

using testing::ScriptedFrontEnd;
using testing::TempDir;

// Runs the filter from source log to output files and checks which records land where, what
// messages are shown and how the run ends. The fixture puts a header in front of the given
// records; a test then changes the settings, may script the user's answers, and calls run. Tests
// of the QSO count call analyse first, because the counts come from the inventory it fills. The
// outputs are then read back without their header, in the order the records were written.
struct LogRun : testing::RunFixture {
  explicit LogRun(const std::string& records)
      : testing::RunFixture("header\r\n<EOH>\r\n" + records) {}
  void selectBand(const char* name) {
    // Goes through at(), so an index outside the selections throws instead of writing past the
    // vector.
    settings.selectedBands.at(
        static_cast<std::size_t>(lists::indexOfName(testing::shippedLists().bands, name))) = true;
  }
  void selectMode(const char* name) {
    settings.selectedModes.at(
        static_cast<std::size_t>(lists::indexOfName(testing::shippedLists().modes, name))) = true;
  }
  void analyse() {
    ASSERT_EQ(adif::analyseSourceFile(settings.fileName, inventory, frontEnd, stop),
              adif::AnalysisOutcome::Finished);
  }
  // The records of an output, without its header.
  std::string records(const char* output) const {
    const std::string text = testing::readFile(dir.file(output));
    const auto end = text.find("<EOH>\r\n");
    // The 7 is the length of the end tag and its line break. Without a header end the whole text
    // comes back, so a failed comparison shows what was in the file.
    return end == std::string::npos ? text : text.substr(end + 7);
  }
  std::string filtered() const { return records("log_filtered.adi"); }
  std::string unfiltered() const { return records("log_unfiltered.adi"); }
  bool finalMessageShown() const {
    return !frontEnd.messages.empty() && frontEnd.messages.back().kind == MessageKind::Information;
  }
};

TEST(CriteriaRun, OkOnMissingInformationGoesOnAndCancelEndsTheRunWithThatRecordLast) {
  // OK lets the record without MODE count as passed, so it is filtered and G3AB is still read.
  // Cancel sends it to the unfiltered file, and G3AB appears in neither output.
  const struct {
    Answer answer;
    RunOutcome outcome;
    const char* filtered;
    const char* unfiltered;
  } cases[] = {
      {Answer::Ok, RunOutcome::Finished,
       " <CALL:4>K1XX <MODE:2>CW <EOR>\r\n <call:4>dl1a <band:3>20m <eor>\r\n",
       " <CALL:4>G3AB <MODE:3>SSB <EOR>\r\n"},
      {Answer::Cancel, RunOutcome::EndedByDataError, " <CALL:4>K1XX <MODE:2>CW <EOR>\r\n",
       " <call:4>dl1a <band:3>20m <eor>\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer == Answer::Ok ? "OK" : "Cancel");
    LogRun r(
        "<CALL:4>K1XX <MODE:2>CW <EOR>\r\n"
        "<call:4>dl1a <band:3>20m <eor>\r\n"
        "<CALL:4>G3AB <MODE:3>SSB <EOR>\r\n");
    r.settings.useModeFilter = true;
    // With false the messages are shown; true hides them.
    r.settings.displayErrors = false;
    r.selectMode("CW");
    r.frontEnd.answers = {c.answer};
    EXPECT_EQ(r.run(), c.outcome);
    EXPECT_EQ(r.filtered(), c.filtered);
    EXPECT_EQ(r.unfiltered(), c.unfiltered);
    ASSERT_GE(r.frontEnd.messages.size(), 1u);
    EXPECT_EQ(r.frontEnd.messages[0].kind, MessageKind::DataErrorOkCancel);
    // The message shows the record in capital letters, while the output keeps the letters of the
    // source.
    EXPECT_EQ(r.frontEnd.messages[0].text,
              "There is no Mode information in the recort: \n <CALL:4>DL1A <BAND:3>20M <EOR>");
    EXPECT_EQ(r.finalMessageShown(), c.answer == Answer::Ok);
    EXPECT_FALSE(r.frontEnd.running);
    EXPECT_FALSE(r.frontEnd.progressVisible);
  }
}

TEST(CriteriaRun, HiddenErrorsRouteMissingInformationToUnfilteredAndGoOn) {
  LogRun r(
      "<CALL:4>K1XX <BAND:3>20M <EOR>\r\n"
      "<CALL:4>DL1A <MODE:2>CW\r\n <EOR>\r\n"
      "<CALL:4>G3AB <FREQ:6>14.025 <EOR>\r\n");
  r.settings.useBandFilter = true;
  r.settings.displayErrors = true;
  r.selectBand("20M");
  EXPECT_EQ(r.run(), RunOutcome::Finished);
  EXPECT_EQ(r.found, 2);
  EXPECT_EQ(r.other, 1);
  EXPECT_EQ(r.filtered(),
            " <CALL:4>K1XX <BAND:3>20M <EOR>\r\n <CALL:4>G3AB <FREQ:6>14.025 <EOR>\r\n");
  // The line break that stood before the end tag in the source is gone in the output.
  EXPECT_EQ(r.unfiltered(), " <CALL:4>DL1A <MODE:2>CW <EOR>\r\n");
  EXPECT_TRUE(r.finalMessageShown());
  // The final information is the only message, so the missing band was not told.
  EXPECT_EQ(r.frontEnd.messages.size(), 1u);
}

TEST(CriteriaRun, MissingCallEndsTheRunEvenWithOnlyTheQsoCountFilter) {
  LogRun r(
      "<CALL:4>K1XX <EOR>\r\n"
      "<STATION_CALLSIGN:4>DL1A <EOR>\r\n"
      "<CALL:4>G3AB <EOR>\r\n");
  r.analyse();
  r.settings.useQsoNumbersFilter = true;
  r.settings.qsoNumbers = 1;
  EXPECT_EQ(r.run(), RunOutcome::EndedByDataError);
  EXPECT_EQ(r.filtered(), " <CALL:4>K1XX <EOR>\r\n");
  // The record that ended the run is kept in the unfiltered file; G3AB after it is in neither.
  EXPECT_EQ(r.unfiltered(), " <STATION_CALLSIGN:4>DL1A <EOR>\r\n");
  ASSERT_EQ(r.frontEnd.messages.size(), 1u);
  EXPECT_EQ(r.frontEnd.messages[0].kind, MessageKind::DataError);
  EXPECT_EQ(r.frontEnd.messages[0].text,
            "There is no CALL field in record:\n <STATION_CALLSIGN:4>DL1A <EOR>");
}

TEST(CriteriaRun, QsoCountKeepsEveryRecordOfStationsMetThatOften) {
  LogRun r(
      "<CALL:4>K1XX <EOR>\r\n<CALL:4>DL1A <EOR>\r\n<CALL:4>G3AB <EOR>\r\n"
      "<call:4>k1xx <EOR>\r\n<CALL:4>G3AB <EOR>\r\n<CALL:4>G3AB <EOR>\r\n");
  r.analyse();
  r.settings.useQsoNumbersFilter = true;
  r.settings.qsoNumbers = 2;
  EXPECT_EQ(r.run(), RunOutcome::Finished);
  // K1XX is met twice when letter case is ignored, DL1A once and G3AB three times; only an exact 2
  // passes.
  EXPECT_EQ(r.filtered(), " <CALL:4>K1XX <EOR>\r\n <call:4>k1xx <EOR>\r\n");
}

TEST(CriteriaRun, UniqueValueKeepsTheFirstPassingRecordOfEachValueInEveryRun) {
  // The SSB record fails the mode filter and must not use up K1XX, so the second record is kept
  // and the third is the repeat.
  LogRun r(
      "<CALL:4>K1XX <MODE:3>SSB <EOR>\r\n"
      "<CALL:4>K1XX <MODE:2>CW <EOR>\r\n"
      "<CALL:4>K1XX <MODE:2>CW <EOR>\r\n"
      "<CALL:4>DL1A <MODE:2>CW <EOR>\r\n");
  r.settings.useModeFilter = true;
  r.selectMode("CW");
  r.settings.useUniqueValueFilter = true;
  r.settings.uniqueField = "CALL";
  const std::string expected =
      " <CALL:4>K1XX <MODE:2>CW <EOR>\r\n <CALL:4>DL1A <MODE:2>CW <EOR>\r\n";
  // The second round would keep nothing if the values seen in the first were not forgotten; the
  // other count starts afresh too.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(r.run(), RunOutcome::Finished);
    EXPECT_EQ(r.filtered(), expected);
    EXPECT_EQ(r.other, 2);
  }
}

TEST(CriteriaRun, UnreadableExternalFileEndsTheRunBeforeAnyOutput) {
  LogRun r("<CALL:4>K1XX <EOR>\r\n");
  r.settings.useFileDataFilter = true;
  r.settings.fileField = "CALL";
  r.settings.fileWithData = r.dir.file("calls.txt");
  EXPECT_EQ(r.run(), RunOutcome::Failed);
  ASSERT_EQ(r.frontEnd.messages.size(), 1u);
  EXPECT_EQ(r.frontEnd.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(r.frontEnd.messages[0].text,
            "Cannot read " + r.dir.file("calls.txt") + ": No such file or directory");
  EXPECT_FALSE(testing::pathExists(r.dir.file("log_filtered.adi")));

  // The same settings work once the file exists, and the small letters in it still match.
  r.dir.write("calls.txt", "k1xx\n");
  EXPECT_EQ(r.run(), RunOutcome::Finished);
  EXPECT_EQ(r.found, 1);
}

}  // namespace
}  // namespace logsieve::filter
