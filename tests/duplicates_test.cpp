// SPDX-License-Identifier: GPL-3.0-or-later
// The duplicates filter through whole runs: with it alone the filtered output holds the extra
// copies of each QSO and the unfiltered output the log without them.
#include "filter/duplicates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_fixture.h"

namespace logsieve::filter {
namespace {

// A QSO of K1AB on 20 m CW on 2023-01-01 at `time`, with `fields` added or in place.
std::string qso(const std::string& time, const std::string& fields = "") {
  std::string record = "<CALL:4>K1AB <QSO_DATE:8>20230101 <TIME_ON:4>" + time + " ";
  if (fields.find("<BAND") == std::string::npos && fields.find("<FREQ") == std::string::npos)
    record += "<BAND:3>20M ";
  if (fields.find("<MODE") == std::string::npos) record += "<MODE:2>CW ";
  return record + fields;
}

struct Case {
  const char* name;
  std::vector<std::string> records;  // each gets "<N:1>i" and "<EOR>"
  std::vector<int> passing;          // the records in the filtered output, by number
  int minutes = 10;
  bool sameBand = true;
  bool sameMode = true;
  bool matchSubmode = false;
};

// The numbers of the records a run wrote to the filtered output.
std::vector<int> filteredNumbers(const std::string& output) {
  std::vector<int> numbers;
  for (std::size_t at = output.find("<N:"); at != std::string::npos;
       at = output.find("<N:", at + 1)) {
    const std::size_t value = output.find('>', at) + 1;
    numbers.push_back(std::stoi(output.substr(value, output.find(' ', value) - value)));
  }
  return numbers;
}

TEST(Duplicates, RunsSendTheExtraCopiesToTheFilteredOutput) {
  const Case cases[] = {
      {"exactly the minutes apart", {qso("1200"), qso("1210")}, {1}},
      {"one minute more", {qso("1200"), qso("1211")}, {}},
      {"a chain: each close to the one before", {qso("1200"), qso("1208"), qso("1216")}, {1, 2}},
      {"minutes 0: the same minute", {qso("1200"), qso("1200"), qso("1201")}, {1}, 0},
      {"across midnight",
       {qso("2358"), "<CALL:4>K1AB <QSO_DATE:8>20230102 <TIME_ON:4>0003 <BAND:3>20M <MODE:2>CW "},
       {1}},
      {"other band", {qso("1200"), qso("1201", "<BAND:3>40M ")}, {}},
      {"other band, band not compared", {qso("1200"), qso("1201", "<BAND:3>40M ")}, {1}, 10, false},
      {"BAND and FREQ of one band", {qso("1200"), qso("1201", "<FREQ:6>14.074 ")}, {1}},
      {"letter case",
       {qso("1200"), "<call:4>k1ab <qso_date:8>20230101 <time_on:4>1201 <band:3>20m <mode:2>cw "},
       {1}},
      {"other mode", {qso("1200"), qso("1201", "<MODE:3>SSB ")}, {}},
      {"other mode, mode not compared",
       {qso("1200"), qso("1201", "<MODE:3>SSB ")},
       {1},
       10,
       true,
       false},
      {"MFSK+FT4 and FT4, SUBMODE not matched",
       {qso("1200", "<MODE:3>FT4 "), qso("1201", "<MODE:4>MFSK <SUBMODE:3>FT4 ")},
       {}},
      {"MFSK+FT4 and FT4, SUBMODE matched",
       {qso("1200", "<MODE:3>FT4 "), qso("1201", "<MODE:4>MFSK <SUBMODE:3>FT4 ")},
       {1},
       10,
       true,
       true,
       true},
      {"the confirmed copy stays, though it comes later",
       {qso("1200"), qso("1201", "<LOTW_QSL_RCVD:1>Y "), qso("1202", "<QSL_RCVD:1>y ")},
       {0, 2}},
      {"none confirmed: the first stays", {qso("1200"), qso("1201")}, {1}},
      {"without CALL, QSO_DATE or a real date: never a duplicate",
       {qso("1200"), "<QSO_DATE:8>20230101 <TIME_ON:4>1200 <BAND:3>20M <MODE:2>CW ",
        "<CALL:4>K1AB <TIME_ON:4>1200 <BAND:3>20M <MODE:2>CW ",
        "<CALL:4>K1AB <QSO_DATE:8>20230230 <TIME_ON:4>1200 <BAND:3>20M <MODE:2>CW "},
       {}},
      {"without TIME_ON: at midnight",
       {"<CALL:4>K1AB <QSO_DATE:8>20230101 <BAND:3>20M <MODE:2>CW ", qso("0009"), qso("0020")},
       {1}},
      {"a log out of order", {qso("1210"), qso("1200"), qso("1205"), qso("1300")}, {1, 2}},
      {"another call",
       {qso("1200"),
        "<CALL:4>K1AC <QSO_DATE:8>20230101 <TIME_ON:4>1201 "
        "<BAND:3>20M <MODE:2>CW "},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string log = "<EOH>\r\n";
    for (std::size_t i = 0; i < c.records.size(); ++i)
      log += "<N:1>" + std::to_string(i) + " " + c.records[i] + "<EOR>\r\n";
    testing::RunFixture fixture(log);
    fixture.settings.useDuplicatesFilter = true;
    fixture.settings.duplicateMinutes = c.minutes;
    fixture.settings.duplicatesSameBand = c.sameBand;
    fixture.settings.duplicatesSameMode = c.sameMode;
    fixture.settings.matchSubmode = c.matchSubmode;
    ASSERT_EQ(fixture.run(), RunOutcome::Finished);
    EXPECT_EQ(filteredNumbers(testing::readFile(fixture.dir.file("log_filtered.adi"))), c.passing);
    EXPECT_EQ(fixture.found + fixture.other, static_cast<std::int64_t>(c.records.size()));
    for (const testing::RecordedMessage& message : fixture.frontEnd.messages)
      EXPECT_EQ(message.kind, MessageKind::Information) << message.text;
  }
}

// Several records on one line, and a record spread over lines, are told apart by where they
// begin.
TEST(Duplicates, RecordsOnOneLineAreToldApart) {
  testing::RunFixture fixture(
      "<EOH>\r\n<N:1>0 " + qso("1200") + "<EOR><N:1>1 " + qso("1201") + "<EOR> <N:1>2 " +
      qso("1202") + "<EOR>\r\n<N:1>3 <CALL:4>K1AB\r\n" +
      "<QSO_DATE:8>20230101 <TIME_ON:4>1203 <BAND:3>20M <MODE:2>CW <EOR>\r\n");
  fixture.settings.useDuplicatesFilter = true;
  ASSERT_EQ(fixture.run(), RunOutcome::Finished);
  EXPECT_EQ(filteredNumbers(testing::readFile(fixture.dir.file("log_filtered.adi"))),
            (std::vector<int>{1, 2, 3}));
}

// Combined with another criterion, a record must pass both.
TEST(Duplicates, CombineWithTheOtherCriteria) {
  // Record 0 is confirmed by LoTW and stays; of the copies 1 and 2, only 2 has no paper QSL.
  testing::RunFixture fixture("<EOH>\r\n<N:1>0 " + qso("1200", "<LOTW_QSL_RCVD:1>Y ") +
                              "<EOR>\r\n<N:1>1 " + qso("1201", "<QSL_RCVD:1>Y ") +
                              "<EOR>\r\n<N:1>2 " + qso("1202") + "<EOR>\r\n");
  fixture.settings.useDuplicatesFilter = true;
  fixture.settings.useQslFilter = true;
  fixture.settings.qslNoQsl = true;  // RCVD "N or Blank"
  ASSERT_EQ(fixture.run(), RunOutcome::Finished);
  EXPECT_EQ(filteredNumbers(testing::readFile(fixture.dir.file("log_filtered.adi"))),
            (std::vector<int>{2}));
}

// A stop during the search ends the run before any output exists.
TEST(Duplicates, AStopDuringTheSearchWritesNothing) {
  testing::RunFixture fixture("<EOH>\r\n<N:1>0 " + qso("1200") + "<EOR>\r\n");
  fixture.settings.useDuplicatesFilter = true;
  fixture.frontEnd.onEvents = [&](int) { fixture.stop = true; };  // "Stop", then Yes
  EXPECT_EQ(fixture.run(), RunOutcome::Stopped);
  EXPECT_FALSE(testing::pathExists(fixture.dir.file("log_filtered.adi")));
}

}  // namespace
}  // namespace logsieve::filter
