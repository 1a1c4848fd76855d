// SPDX-License-Identifier: GPL-3.0-or-later
// A large source is filtered in two halves at once. Whatever happens in either half, the outputs,
// counts, statistics and messages must be those of one pass through the file in order: each case
// runs the same log split (at a few hundred KiB) and unsplit and compares them byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "filter/filter_run.h"
#include "lists/list_index.h"
#include "stats/award_view.h"
#include "stats/statistics_tables.h"
#include "support/run_fixture.h"

namespace logsieve::filter {
namespace {

constexpr std::size_t kLogSize = 400 << 10;

// Numbered records of stations that repeat, so that many calls are met in both halves.
class Log {
 public:
  Log() { m_text = "Test log\r\n<EOH>\r\n"; }

  void add(const std::string& call, const std::string& band, const std::string& extra = "") {
    char number[8];
    std::snprintf(number, sizeof number, "%07d", ++m_count);
    m_text += "<N:7>" + std::string(number) + " <CALL:" + std::to_string(call.size()) + ">" + call +
              " <BAND:" + std::to_string(band.size()) + ">" + band + " <MODE:2>CW <QSO_DATE:8>" +
              std::to_string(2010 + m_count % 5) + "0101 " + extra + "<EOR>\r\n";
  }
  void fillTo(std::size_t size) {
    for (int n = 0; m_text.size() < size; ++n)
      add("S" + std::to_string(n % 700), n % 7 == 0 ? "20M" : "40M");
  }
  void append(const std::string& text) { m_text += text; }
  const std::string& text() const { return m_text; }
  std::size_t size() const { return m_text.size(); }

 private:
  std::string m_text;
  int m_count = 0;
};

Log plainLog() {
  Log log;
  log.add("DL1ABC", "20M");
  log.add("K1AA", "40M");  // fails on its band: K1AA stays free
  log.add("DL3MIX", "20M");
  log.fillTo(kLogSize * 3 / 4);
  log.add("DL1ABC", "20M");  // met in the first half
  log.add("K1AA", "20M");    // the first K1AA that passes
  log.add("DL2XYZ", "20M");
  log.add("DL2XYZ", "20M");
  log.add("dl3mix", "20M");    // met in the first half, in capitals
  log.add("  k2pad ", "20M");  // the value as read, without the blanks
  log.add("K2PAD", "20M");
  log.fillTo(kLogSize);
  return log;
}

// A record without MODE in the second half.
Log logWithDataError() {
  Log log;
  log.fillTo(kLogSize * 3 / 4);
  log.append("<N:7>9999999 <CALL:4>K9ZZ <BAND:3>20M <EOR>\r\n");
  log.fillTo(kLogSize);
  return log;
}

// NOTES values over several lines, with what looks like end tags in them, around the split point.
Log logWithNotesAcrossTheSplit() {
  Log log;
  log.fillTo(kLogSize * 43 / 100);
  const std::string notes = std::string(400, 'n') + "\r\nthen <EOR>\r\n<CALL:4>K9ZZ";
  for (int n = 0; log.size() < kLogSize * 49 / 100; ++n) {
    log.add("N" + std::to_string(n), "20M",
            "<NOTES:" + std::to_string(notes.size()) + ">" + notes + " <BAND:3>20M ");
  }
  log.fillTo(kLogSize);
  return log;
}

// Text with a field tag but no end tag after the last record, after NOTES over several lines so
// that the lines counted and the records read differ.
Log logWithUnfinishedTail() {
  Log log;
  log.add("N1", "20M", "<NOTES:14>first\r\nsecond ");
  log.fillTo(kLogSize);
  log.append("end of log\r\n\r\n<CALL:4>K9ZZ <BAND:3>20M\r\n");
  return log;
}

// A DOS end mark in the first half is an ordinary byte: both halves are read.
Log logWithCharacter26() {
  Log log;
  log.fillTo(kLogSize / 10);
  log.append("\x1a");
  log.fillTo(kLogSize);
  return log;
}

// Records of entities and zones worked and confirmed in both halves, so that slots worked in one
// half are confirmed in the other; some records have no band, no entity or no zone.
Log logWithAwards() {
  Log log;
  const auto field = [](const std::string& name, const std::string& value) {
    return "<" + name + ":" + std::to_string(value.size()) + ">" + value + " ";
  };
  const char* const bands[] = {"20M", "40M", "", "11M", "6M"};  // "" and 11M: FREQ decides
  for (int n = 0; log.size() < kLogSize; ++n) {
    std::string extra = field("DXCC", std::to_string(n * 7 % 60)) +
                        field("CQZ", std::to_string(n % 43)) +
                        field("FREQ", n % 3 ? "7.1" : "24.9");
    if (n % 5 == 1) extra += field("COUNTRY", "Japan");
    if (n % 97 == 0) extra += field("QSL_RCVD", "Y");
    if (n % 89 == 0) extra += field("LOTW_QSL_RCVD", "Y");
    if (n % 83 == 0) extra += field("EQSL_QSL_RCVD", "y");
    log.add("A" + std::to_string(n), bands[n % 5], extra);
  }
  return log;
}

// Everything a run leaves behind, the folder it ran in written as DIR.
struct Outcome {
  RunOutcome outcome;
  std::string filtered;
  std::string unfiltered;
  std::string statistics;
  std::string messages;
  std::int64_t found;
  std::int64_t other;
  bool secondHalfTaken;
  std::int64_t positionPastMaximum;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
    text.replace(at, from.size(), to);
  return text;
}

std::string gridsOf(const stats::StatisticsTables& tables) {
  std::string text;
  for (const stats::StatisticsGrid* grid :
       {&tables.bandTable(), &tables.modeTable(), &tables.monthTable(), &tables.yearTable(),
        &tables.qslTable()}) {
    for (const auto& row : *grid) {
      for (const std::string& cell : row) text += cell + "|";
      text += "\n";
    }
  }
  for (const stats::AwardPage page : {stats::AwardPage::Dxcc, stats::AwardPage::CqZones})
    text += stats::awardCsv(stats::awardView(tables.awards(), page, {}), page);
  return text;
}

// A run with band 20M and unique CALL on, its statistics counted.
struct SplitRun : testing::RunFixture {
  SplitRun(const Log& log, bool split)
      : testing::RunFixture(log.text()),
        options(stats::startStatisticsOptions(testing::shippedLists())),
        tables(options, testing::shippedLists()) {
    options.countAwards = true;
    statistics = &tables;
    settings.selectedBands.at(
        static_cast<std::size_t>(lists::indexOfName(testing::shippedLists().bands, "20M"))) = true;
    settings.useBandFilter = true;
    settings.useUniqueValueFilter = true;
    settings.uniqueField = "CALL";
    splitOptions.splitSize = split ? 64 << 10 : kLogSize * 2;
    splitOptions.threads = 2;
  }
  // Calls `act` once, at the first batch of lines after `found` records have passed: a place
  // in the first half that both runs reach alike.
  void onceFound(std::int64_t found, std::function<void()> act) {
    frontEnd.onEvents = [this, found, act, done = false](int) mutable {
      if (done || frontEnd.foundCount < found) return;
      done = true;
      act();
    };
  }
  Outcome outcome(RunOutcome result) const {
    std::string messages;
    for (const auto& message : frontEnd.messages)
      messages += std::to_string(static_cast<int>(message.kind)) + " " + message.text + "\n";
    return {result,
            testing::readFile(dir.file("log_filtered.adi")),
            testing::readFile(dir.file("log_unfiltered.adi")),
            gridsOf(tables),
            replaced(messages, dir.path(), "DIR"),
            found,
            other,
            secondHalfTaken,
            frontEnd.positionPastMaximum};
  }

  stats::StatisticsOptions options;
  stats::StatisticsTables tables;
};

void selectMode(SplitRun& run, const char* mode) {
  run.settings.useModeFilter = true;
  run.settings.selectedModes.at(
      static_cast<std::size_t>(lists::indexOfName(testing::shippedLists().modes, mode))) = true;
}

struct SplitCase {
  const char* name;
  Log (*log)();
  std::function<void(SplitRun&)> setUp;
  bool secondHalfTaken;
};

const SplitCase kCases[] = {
    {"unique calls met in both halves", plainLog, [](SplitRun&) {}, true},
    {"every call", plainLog, [](SplitRun& run) { run.settings.useUniqueValueFilter = false; },
     true},
    // The log's QSOs all have one date and no time: the same call on the same band is one QSO.
    {"duplicate QSOs met in both halves", plainLog,
     [](SplitRun& run) {
       run.settings.useUniqueValueFilter = false;
       run.settings.useDuplicatesFilter = true;
       run.settings.duplicatesSameMode = false;
     },
     true},
    {"fields extracted", plainLog,
     [](SplitRun& run) {
       run.settings.useFieldsFilter = true;
       run.settings.extractFields = {"CALL", "N"};
     },
     true},
    {"a setting changed mid-run", plainLog,
     [](SplitRun& run) { run.onceFound(40, [&run] { run.settings.useBandFilter = false; }); },
     false},
    // How the award pages show the tables changes no count: the second half still fits.
    {"award pages shown otherwise mid-run", plainLog,
     [](SplitRun& run) {
       run.onceFound(40, [&run] {
         run.options.awardPaper = false;
         run.options.awardNeededOnly = true;
       });
     },
     true},
    {"statistics zeroed mid-run", plainLog,
     [](SplitRun& run) { run.onceFound(40, [&run] { run.tables.applyUserBand(); }); }, false},
    {"a data error in the second half, answered OK", logWithDataError,
     [](SplitRun& run) {
       run.settings.displayErrors = false;  // messages shown
       selectMode(run, "CW");
       run.frontEnd.answers = {Answer::Ok};
     },
     false},
    {"a data error in the second half, answered Cancel", logWithDataError,
     [](SplitRun& run) {
       run.settings.displayErrors = false;
       selectMode(run, "CW");
       run.frontEnd.answers = {Answer::Cancel};
     },
     false},
    {"missing information with messages off", logWithDataError,
     [](SplitRun& run) { selectMode(run, "CW"); }, true},
    {"a stop in the first half", plainLog,
     [](SplitRun& run) {
       run.frontEnd.answers = {Answer::Yes};
       run.onceFound(40, [&run] { run.stop = true; });
     },
     false},
    {"a stop answered No", plainLog,
     [](SplitRun& run) {
       run.frontEnd.answers = {Answer::No};
       run.onceFound(40, [&run] { run.stop = true; });
     },
     true},
    {"a record across the split point", logWithNotesAcrossTheSplit, [](SplitRun&) {}, false},
    {"a character 26 in the first half", logWithCharacter26, [](SplitRun&) {}, true},
    {"an unfinished last record", logWithUnfinishedTail, [](SplitRun&) {}, true},
    {"award tables", logWithAwards,
     [](SplitRun& run) {
       run.settings.useBandFilter = false;
       run.settings.useUniqueValueFilter = false;
     },
     true},
};

class SplitRunTest : public ::testing::TestWithParam<SplitCase> {};

// Split, the second half is taken in once it has ended or, in lockstep, a few kilobytes at a time
// while it runs, so that whatever ends it comes after some of it was taken in.
TEST_P(SplitRunTest, GivesWhatOnePassInOrderGives) {
  const SplitCase& c = GetParam();
  const Log log = c.log();
  const auto runOnce = [&](bool split, bool lockstep) {
    SplitRun run(log, split);
    run.splitOptions.intakeLockstep = lockstep;
    run.splitOptions.intakeStep = 8 << 10;
    c.setUp(run);
    return run.outcome(run.run());
  };
  const Outcome whole = runOnce(false, false);
  for (const bool lockstep : {false, true}) {
    SCOPED_TRACE(lockstep ? "taken in while it runs" : "taken in as it comes");
    const Outcome split = runOnce(true, lockstep);
    EXPECT_FALSE(whole.secondHalfTaken);
    EXPECT_EQ(split.secondHalfTaken, c.secondHalfTaken);
    EXPECT_EQ(split.outcome, whole.outcome);
    EXPECT_TRUE(split.filtered == whole.filtered) << "the filtered outputs differ";
    EXPECT_TRUE(split.unfiltered == whole.unfiltered) << "the unfiltered outputs differ";
    EXPECT_EQ(split.statistics, whole.statistics);
    EXPECT_EQ(split.messages, whole.messages);
    EXPECT_EQ(split.found, whole.found);
    EXPECT_EQ(split.other, whole.other);
    EXPECT_GT(whole.found, 0);
    EXPECT_EQ(split.positionPastMaximum, -1) << "the progress passed its maximum";
  }
  EXPECT_EQ(whole.positionPastMaximum, -1) << "the progress passed its maximum";
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitRunTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.name; *c != '\0'; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  }
  return name;
});

// The progress reaches its maximum with the last lines and never passes it, whichever way the
// second half went: a count of the second half's lines kept after it was thrown away would
// fill the bar while the first reads on.
TEST(SplitRunProgress, EndsAtTheLinesCounted) {
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "second half thrown away" : "second half taken");
    SplitRun run(plainLog(), true);
    if (changed) run.onceFound(40, [&run] { run.settings.useUniqueValueFilter = false; });
    ASSERT_EQ(run.run(), RunOutcome::Finished);
    EXPECT_EQ(run.secondHalfTaken, !changed);
    EXPECT_EQ(run.frontEnd.progressPosition, run.frontEnd.progressMaximum);
    // Once with the last lines, and perhaps once while waiting for a second half that has read
    // its last lines; a stale count of them stands at the maximum for every batch after.
    EXPECT_GE(run.frontEnd.positionsAtMaximum, 1);
    EXPECT_LE(run.frontEnd.positionsAtMaximum, 2);
    EXPECT_EQ(run.frontEnd.positionPastMaximum, -1);
  }
}

}  // namespace
}  // namespace logsieve::filter

namespace logsieve::filter {
namespace {

// The second half's outputs are copied in by the system in large pieces that end anywhere in a
// record: a stop while they are copied must still leave whole records. Once the reading has
// begun, every look at the events shows the progress first, but not those of the copying in
// (nor the one after it); a stop at each of these is tried.
TEST(SplitRunStop, WhileTheSecondHalfIsCopiedInLeavesWholeRecords) {
  Log log;
  log.fillTo(std::size_t{40} << 20);  // more than one piece in the second half
  struct Ended {
    RunOutcome outcome;
    int quietEvents;
    bool secondHalfTaken;
    std::string filtered;
    std::string unfiltered;
  };
  const auto runStoppedAt = [&log](int stopAt) {
    SplitRun run(log, true);
    run.settings.useUniqueValueFilter = false;
    run.splitOptions.intakeLockstep = true;  // the same pieces in every run
    run.splitOptions.intakeStep = 8 << 20;
    int quiet = 0;
    int positionsBefore = 0;
    run.frontEnd.onEvents = [&](int) {
      const int positions = run.frontEnd.positionCalls;
      if (positions > 0 && positions == positionsBefore && ++quiet == stopAt) run.stop = true;
      positionsBefore = positions;
    };
    const RunOutcome outcome = run.run();
    return Ended{outcome, quiet, run.secondHalfTaken,
                 testing::readFile(run.dir.file("log_filtered.adi")),
                 testing::readFile(run.dir.file("log_unfiltered.adi"))};
  };
  const Ended whole = runStoppedAt(0);
  ASSERT_EQ(whole.outcome, RunOutcome::Finished);
  ASSERT_TRUE(whole.secondHalfTaken);
  ASSERT_GE(whole.quietEvents, 3);
  for (int stopAt = 1; stopAt <= whole.quietEvents; ++stopAt) {
    SCOPED_TRACE("stop at quiet event " + std::to_string(stopAt));
    const Ended stopped = runStoppedAt(stopAt);
    EXPECT_EQ(stopped.outcome, RunOutcome::Stopped);
    for (const auto& [written, full] : {std::pair{&stopped.filtered, &whole.filtered},
                                        std::pair{&stopped.unfiltered, &whole.unfiltered}}) {
      EXPECT_TRUE(written->ends_with("<EOR>\r\n") || written->ends_with("<EOH>\r\n"));
      EXPECT_TRUE(full->starts_with(*written));
    }
  }
}

}  // namespace
}  // namespace logsieve::filter
