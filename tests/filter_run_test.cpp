// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/filter_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <new>

#include "adif/source_analysis.h"
#include "support/run_fixture.h"
#include "support/scripted_front_end.h"
#include "support/shipped_lists.h"
#include "support/test_files.h"

namespace logsieve::filter {
namespace {

using testing::ScriptedFrontEnd;
using testing::TempDir;

const std::string kLog =
    "Test log\r\n<EOH>\r\n"
    "<CALL:4>DL1A <BAND:3>20M <MODE:2>CW <QSO_DATE:8>20230101 <EOR>\r\n"
    "<CALL:4>K1XX <BAND:3>40M <MODE:3>SSB <QSO_DATE:8>20230102 <EOR>\r\n"
    "<CALL:4>G3AB <BAND:3>20M <MODE:3>FT8 <QSO_DATE:8>20230103 <EOR>\r\n"
    "<CALL:4>JA1X <BAND:3>15M\r\n";  // no end tag: dropped

struct RunFixture : testing::RunFixture {
  explicit RunFixture(const std::string& log = kLog) : testing::RunFixture(log) {}
  std::string filtered() const { return testing::readFile(dir.file("log_filtered.adi")); }
  std::string unfiltered() const { return testing::readFile(dir.file("log_unfiltered.adi")); }
};

TEST(FilterRun, WithNoCriterionEveryRecordIsFoundAndTheFinalMessageSaysSo) {
  RunFixture f;
  EXPECT_EQ(f.run(), RunOutcome::Finished);
  EXPECT_EQ(f.found, 3);
  EXPECT_EQ(f.other, 0);
  ASSERT_EQ(f.frontEnd.messages.size(), 2u);  // the final message, then the dropped record
  const auto& last = f.frontEnd.messages[0];
  EXPECT_EQ(last.kind, MessageKind::Information);
  EXPECT_EQ(last.text,
            "End of Filtering!\n\nFound Records: 3\nOther  Records: 0\nTotal   Records: 3\n\n"
            "Filtered records are saved in file:\n" +
                f.dir.file("log_filtered.adi") + "\n\nOther records are saved in file:\n" +
                f.dir.file("log_unfiltered.adi"));
  EXPECT_EQ(f.frontEnd.progressMaximum, 6);
  EXPECT_EQ(f.frontEnd.progressPosition, 6);
  EXPECT_FALSE(f.frontEnd.progressVisible);
  EXPECT_FALSE(f.frontEnd.running);
  EXPECT_EQ(f.frontEnd.foundCount, 3);
  EXPECT_EQ(f.filtered().find("JA1X"), std::string::npos);
}

// Text after the last end-of-record tag reaches neither output; when it holds a field tag it was
// a record that never ended, and a run that reaches the end says so after the final message,
// naming the line of its first field tag.
TEST(FilterRun, AnUnfinishedLastRecordIsReportedAfterTheFinalMessage) {
  const std::string header = "Log\r\n<EOH>\r\n";
  const std::string record = "<CALL:4>DL1A <BAND:3>20M <MODE:2>CW <EOR>\r\n";
  const struct {
    const char* name;
    std::string log;
    std::int64_t line;  // 0: no warning
  } cases[] = {
      {"complete", header + record, 0},
      {"a last record without an end tag", header + record + "<CALL:4>K1XX <BAND:3>20", 4},
      {"blank lines and a comment first", header + record + "\r\n-- end --\r\n<CALL:4>K1XX\r\n", 6},
      {"only a comment", header + record + "exported by hand\r\n", 0},
      {"after a record on the same line", header + "<CALL:4>DL1A <EOR> <CALL:4>K1XX <BAND", 3},
      {"a NOTES value that runs on", header + record + "<NOTES:90>one\r\ntwo\r\n", 4},
      {"an end tag without a record", header + record + "<EOR>\r\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture f(c.log);
    EXPECT_EQ(f.run(), RunOutcome::Finished);
    ASSERT_GE(f.frontEnd.messages.size(), 1u);
    const auto final =
        std::find_if(f.frontEnd.messages.begin(), f.frontEnd.messages.end(),
                     [](const auto& m) { return m.kind == MessageKind::Information; });
    ASSERT_NE(final, f.frontEnd.messages.end());
    const std::size_t after = static_cast<std::size_t>(final - f.frontEnd.messages.begin()) + 1;
    if (c.line == 0) {
      EXPECT_EQ(f.frontEnd.messages.size(), after);
      continue;
    }
    ASSERT_EQ(f.frontEnd.messages.size(), after + 1);
    EXPECT_EQ(f.frontEnd.messages.back().kind, MessageKind::Warning);
    EXPECT_EQ(f.frontEnd.messages.back().text,
              "Warning: the text from line " + std::to_string(c.line) + " of " +
                  f.settings.fileName + " to its end has no <EOR>; it is in neither output.");
    EXPECT_EQ(f.filtered().find("K1XX"), std::string::npos);
    EXPECT_EQ(f.unfiltered().find("K1XX"), std::string::npos);
  }
}

TEST(FilterRun, EmptySourceGivesEmptyOutputsAndZeroCounts) {
  RunFixture f("");
  EXPECT_EQ(f.run(), RunOutcome::Finished);
  EXPECT_EQ(f.filtered(), "");
  EXPECT_EQ(f.unfiltered(), "");
  EXPECT_NE(f.frontEnd.messages.back().text.find(
                "Found Records: 0\nOther  Records: 0\nTotal   Records: 0"),
            std::string::npos);
}

struct ValidationCase {
  const char* expected;
  std::function<void(FilterSettings&, bool&)> change;
};

TEST(FilterRun, ValidationShowsTheFirstFailedCheckAndTouchesNothing) {
  const ValidationCase cases[] = {
      {"No source file set!",
       [](FilterSettings& s, bool& shown) {
         shown = false;
         s.useDateFilter = true;
       }},
      {"Source file not exists!", [](FilterSettings& s, bool&) { s.fileName += ".gone"; }},
      {"Start date is higher then End date!",
       [](FilterSettings& s, bool&) {
         s.useDateFilter = true;
         s.dateFrom = {2023, 5, 2};
         s.dateTo = {2023, 5, 1};
         s.useUserFilter = true;
       }},
      {"User definied field is not selected!",
       [](FilterSettings& s, bool&) {
         s.useUserFilter = true;
         s.useUniqueValueFilter = true;
       }},
      {"Field for unique records is not selected!",
       [](FilterSettings& s, bool&) {
         s.useUniqueValueFilter = true;
         s.useFileDataFilter = true;
       }},
      {"Field for external data is not selected!",
       [](FilterSettings& s, bool&) { s.useFileDataFilter = true; }},
      {"File name for external data not set!",
       [](FilterSettings& s, bool&) {
         s.useFileDataFilter = true;
         s.fileField = "CALL";
       }},
  };
  for (const auto& c : cases) {
    RunFixture f;
    bool sourceShown = true;
    c.change(f.settings, sourceShown);
    FilterRun run(f.settings, testing::shippedLists(), f.inventory, nullptr, f.frontEnd, f.stop);
    EXPECT_EQ(run.startRun(sourceShown), RunOutcome::Refused) << c.expected;
    ASSERT_EQ(f.frontEnd.messages.size(), 1u) << c.expected;
    EXPECT_EQ(f.frontEnd.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(f.frontEnd.messages[0].text, c.expected);
    EXPECT_FALSE(testing::pathExists(f.dir.file("log_filtered.adi")));
  }
}

TEST(FilterRun, EqualDatesAndAMissingExternalFilePassValidation) {
  FilterSettings settings;
  settings.fileName = "/etc/hostname";
  settings.useDateFilter = true;
  settings.dateFrom = settings.dateTo = {2023, 1, 1};
  settings.useFileDataFilter = true;
  settings.fileField = "CALL";
  settings.fileWithData = "/nonexistent/list.txt";
  settings.useCountryFilter = true;
  EXPECT_EQ(validateFilterSettings(settings, true, [](const std::string&) { return true; }),
            std::nullopt);
}

TEST(FilterRun, StopAnsweredNoGoesOnAsIfNothingHappened) {
  RunFixture f;
  f.frontEnd.onEvents = [&](int call) {
    if (call == 3) f.stop = true;
  };
  f.frontEnd.answers = {Answer::No};
  EXPECT_EQ(f.run(), RunOutcome::Finished);
  EXPECT_EQ(f.found, 3);
  EXPECT_EQ(f.frontEnd.messages.front().kind, MessageKind::Confirmation);
  EXPECT_EQ(f.frontEnd.messages.front().text, "Are you really want to stop ?");
}

TEST(FilterRun, StopAnsweredYesKeepsWhatWasWrittenWithoutFinalMessage) {
  RunFixture f;
  f.frontEnd.onEvents = [&](int call) {
    if (call == 4) f.stop = true;  // after the line of the second record
  };
  f.frontEnd.answers = {Answer::Yes};
  EXPECT_EQ(f.run(), RunOutcome::Stopped);
  ASSERT_EQ(f.frontEnd.messages.size(), 1u);
  EXPECT_EQ(f.frontEnd.messages[0].kind, MessageKind::Confirmation);
  const std::string filtered = f.filtered();
  EXPECT_NE(filtered.find("K1XX"), std::string::npos);
  EXPECT_EQ(filtered.find("G3AB"), std::string::npos);
  EXPECT_FALSE(f.frontEnd.running);
  EXPECT_FALSE(f.frontEnd.progressVisible);
}

// Every long phase of a run lets events run every few milliseconds and honours a confirmed
// stop there: a stop set at the first events of the phase ends the run in it.
TEST(FilterRun, StopIsHonouredInEveryLongPhase) {
  // Lets events run every 8 MiB while counting: a log a little larger counts as long.
  std::string longLog = "<EOH>\r\n";
  while (longLog.size() < (std::size_t{9} << 20)) longLog += "<CALL:4>DL1A <BAND:3>20M <EOR>\r\n";
  std::string values;
  for (int n = 0; n < 5000; ++n) values += "K" + std::to_string(n) + "\r\n";

  enum Phase { Counting, ExternalValues, Reading, Exporting };
  const struct {
    const char* name;
    Phase phase;
  } cases[] = {
      {"the line count", Counting},
      {"loading the external values", ExternalValues},
      {"reading the source", Reading},
      {"the table exports", Exporting},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture f(c.phase == Counting ? longLog : kLog);
    f.splitOptions.threads = 1;
    if (c.phase == ExternalValues) {
      f.settings.useFileDataFilter = true;
      f.settings.fileField = "CALL";
      f.settings.fileWithData = f.dir.write("values.txt", values);
    }
    f.settings.saveAsText = c.phase == Exporting;
    // The run shows its progress bar while reading, hides it, and the exports show it again.
    f.frontEnd.onEvents = [&](int) {
      const int shown = f.frontEnd.progressShown;
      const bool inPhase = c.phase == Counting || c.phase == ExternalValues ? shown == 0
                           : c.phase == Reading                             ? shown == 1
                                                                            : shown == 2;
      if (inPhase) f.stop = true;
    };
    f.frontEnd.answers = {Answer::Yes};
    EXPECT_EQ(f.run(), RunOutcome::Stopped);
    ASSERT_EQ(f.frontEnd.messages.size(), 1u);
    EXPECT_EQ(f.frontEnd.messages[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(testing::pathExists(f.dir.file("log_filtered.adi")),
              c.phase == Reading || c.phase == Exporting);
    if (c.phase == Exporting) EXPECT_EQ(f.filtered().find("JA1X"), std::string::npos);
    EXPECT_FALSE(f.frontEnd.running);
  }
}

// Another run puts its outputs in place in the same folder: the run waits for it, letting events
// run, and says so once after two seconds. A stop while it waits ends the run with nothing put in
// place: what stood at the output names stays as it was.
TEST(FilterRun, WaitsForAnotherRunOnTheFolderWhileEventsRun) {
  for (const bool stopWhileWaiting : {false, true}) {
    SCOPED_TRACE(stopWhileWaiting ? "stopped while waiting" : "waited until the other ended");
    RunFixture f;
    f.dir.write("log_filtered.adi", "OLD");
    int otherRun = ::open(f.dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(otherRun, LOCK_EX), 0);
    f.frontEnd.onEvents = [&](int) {
      if (f.frontEnd.notices.empty() || otherRun < 0) return;
      if (stopWhileWaiting) {
        f.stop = true;
        return;
      }
      ::close(otherRun);
      otherRun = -1;
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(f.run(), stopWhileWaiting ? RunOutcome::Stopped : RunOutcome::Finished);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(f.frontEnd.notices, (std::vector<std::string>{
                                      "Waiting for another run on this folder to finish...", ""}));
    EXPECT_FALSE(f.frontEnd.running);
    if (stopWhileWaiting) {
      ASSERT_EQ(f.frontEnd.messages.size(), 1u);
      EXPECT_EQ(f.frontEnd.messages[0].kind, MessageKind::Confirmation);
      EXPECT_EQ(f.filtered(), "OLD");
      EXPECT_FALSE(testing::pathExists(f.dir.file("log_unfiltered.adi")));
      ::close(otherRun);
    } else {
      EXPECT_EQ(f.frontEnd.messages[0].kind, MessageKind::Information);
      EXPECT_NE(f.filtered().find("G3AB"), std::string::npos);
    }
  }
}

// Memory that cannot be had ends the run as a failure: a message naming the log, and nothing
// put in place.
TEST(FilterRun, MemoryThatCannotBeHadEndsTheRunAsAFailure) {
  RunFixture f;
  f.dir.write("log_filtered.adi", "OLD");
  f.frontEnd.onEvents = [&](int) {
    if (f.frontEnd.running) throw std::bad_alloc();
  };
  EXPECT_EQ(f.run(), RunOutcome::Failed);
  ASSERT_EQ(f.frontEnd.messages.size(), 1u);
  EXPECT_EQ(f.frontEnd.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(f.frontEnd.messages[0].text, "Not enough memory to filter " + f.settings.fileName);
  EXPECT_EQ(f.filtered(), "OLD");
  EXPECT_FALSE(testing::pathExists(f.dir.file("log_unfiltered.adi")));
  EXPECT_FALSE(f.frontEnd.running);
  EXPECT_FALSE(f.frontEnd.progressVisible);
}

TEST(FilterRun, AnOutputThatCannotBeCreatedEndsTheRunBeforeReading) {
  RunFixture f;
  // A folder in the way of the output cannot be opened for writing, even by root.
  ASSERT_EQ(::mkdir(f.dir.file("log_unfiltered.adi").c_str(), 0700), 0);
  const std::string before = testing::readFile(f.settings.fileName);
  EXPECT_EQ(f.run(), RunOutcome::Failed);
  ASSERT_EQ(f.frontEnd.messages.size(), 1u);
  EXPECT_EQ(f.frontEnd.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(f.frontEnd.messages[0].text,
            "Cannot create " + f.dir.file("log_unfiltered.adi") + ": Is a directory");
  EXPECT_EQ(testing::readFile(f.settings.fileName), before);
  EXPECT_FALSE(f.frontEnd.running);
  EXPECT_FALSE(testing::pathExists(f.dir.file("log_filtered.adi")));
}

// The log was analysed, then a FIFO took its place before "Go!": reading it would find no
// records (or wait for a writer) and report an empty run as a success.
TEST(FilterRun, ASourceThatIsNoLongerARegularFileIsRefused) {
  RunFixture f;
  ASSERT_EQ(::unlink(f.settings.fileName.c_str()), 0);
  ASSERT_EQ(::mkfifo(f.settings.fileName.c_str(), 0600), 0);
  EXPECT_EQ(f.run(), RunOutcome::Failed);
  ASSERT_EQ(f.frontEnd.messages.size(), 1u);
  EXPECT_EQ(f.frontEnd.messages[0].text,
            "Cannot read " + f.settings.fileName + ": not a regular file");
  EXPECT_FALSE(testing::pathExists(f.dir.file("log_filtered.adi")));
}

// "Go!" takes the line count of the analysis while the file is the one analysed and unchanged,
// and counts again otherwise. The analysis's count is set below the truth here, as a stale one
// would be: taken, the progress stops at it; counted again, it is the file's.
TEST(FilterRun, TakesTheAnalysisLineCountOnlyWhileTheFileIsUnchanged) {
  const std::string extraRecord = "<CALL:4>VK2A <BAND:3>20M <EOR>\r\n";
  // The same size with one line more, so that only a new file at the path tells it apart.
  std::string sameSize = kLog;
  sameSize.replace(sameSize.find(" <BAND:3>40M"), 1, "\n");
  struct Case {
    const char* name;
    std::function<void(RunFixture&)> change;
    std::int64_t maximum;
  };
  const Case cases[] = {
      {"unchanged", [](RunFixture&) {}, 4},
      {"appended to",
       [&](RunFixture& f) { std::ofstream(f.settings.fileName, std::ios::app) << extraRecord; }, 7},
      {"replaced by a file of the same size",
       [&](RunFixture& f) {
         ASSERT_EQ(
             std::rename(f.dir.write("new.adi", sameSize).c_str(), f.settings.fileName.c_str()), 0);
       },
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture f;
    ScriptedFrontEnd analysisFrontEnd;
    ASSERT_EQ(adif::analyseSourceFile(f.settings.fileName, f.inventory, analysisFrontEnd, f.stop),
              adif::AnalysisOutcome::Finished);
    ASSERT_EQ(f.inventory.linesIfUnchanged(f.settings.fileName), 6);
    f.inventory.countedLines->lines = 4;
    c.change(f);
    EXPECT_EQ(f.run(), RunOutcome::Finished);
    EXPECT_EQ(f.frontEnd.progressMaximum, c.maximum);
    EXPECT_EQ(f.frontEnd.progressPosition, c.maximum);
    EXPECT_EQ(f.frontEnd.positionPastMaximum, -1) << "the progress passed its maximum";
  }
}

}  // namespace
}  // namespace logsieve::filter
