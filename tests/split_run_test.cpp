// SPDX-License-Identifier: GPL-3.0-or-later
// A large source is filtered in two halves at once. Whatever happens in either half, the outputs,
// counts and statistics must be those of one pass through the file in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "filter/filter_run.h"
#include "lists/list_index.h"
#include "stats/statistics_tables.h"
#include "support/test_support.h"

namespace logsieve::filter {
namespace {


constexpr std::size_t kLogSize = std::size_t{40} << 20;

struct Qso {
  std::string call;
  std::string band;
  std::string year;
};

// Numbered records; the numbers tell which records each output holds, in which order.
class LargeLog {
 public:
  LargeLog() { m_text = "Large test log\r\n<EOH>\r\n"; }

  void add(const Qso& qso, const std::string& extra = "") {
    char number[8];
    std::snprintf(number, sizeof number, "%07d", ++m_count);
    m_text += "<N:7>" + std::string(number) + " <CALL:" + std::to_string(qso.call.size()) + ">" +
              qso.call + " <BAND:" + std::to_string(qso.band.size()) + ">" + qso.band +
              " <MODE:2>CW <QSO_DATE:8>" + qso.year + "0101 " + extra + "<EOR>\r\n";
    m_qsos.push_back(qso);
  }
  // Repeating stations on 40M and 20M up to `size` bytes: many calls are met in both halves.
  void fillTo(std::size_t size) {
    for (int n = 0; m_text.size() < size; ++n) {
      add({"S" + std::to_string(n % 2000), n % 7 == 0 ? "20M" : "40M",
           std::to_string(2010 + n % 5)});
    }
  }
  void append(const std::string& text) { m_text += text; }

  const std::string& text() const { return m_text; }
  std::size_t size() const { return m_text.size(); }
  const std::vector<Qso>& qsos() const { return m_qsos; }

 private:
  std::string m_text;
  std::vector<Qso> m_qsos;
  int m_count = 0;
};

// The record numbers of an output, in order.
std::vector<int> numbersIn(const std::string& output) {
  std::vector<int> numbers;
  for (std::size_t at = output.find("<N:7>"); at != std::string::npos;
       at = output.find("<N:7>", at + 1)) {
    numbers.push_back(std::stoi(output.substr(at + 5, 7)));
  }
  return numbers;
}

// One pass in order over the first `count` records: band 20M (up to the record at `bandUntil`)
// and, when `unique`, the first of its call.
struct Expected {
  std::vector<int> filtered;
  std::vector<int> unfiltered;
  std::map<std::string, std::int64_t> years;
};
Expected expectedRun(const std::vector<Qso>& qsos, std::size_t count,
                     std::size_t bandUntil = std::string::npos, bool unique = true) {
  Expected expected;
  std::set<std::string> calls;
  for (std::size_t i = 0; i < count; ++i) {
    const Qso& qso = qsos[i];
    const bool band = i >= bandUntil || qso.band == "20M";
    if (band && (!unique || calls.insert(qso.call).second)) {
      expected.filtered.push_back(static_cast<int>(i) + 1);
      ++expected.years[qso.year];
    } else {
      expected.unfiltered.push_back(static_cast<int>(i) + 1);
    }
  }
  return expected;
}

// A run over the log with band 20M and unique CALL on, its statistics counted.
struct SplitRun : testing::RunFixture {
  explicit SplitRun(const LargeLog& log)
      : testing::RunFixture(log.text()),
        options(stats::startStatisticsOptions(testing::shippedLists())),
        tables(options, testing::shippedLists()) {
    statistics = &tables;
    settings.selectedBands.at(
        static_cast<std::size_t>(lists::indexOfName(testing::shippedLists().bands, "20M"))) = true;
    settings.useBandFilter = true;
    settings.useUniqueValueFilter = true;
    settings.uniqueField = "CALL";
  }
  std::string filtered() const { return testing::readFile(dir.file("log_filtered.adi")); }
  std::string unfiltered() const { return testing::readFile(dir.file("log_unfiltered.adi")); }
  void expectOutputs(const Expected& expected) const {
    EXPECT_EQ(numbersIn(filtered()), expected.filtered);
    EXPECT_EQ(numbersIn(unfiltered()), expected.unfiltered);
    EXPECT_EQ(found, static_cast<std::int64_t>(expected.filtered.size()));
    EXPECT_EQ(other, static_cast<std::int64_t>(expected.unfiltered.size()));
  }

  stats::StatisticsOptions options;
  stats::StatisticsTables tables;
};

TEST(SplitRun, HalvesTogetherGiveTheRunOfTheWholeFile) {
  LargeLog log;
  log.add({"DL1ABC", "20M", "2020"});
  log.add({"K1AA", "40M", "2020"});  // fails on its band: K1AA stays free
  log.fillTo(kLogSize * 3 / 4);
  log.add({"DL1ABC", "20M", "2021"});  // met in the first half
  log.add({"K1AA", "20M", "2021"});    // the first K1AA that passes
  log.add({"DL2XYZ", "20M", "2022"});
  log.add({"DL2XYZ", "20M", "2022"});
  log.fillTo(kLogSize);

  for (const bool unique : {true, false}) {
    SCOPED_TRACE(unique ? "unique calls" : "every call");
    SplitRun split(log);
    split.settings.useUniqueValueFilter = unique;
    ASSERT_EQ(split.run(), RunOutcome::Finished);
    EXPECT_TRUE(split.secondHalfTaken);
    const Expected expected = expectedRun(log.qsos(), log.qsos().size(), std::string::npos, unique);
    split.expectOutputs(expected);
    EXPECT_EQ(split.frontEnd.foundCount, split.found);
    EXPECT_EQ(split.frontEnd.progressPosition, split.frontEnd.progressMaximum);

    const stats::StatisticsTables& tables = split.tables;
    EXPECT_EQ(tables.foundCount(), split.found);
    std::map<std::string, std::int64_t> years;
    for (const auto& [year, count] : tables.yearCounts()) years[year] = count;
    EXPECT_EQ(years, expected.years);
    for (const auto& row : tables.bandTable()) {
      if (row[0].find("20M") != std::string::npos || row[0].find("Total") != std::string::npos)
        EXPECT_EQ(std::stoll(row[1]), split.found) << row[0];
    }
  }
}

// The run reads the second half itself when the part cannot be taken as it is.
TEST(SplitRun, SettingsChangedDuringTheRunApplyToTheSecondHalfToo) {
  LargeLog log;
  log.fillTo(kLogSize);
  SplitRun split(log);
  split.frontEnd.onEvents = [&](int call) {
    if (call == 1000) split.settings.useBandFilter = false;  // from the record on line 1000
  };
  ASSERT_EQ(split.run(), RunOutcome::Finished);
  EXPECT_FALSE(split.secondHalfTaken);
  split.expectOutputs(expectedRun(log.qsos(), log.qsos().size(), 1000 - 3));
}

TEST(SplitRun, StatisticsZeroedDuringTheRunCountOnlyWhatFollows) {
  LargeLog log;
  log.fillTo(kLogSize);
  SplitRun split(log);
  split.settings.useUniqueValueFilter = false;
  split.frontEnd.onEvents = [&](int call) {
    if (call == 1000) split.tables.applyUserBand();  // zeroes the band table
  };
  ASSERT_EQ(split.run(), RunOutcome::Finished);
  EXPECT_FALSE(split.secondHalfTaken);
  const Expected all = expectedRun(log.qsos(), log.qsos().size(), std::string::npos, false);
  const Expected before = expectedRun(log.qsos(), 1000 - 3, std::string::npos, false);
  split.expectOutputs(all);
  for (const auto& row : split.tables.bandTable()) {
    if (row[0].find("20M") != std::string::npos) {
      EXPECT_EQ(std::stoll(row[1]),
                static_cast<std::int64_t>(all.filtered.size() - before.filtered.size()));
    }
  }
}

TEST(SplitRun, ADataErrorInTheSecondHalfIsAskedInItsPlace) {
  LargeLog log;
  log.fillTo(kLogSize * 3 / 4);
  const std::size_t before = log.qsos().size();
  log.append("<N:7>9999999 <CALL:4>K9ZZ <BAND:3>20M <EOR>\r\n");  // no MODE
  log.fillTo(kLogSize);

  for (const Answer answer : {Answer::Ok, Answer::Cancel}) {
    SCOPED_TRACE(answer == Answer::Ok ? "OK" : "Cancel");
    SplitRun split(log);
    split.settings.displayErrors = false;  // messages shown
    split.settings.useModeFilter = true;
    split.settings.selectedModes.at(
        static_cast<std::size_t>(lists::indexOfName(testing::shippedLists().modes, "CW"))) = true;
    split.frontEnd.answers = {answer};
    const RunOutcome outcome = split.run();
    EXPECT_FALSE(split.secondHalfTaken);
    ASSERT_EQ(split.frontEnd.messages.size(), answer == Answer::Ok ? 2u : 1u);
    EXPECT_EQ(split.frontEnd.messages[0].kind, MessageKind::DataErrorOkCancel);
    EXPECT_NE(split.frontEnd.messages[0].text.find("K9ZZ"), std::string::npos);
    const std::vector<int> filtered = numbersIn(split.filtered());
    if (answer == Answer::Ok) {
      EXPECT_EQ(outcome, RunOutcome::Finished);
      EXPECT_EQ(std::count(filtered.begin(), filtered.end(), 9999999), 1);
    } else {
      EXPECT_EQ(outcome, RunOutcome::EndedByDataError);
      const Expected expected = expectedRun(log.qsos(), before);
      EXPECT_EQ(filtered, expected.filtered);
      std::vector<int> unfiltered = expected.unfiltered;
      unfiltered.push_back(9999999);
      EXPECT_EQ(numbersIn(split.unfiltered()), unfiltered);
    }
  }
}

TEST(SplitRun, StopInTheFirstHalfKeepsWhatWasWrittenUpToThere) {
  LargeLog log;
  log.fillTo(kLogSize);
  SplitRun split(log);
  split.frontEnd.onEvents = [&](int call) {
    if (call == 5000) split.stop = true;
  };
  split.frontEnd.answers = {Answer::Yes};
  ASSERT_EQ(split.run(), RunOutcome::Stopped);
  EXPECT_FALSE(split.secondHalfTaken);
  split.expectOutputs(expectedRun(log.qsos(), 5000 - 2));
}

// A NOTES value over several lines with what looks like end tags in it, where the second half
// would begin: the second part starts inside a record and must not be taken.
TEST(SplitRun, ARecordRunningAcrossTheSplitPointIsReadWhole) {
  LargeLog log;
  log.fillTo(kLogSize * 44 / 100);
  const std::string notes = std::string(400, 'n') + "\r\nthen <EOR>\r\n<CALL:4>K9ZZ";
  for (int n = 0; log.size() < kLogSize * 46 / 100; ++n) {
    log.add({"N" + std::to_string(n), "20M", "2023"},
            "<NOTES:" + std::to_string(notes.size()) + ">" + notes + " <BAND:3>20M ");
  }
  log.fillTo(kLogSize);

  SplitRun split(log);
  ASSERT_EQ(split.run(), RunOutcome::Finished);
  EXPECT_FALSE(split.secondHalfTaken);
  split.expectOutputs(expectedRun(log.qsos(), log.qsos().size()));
  EXPECT_EQ(split.filtered().find("\n <CALL:4>K9ZZ"), std::string::npos);
  EXPECT_EQ(split.unfiltered().find("\n <CALL:4>K9ZZ"), std::string::npos);
}

TEST(SplitRun, EndOfTextCharacterInTheFirstHalfEndsTheRunThere) {
  LargeLog log;
  log.fillTo(kLogSize / 10);
  const std::size_t before = log.qsos().size();
  log.append("\x1a");
  log.fillTo(kLogSize);
  SplitRun split(log);
  ASSERT_EQ(split.run(), RunOutcome::Finished);
  EXPECT_FALSE(split.secondHalfTaken);
  split.expectOutputs(expectedRun(log.qsos(), before));
}

}  // namespace
}  // namespace logsieve::filter
