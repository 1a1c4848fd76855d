// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/source_analysis.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "adif/inventory_gatherer.h"
#include "base/helper_thread.h"
#include "base/line_reader.h"
#include "support/scripted_front_end.h"
#include "support/test_files.h"

namespace logsieve::adif {
namespace {

using testing::TempDir;

class AnalysisFrontEnd : public testing::ScriptedFrontEnd {
 public:
  void setAnalysisBannerVisible(bool visible) override { bannerShown.push_back(visible); }
  std::vector<bool> bannerShown;
};

struct Analysis {
  TempDir dir;
  SourceInventory inventory;
  AnalysisFrontEnd frontEnd;
  StopFlag stop{false};
  base::SplitOptions options;
  int restoreCalls = 0;
  std::vector<std::string> namesAtRestore;

  AnalysisOutcome run(const std::string& bytes) { return runPath(dir.write("log.adi", bytes)); }
  AnalysisOutcome runPath(const std::string& path) {
    return analyseSourceFile(
        path, inventory, frontEnd, stop,
        [this](const SourceInventory& found) {
          ++restoreCalls;
          namesAtRestore = found.fieldNames;
        },
        options);
  }
  // The call lists that hold `call`, by number.
  std::vector<int> listsHolding(const std::string& call) const {
    std::vector<int> lists;
    for (int n = 1; n <= 11; ++n) {
      if (inventory.callInList(call, n)) lists.push_back(n);
    }
    return lists;
  }
};

using Names = std::vector<std::string>;

// A log and what its analysis finds: the field names, and the list each call stands in (0: none).
struct FoundInLog {
  const char* name;
  const char* log;
  Names fieldNames;
  std::vector<std::pair<const char*, int>> calls;
};

void expectFound(const FoundInLog& c) {
  SCOPED_TRACE(c.name);
  Analysis a;
  EXPECT_EQ(a.run(c.log), AnalysisOutcome::Finished);
  EXPECT_EQ(a.inventory.fieldNames, c.fieldNames);
  for (const auto& [call, list] : c.calls) {
    SCOPED_TRACE(call);
    EXPECT_EQ(a.listsHolding(call), list == 0 ? std::vector<int>{} : std::vector<int>{list});
  }
}

TEST(SourceAnalysis, CollectsFieldNamesOfRecordsOnceInAlphabeticalOrder) {
  Analysis a;
  ASSERT_EQ(a.run("<ADIF_VER:5>3.1.4 <PROGRAMID:3>ABC\r\n<EOH>\r\n"
                  "<qslmsg:2>hi <QSL_RCVD:1>Y <call:4>k1xx <qso_date:8:d>20230101 <EOR>\r\n"
                  "<CALL:4>DL1A\r\n<DOM11:1>x <DOM-M:1>y\r\n<EOR>\r\n"),
            AnalysisOutcome::Finished);
  EXPECT_EQ(a.inventory.fieldNames,
            (Names{"CALL", "DOM-M", "DOM11", "QSL_RCVD", "QSLMSG", "QSO_DATE"}));
  EXPECT_TRUE(a.inventory.headerFound);
  EXPECT_EQ(a.restoreCalls, 1);
  EXPECT_EQ(a.namesAtRestore, a.inventory.fieldNames);
}

TEST(SourceAnalysis, RecordBoundariesOnOneLine) {
  const FoundInLog cases[] = {
      {"text after <EOH> on its line is never analysed",
       "hdr <EOH> <CALL:4>K1XX <BAND:3>20M <EOR>\r\n<CALL:4>DL1A <EOR>\r\n",
       {"CALL"},
       {{"K1XX", 0}, {"DL1A", 1}}},
      {"two records on a line are analysed apart",
       "<EOH>\r\n<CALL:4>K1XX <BAND:3>20M <EOR> <CALL:4>K1XX <MODE:2>CW <EOR>\r\n",
       {"BAND", "CALL", "MODE"},
       {{"K1XX", 2}}},
      {"a record begun after <EOR> ends on a later line",
       "<EOH>\r\n<CALL:4>K1XX <EOR> <CALL:4>DL1A\r\n<MODE:2>CW <EOR>\r\n",
       {"CALL", "MODE"},
       {{"K1XX", 1}, {"DL1A", 1}}},
      {"a comment after <EOR> stays with its record",
       "<EOH>\r\n<CALL:4>K1XX <EOR> checked <QSL>\r\n<CALL:4>DL1A <EOR>\r\n",
       {"CALL"},
       {{"K1XX", 1}, {"DL1A", 1}}},
      {"text after the last <EOR> is not analysed",
       "<EOH>\r\n<CALL:4>K1XX <EOR>\r\n<CALL:4>DL1A <BAND:3>20M\r\n",
       {"CALL"},
       {{"K1XX", 1}, {"DL1A", 0}}},
      {"an <EOR> right after <EOR> ends a record of its own",
       "<EOH>\r\n<CALL:4>K1XX <EOR><EOR> <EOR> <CALL:4>DL1A <EOR> <CALL:4>DL1A <EOR>\r\n",
       {"CALL"},
       {{"K1XX", 1}, {"DL1A", 2}}},
      // Names met before are known at once on a line of one record: the same rules hold. Only
      // the first <EOH> ends the header; the run reads a later one as record text.
      {"a line of known names with a second <EOH> is a record",
       "<EOH>\r\n<CALL:4>K1XX <BAND:3>20M <EOR>\r\n<CALL:4>DL1A <BAND:3>40M <EOH> <EOR>\r\n",
       {"BAND", "CALL"},
       {{"K1XX", 1}, {"DL1A", 1}}},
      {"a second header joins the record that follows it",
       "<EOH>\r\n<CALL:4>K1XX <EOR>\r\n<ADIF_VER:5>3.1.4\r\n<EOH>\r\n<CALL:4>DL1A <EOR>\r\n",
       {"ADIF_VER", "CALL", "EOH> <CALL"},
       {{"K1XX", 1}, {"DL1A", 1}}},
      {"known names, then a second record or a comment after <EOR>",
       "<EOH>\r\n<CALL:4>K1XX <EOR>\r\n<CALL:4>DL1A <EOR> <call:4>K1XX <EOR>\r\n"
       "<CALL:4>DL1A <EOR> checked <QSL>\r\n",
       {"CALL"},
       {{"K1XX", 2}, {"DL1A", 2}}},
      {"lines ended by LF alone",
       "<EOH>\n<CALL:4>K1XX\n<MODE:2>CW <EOR>\n<CALL:4>K1XX <EOR>\n",
       {"CALL", "MODE"},
       {{"K1XX", 2}}},
      // As the run reads records: a NOTES value longer than its line takes the lines after it,
      // end tags in them included (each line break standing as "@@"), and its record ends with
      // them.
      {"a NOTES value over lines holding end tags is one record",
       "<EOH>\r\n<CALL:4>K1XX <NOTES:26>one <EOR>\r\n<CALL:4>DL1A <EOR>\r\n<CALL:4>G3AB <EOR>\r\n",
       {"CALL", "EOR>@@<CALL", "NOTES"},
       {{"K1XX", 1}, {"DL1A", 0}, {"G3AB", 1}}},
      {"the same on a line of known names",
       "<EOH>\r\n<CALL:4>W1AW <NOTES:2>ok <EOR>\r\n"
       "<call:4>K1XX <notes:26>one <EOR>\r\n<CALL:4>DL1A <EOR>\r\n<CALL:4>G3AB <EOR>\r\n",
       {"CALL", "EOR>@@<CALL", "NOTES"},
       {{"W1AW", 1}, {"K1XX", 1}, {"DL1A", 0}, {"G3AB", 1}}},
      {"a NOTES value inside a record of several lines",
       "<EOH>\n<CALL:4>K1XX\n<NOTES:12>a\n<EOR> b\n<MODE:2>CW <EOR>\n<CALL:4>DL1A <EOR>\n",
       {"CALL", "MODE", "NOTES"},
       {{"K1XX", 1}, {"DL1A", 1}}},
      // The end of the file ends a NOTES value that runs past it, and its record as the run
      // reads it.
      {"a NOTES value running past the end of the file",
       "<EOH>\r\n<CALL:4>K1XX <EOR>\r\n<CALL:4>DL1A <MODE:2>CW <NOTES:99>one\r\n<EOR>\r\n",
       {"CALL", "MODE", "NOTES"},
       {{"K1XX", 1}, {"DL1A", 1}}},
      {"the same on the last line, which holds <EOR>",
       "<EOH>\r\n<CALL:4>K1XX <EOR>\r\n<CALL:4>DL1A <MODE:2>CW <NOTES:99>one <EOR>",
       {"CALL", "MODE", "NOTES"},
       {{"K1XX", 1}, {"DL1A", 1}}},
      {"the same after another record on the last line",
       "<EOH>\r\n<CALL:4>K1XX <EOR> <CALL:4>K1XX <MODE:2>CW <NOTES:99>one <EOR>\r\n",
       {"CALL", "MODE", "NOTES"},
       {{"K1XX", 2}}},
      {"a NOTES value running past the end without <EOR> is no record",
       "<EOH>\r\n<CALL:4>K1XX <EOR>\r\n<CALL:4>DL1A <NOTES:99>one\r\ntwo\r\n",
       {"CALL"},
       {{"K1XX", 1}, {"DL1A", 0}}},
      {"a NOTES value that ends on its line",
       "<EOH>\r\n<CALL:4>K1XX <NOTES:3>one <EOR>\r\n<CALL:4>DL1A <EOR>\r\n",
       {"CALL", "NOTES"},
       {{"K1XX", 1}, {"DL1A", 1}}},
  };
  for (const FoundInLog& c : cases) expectFound(c);
}

TEST(SourceAnalysis, ManyRecordsOnOneLine) {
  // Each call twice on one line of about 3 MB, first in small letters; one more on the next line.
  constexpr int kCalls = 60000;
  std::string log = "<EOH>\n";
  for (int i = 0; i < 2 * kCalls; ++i) {
    log += std::string("<CALL:7>") + (i < kCalls ? "k" : "K") +
           std::to_string(100000 + i % kCalls) + " <MODE:2>CW <EOR> ";
  }
  log += "\n<CALL:7>K100000 <EOR>\n";
  Analysis a;
  ASSERT_EQ(a.run(log), AnalysisOutcome::Finished);
  EXPECT_EQ(a.inventory.fieldNames, (Names{"CALL", "MODE"}));
  EXPECT_EQ(a.listsHolding("K100000"), std::vector<int>{3});  // once more on the last line
  EXPECT_EQ(a.listsHolding("k100001"), std::vector<int>{2});
  EXPECT_EQ(a.listsHolding("K159999"), std::vector<int>{2});
  EXPECT_EQ(a.listsHolding("K160000"), std::vector<int>{});
}

TEST(SourceAnalysis, NamesAndCallFoundWhereverTheyStandInTheRecord) {
  // Records that share most names at shifted places, one with CALL after a hundred names.
  std::string many;
  for (int i = 0; i < 100; ++i) many += "<F" + std::to_string(i) + ":1>x ";
  const std::string log =
      "<EOH>\r\n"
      "<CALL:4>K1XX <BAND:3>20M <MODE:2>CW <EOR>\r\n"
      "<CALL:4>K1XX <BANDX:3>20M <MODE:2>CW <EOR>\r\n"
      "<BAND:3>20M <CALL:4>K1XX <MODE:2>CW <EOR>\r\n"
      "<QTH:2>AB <MODE:2>CW <BAND:3>20M <EOR>\r\n" +
      many + "<CALL:4>DL1A <EOR>\r\n" + many + "<CALLS:4>DL1A <EOR>\r\n";
  Analysis a;
  ASSERT_EQ(a.run(log), AnalysisOutcome::Finished);
  Names expected{"BAND", "BANDX", "CALL", "CALLS", "MODE", "QTH"};
  for (int i = 0; i < 100; ++i) expected.push_back("F" + std::to_string(i));
  std::sort(expected.begin(), expected.end());
  Names found = a.inventory.fieldNames;
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, expected);
  EXPECT_EQ(a.listsHolding("K1XX"), std::vector<int>{3});
  EXPECT_EQ(a.listsHolding("DL1A"), std::vector<int>{1});
}

// Each name is first compared with those that followed the name before it in earlier records:
// one that only looks like them is a name of its own, and an end tag never passes for a name.
TEST(SourceAnalysis, NamesLikeTheOnesExpectedAreTakenAsTheyAre) {
  const FoundInLog cases[] = {
      {"names that differ in their last byte",
       "<EOH>\n<MY_RIG_A:1>x <MY_ANTENNA_A:1>x <STATION_CALLSIGN:4>K1XX <EOR>\n"
       "<MY_RIG_B:1>x <MY_ANTENNA_B:1>x <STATION_CALLSIGX:4>K1XX <EOR>\n",
       {"MY_ANTENNA_A", "MY_ANTENNA_B", "MY_RIG_A", "MY_RIG_B", "STATION_CALLSIGN",
        "STATION_CALLSIGX"},
       {}},
      {"a name one byte longer, then one byte shorter",
       "<EOH>\n<BAND:3>20M <CALL:4>K1XX <EOR>\n<BANDS:3>20M <CALL:4>K1XX <EOR>\n"
       "<BAN:3>20M <CALL:4>K1XX <EOR>\n",
       {"BAN", "BAND", "BANDS", "CALL"},
       {{"K1XX", 3}}},
      {"three names in turn after the same one, in two spellings",
       "<EOH>\r\n<CALL:4>K1XX <BAND:3>20M <EOR>\r\n<CALL:4>K1XX <MODE:2>CW <EOR>\r\n"
       "<CALL:4>K1XX <FREQ:2>14 <EOR>\r\n<call:4>K1XX <band:3>20M <EOR>\r\n"
       "<CALL:4>K1XX <MODE:2>CW <EOR>\r\n<CALL:4>K1XX <BAND:3>20M <EOR>\r\n",
       {"BAND", "CALL", "FREQ", "MODE"},
       {{"K1XX", 6}}},
      {"an end tag where a field named EOR stood",
       "<EOH>\n<CALL:4>K1XX <EOR:1>x <EOR>\n<CALL:4>K1XX <EOR>\n<CALL:4>DL1A <EOR>\n",
       {"CALL", "EOR"},
       {{"K1XX", 2}, {"DL1A", 1}}},
      {"a comment with a ':' after an end tag, then records after such comments",
       "<EOH>\n<CALL:4>K1XX <EOR> note: checked twice\n"
       "<CALL:4>K1XX <EOR> note: y <CALL:4>DL1A <EOR>\n"
       "<CALL:4>K1XX <EOR> note: y <CALL:4>DL1A <EOR>\n",
       {"CALL", "EOR> NOTE"},
       {{"K1XX", 3}, {"DL1A", 2}}},
  };
  for (const FoundInLog& c : cases) expectFound(c);
}

TEST(SourceAnalysis, LessThanInsideAValueGivesAnExtraName) {
  Analysis a;
  ASSERT_EQ(a.run("<EOH>\r\n<COMMENT:5>a<b c <QSL_VIA:4>DL1A <EOR>\r\n"),
            AnalysisOutcome::Finished);
  EXPECT_EQ(a.inventory.fieldNames, (Names{"B C <QSL_VIA", "COMMENT", "QSL_VIA"}));
}

TEST(SourceAnalysis, LongCandidateNamesAreNotGathered) {
  // A run of "<" before a ":" gave one name per "<": 20 KB of them held some 400 MB of names.
  const std::string run(20000, '<');
  const std::string name255(255, 'A');
  Analysis a;
  ASSERT_EQ(a.run("<EOH>\r\n<CALL:4>K1XX " + run + ":1>x <" + name255 + ":1>y <" + name255 +
                  "B:1>z <EOR>\r\n"),
            AnalysisOutcome::Finished);
  Names expected{"CALL", name255};
  for (std::size_t length = 1; length <= 255; ++length) {
    expected.push_back(std::string(length, '<'));
  }
  std::sort(expected.begin(), expected.end());
  Names found = a.inventory.fieldNames;
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, expected);
  EXPECT_EQ(a.listsHolding("K1XX"), std::vector<int>{1});
}

TEST(SourceAnalysis, CallsMoveUpToListElevenAndStayThere) {
  std::string log = "<EOH>\r\n";
  const auto add = [&log](const char* call, int times) {
    for (int i = 0; i < times; ++i) log += std::string("<CALL:4>") + call + " <EOR>\r\n";
  };
  add("AA1A", 10);
  add("BB1B", 11);
  add("CC1C", 12);
  add("DD1D", 1);
  Analysis a;
  ASSERT_EQ(a.run(log), AnalysisOutcome::Finished);
  EXPECT_EQ(a.listsHolding("AA1A"), std::vector<int>{10});
  EXPECT_EQ(a.listsHolding("BB1B"), std::vector<int>{11});
  EXPECT_EQ(a.listsHolding("CC1C"), std::vector<int>{11});
  EXPECT_EQ(a.listsHolding("dd1d"), std::vector<int>{1});
}

TEST(SourceAnalysis, CallIsReadByItsDeclaredLength) {
  const struct {
    const char* name;
    const char* record;
    const char* call;  // as counted; nullptr: nothing is found
  } cases[] = {
      {"tag and call in small letters", "<call:5>dl1ab <EOR>", "DL1AB"},
      {"data type after the length", "<CALL:6:S>DL1ABC <EOR>", "DL1ABC"},
      {"declared length shorter than the call", "<CALL:4>DL1AB <EOR>", "DL1A"},
      {"declared length longer than the call", "<CALL:6>DL1AB<EOR>", "DL1AB<"},
      {"length not a number", "<CALL:X>DL1AB <EOR>", nullptr},
      {"CALL only inside STATION_CALLSIGN", "<STATION_CALLSIGN:5>DL1AB <EOR>", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Analysis a;
    ASSERT_EQ(a.run(std::string("<EOH>\r\n") + c.record + "\r\n"), AnalysisOutcome::Finished);
    if (c.call != nullptr) {
      EXPECT_EQ(a.listsHolding(c.call), std::vector<int>{1});
    } else {
      EXPECT_EQ(a.listsHolding("DL1AB"), std::vector<int>{});
      EXPECT_EQ(a.listsHolding(""), std::vector<int>{});
    }
  }
}

// Large files are read in pieces by two threads at once; what is found must not depend on where
// the pieces begin or which thread reads which. Calls met at both ends, names met at one of
// them, a line ending split from its line by a piece boundary (CR LF, CR and LF lines mixed) and
// letter case all count. Files of a few hundred KiB count as large here, in pieces of 48 KiB.
struct SplitAnalysis : Analysis {
  SplitAnalysis() {
    options.splitSize = 64 << 10;
    options.pieceSize = 48 << 10;
    options.threads = 2;
  }
};

std::string largeLog(const std::string& firstHalfExtra) {
  const std::string filler = "<call:6>G4FILL <QSO_DATE:8>20200101 <BAND:3>20M <MODE:2>CW <EOR>";
  const std::string endings[] = {"\r\n", "\n", "\r"};
  std::string log = "<ADIF_VER:5>3.1.4\r\n<EOH>\r\n";
  const std::size_t size = std::size_t{400} << 10;
  for (int n = 0; n < 6; ++n) log += "<CALL:6>DL1ABC <EOR>\r\n<CALL:6>dl2xyz <eor>\r\n";
  log += "<FIRST_ONLY:1>x <EOR>\r\n" + firstHalfExtra;
  for (std::size_t n = 0; log.size() < size; ++n) log += filler + endings[n % 3];
  for (int n = 0; n < 6; ++n) log += "<CALL:6>DL1ABC <EOR>\r\n";
  log += "<CALL:6>DL2XYZ <second_only:1>x <EOR>\n";
  return log;
}

TEST(SourceAnalysis, LargeFileFindsTheSameAsItsPartsTogether) {
  SplitAnalysis a;
  ASSERT_EQ(a.run(largeLog("")), AnalysisOutcome::Finished);
  EXPECT_EQ(a.inventory.fieldNames,
            (Names{"BAND", "CALL", "FIRST_ONLY", "MODE", "QSO_DATE", "SECOND_ONLY"}));
  EXPECT_EQ(a.listsHolding("DL1ABC"), std::vector<int>{11});  // 12 times
  EXPECT_EQ(a.listsHolding("DL2XYZ"), std::vector<int>{7});
  EXPECT_EQ(a.listsHolding("G4FILL"), std::vector<int>{11});
  EXPECT_TRUE(a.frontEnd.messages.empty());
}

// The helper thread of a split analysis, started 50 ms late: the caller's thread takes most
// pieces. One such helper at a time.
struct LateStart {
  void* (*entry)(void*) = nullptr;
  void* argument = nullptr;
};
LateStart lateStart;
int startLate(pthread_t* thread, void* (*entry)(void*), void* argument) {
  lateStart = {entry, argument};
  return base::startHelperThread(
      thread,
      [](void*) -> void* {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return lateStart.entry(lateStart.argument);
      },
      nullptr);
}
int refuseThread(pthread_t*, void* (*)(void*), void*) {
  return EAGAIN;
}

// Whichever thread is the faster, and however many pieces each takes, the pieces together find
// what the file read whole finds; every call is met a few times, so that a record counted twice
// or not at all shows.
TEST(SourceAnalysis, PiecesFindTheSameWhicheverThreadTakesThem) {
  const std::string endings[] = {"\r\n", "\n", "\r"};
  std::string log = "<ADIF_VER:5>3.1.4\r\n<EOH>\r\n";
  for (std::size_t n = 0; log.size() < (std::size_t{400} << 10); ++n) {
    const std::string call = "C" + std::to_string(1000 + n % 3000);
    log += "<CALL:5>" + call + " <BAND:3>20M <EOR>" + endings[n % 3];
  }
  log += "<CALL:5>C1000 <LAST_ONLY:1>x <EOR>";
  Analysis whole;
  ASSERT_EQ(whole.run(log), AnalysisOutcome::Finished);

  const struct {
    const char* name;
    base::ThreadStarter startThread;
    int slowEvents;  // the caller's thread sleeps a millisecond at each of its first events
  } cases[] = {
      {"both at once", base::startHelperThread, 0},
      {"the caller's thread slow at first", base::startHelperThread, 60},
      {"the helper started late", startLate, 0},
      {"no helper thread to be had", refuseThread, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SplitAnalysis a;
    a.options.startThread = c.startThread;
    a.frontEnd.onEvents = [&c](int call) {
      if (call <= c.slowEvents) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    ASSERT_EQ(a.run(log), AnalysisOutcome::Finished);
    EXPECT_EQ(a.inventory.fieldNames, (Names{"BAND", "CALL", "LAST_ONLY"}));
    for (int n = 1000; n < 4000; ++n) {
      const std::string call = "C" + std::to_string(n);
      ASSERT_EQ(a.listsHolding(call), whole.listsHolding(call)) << call;
    }
    EXPECT_TRUE(a.frontEnd.messages.empty());
  }
}

// The lines inside a record are taken many at once; what is found must be what giving the
// lines one by one finds, across the reader's buffers too.
TEST(SourceAnalysis, LinesTakenManyAtOnceFindWhatLinesOneByOneFind) {
  std::vector<std::string> calls;  // met from once to many times
  for (int n = 1000; n < 5000; ++n) calls.push_back("C" + std::to_string(n));
  // Any mix of line ends; and lines ended by LF alone (taken sixteen bytes at a time).
  const std::vector<std::string> anyEnds = {
      "<BAND:3>20M\r\n",
      "  <mode:2>CW \n",
      "<EQSL_QSL_SENT:1>Y\r",
      "<NAME:4>Jose\n",
      "\r\n",
      "<EOR>\r\n",
      "x <eor>\n",
      "a < e <\r\n",
      "<E",
      "OR>\r\n",
      "<eoh>\n",
      "<NOTES:3>a:b\n",
      "<QSL_VIA:4>W1AW <EOR> <X:1>y\r\n",
  };
  const std::vector<std::string> lfEnds = {
      "<BAND:3>20M\n",  "  <mode:2>CW \n",
      "<NAME:4>Jose\n", "\n",
      "<EOR>\n",        "x <eor>\n",
      "a < e <\n",      "<eoh>\n",
      "<NOTES:3>a:b\n", "<QSL_VIA:4>W1AW <EOR> <X:1>y\n",
  };
  for (const auto& pieces : {anyEnds, lfEnds}) {
    std::mt19937 random(8);
    std::string log = "<ADIF_VER:5>3.1.4\r\n<EOH>\r\n";
    while (log.size() < 400000) {
      if (random() % 4 == 0) log += "<CALL:5>" + calls[random() % calls.size()] + "\n";
      for (unsigned n = random() % 20; n > 0; --n) log += pieces[random() % 4];
      log += pieces[random() % pieces.size()];
    }
    Analysis a;
    ASSERT_EQ(a.run(log), AnalysisOutcome::Finished);
    EXPECT_EQ(a.frontEnd.progressPosition, a.frontEnd.progressMaximum);  // every line counted

    SourceInventory expected;
    InventoryGatherer gatherer(expected);
    base::LineReader reader;
    ASSERT_FALSE(reader.open(a.dir.file("log.adi")).has_value());
    for (std::string_view line; reader.next(line);) gatherer.addLine(line);
    gatherer.finish();
    gatherer.sortNames();
    EXPECT_EQ(a.inventory.fieldNames, expected.fieldNames);
    for (const std::string& call : calls) {
      SCOPED_TRACE(call);
      for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(a.inventory.callInList(call, n), expected.callInList(call, n));
    }
  }
}

// Records on lines of their own are read where they stand, but as if their lines were joined by
// blanks: a call whose declared length reaches over a line break holds a blank there.
TEST(SourceAnalysis, CallReachingOverALineBreakHoldsABlankThere) {
  for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(lineEnd == "\n" ? "LF" : lineEnd == "\r" ? "CR" : "CR LF");
    std::string log = "<EOH>" + lineEnd;
    for (int n = 0; n < 3; ++n)
      log += "<CALL:6>DL1AB" + lineEnd + "<BAND:3>20M" + lineEnd + "<EOR>" + lineEnd;
    Analysis a;
    ASSERT_EQ(a.run(log), AnalysisOutcome::Finished);
    EXPECT_EQ(a.listsHolding("DL1AB "), std::vector<int>{3});
  }
}

// A record that runs on past the place where a large file is split (a NOTES value here, or the
// header) is read on by the first part, as a file read whole.
TEST(SourceAnalysis, RecordRunningPastTheSplitPlaceIsReadWhole) {
  const std::string filler = "<call:6>G4FILL <QSO_DATE:8>20200101 <BAND:3>20M <MODE:2>CW <EOR>";
  std::string notes;
  while (notes.size() < (std::size_t{60} << 10)) notes += filler + "\r\n";
  notes += "<CALL:6>DL8INS <EOR>\r\n";
  const std::string notesRecord =
      "<CALL:6>DL9NOT <NOTES:" + std::to_string(notes.size() + 2) + ">\r\n" + notes;
  const std::string header = "<ADIF_VER:5>3.1.4\r\n<EOH>\r\n";
  std::string body;
  while (body.size() < (std::size_t{170} << 10)) body += filler + "\r\n";
  std::string longHeader;
  while (longHeader.size() < (std::size_t{300} << 10)) longHeader += "about <EOR>\r\n";
  const struct {
    const char* name;
    std::string log;
  } cases[] = {
      {"a NOTES value", header + body + notesRecord + body},
      {"the header", longHeader + "<EOH> <CALL:6>DL8INS <EOR>\r\n" + body + notesRecord},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Analysis whole;
    ASSERT_EQ(whole.run(c.log), AnalysisOutcome::Finished);
    SplitAnalysis split;
    ASSERT_EQ(split.run(c.log), AnalysisOutcome::Finished);
    EXPECT_EQ(split.inventory.fieldNames, whole.inventory.fieldNames);
    for (const char* call : {"DL9NOT", "DL8INS", "G4FILL"}) {
      SCOPED_TRACE(call);
      EXPECT_EQ(split.listsHolding(call), whole.listsHolding(call));
    }
    EXPECT_EQ(split.listsHolding("DL9NOT"), std::vector<int>{1});
    EXPECT_EQ(split.listsHolding("DL8INS"), std::vector<int>{});
  }
}

// A DOS end mark inside a log hides nothing after it: the second part is read as usual.
TEST(SourceAnalysis, CharacterTwentySixInALargeFileIsAnOrdinaryByte) {
  SplitAnalysis a;
  ASSERT_EQ(a.run(largeLog("<CALL:6>DL2XYZ <EOR>\x1a")), AnalysisOutcome::Finished);
  EXPECT_EQ(a.inventory.fieldNames,
            (Names{"BAND", "CALL", "FIRST_ONLY", "MODE", "QSO_DATE", "SECOND_ONLY"}));
  EXPECT_EQ(a.listsHolding("DL1ABC"), std::vector<int>{11});
  EXPECT_EQ(a.listsHolding("DL2XYZ"), std::vector<int>{8});
}

TEST(SourceAnalysis, StoppingALargeFileStopsBothParts) {
  SplitAnalysis a;
  a.frontEnd.onEvents = [&a](int call) {
    if (call == 100) a.stop = true;
  };
  EXPECT_EQ(a.run(largeLog("")), AnalysisOutcome::Stopped);
  EXPECT_TRUE(a.inventory.fieldNames.empty());
  EXPECT_EQ(a.restoreCalls, 0);
}

TEST(SourceAnalysis, ProgressAndBannerFollowTheLines) {
  Analysis a;
  ASSERT_EQ(a.run("<EOH>\r\n<CALL:4>K1XX <EOR>\r\n<CALL:4>DL1A <EOR>"), AnalysisOutcome::Finished);
  EXPECT_EQ(a.frontEnd.progressMaximum, 3);
  EXPECT_EQ(a.frontEnd.progressPosition, 3);
  EXPECT_EQ(a.inventory.linesIfUnchanged(a.dir.file("log.adi")), 3);  // for the run's progress
  EXPECT_FALSE(a.frontEnd.progressVisible);
  EXPECT_EQ(a.frontEnd.bannerShown, (std::vector<bool>{true, false}));
  EXPECT_EQ(a.frontEnd.eventCalls, 5);  // banner shown, one per line, finishing
  EXPECT_TRUE(a.frontEnd.messages.empty());
}

TEST(SourceAnalysis, StopKeepsTheCallsGatheredAndEmptiesTheFieldNames) {
  Analysis a;
  a.frontEnd.onEvents = [&a](int call) {
    if (call == 3) a.stop = true;  // while the first record line is read
  };
  EXPECT_EQ(a.run("<EOH>\r\n<CALL:4>K1XX <EOR>\r\n<CALL:4>DL1A <EOR>\r\n"),
            AnalysisOutcome::Stopped);
  EXPECT_TRUE(a.inventory.fieldNames.empty());
  EXPECT_EQ(a.listsHolding("K1XX"), std::vector<int>{1});
  EXPECT_EQ(a.listsHolding("DL1A"), std::vector<int>{});
  EXPECT_EQ(a.frontEnd.progressPosition, 2);
  EXPECT_FALSE(a.frontEnd.progressVisible);
  EXPECT_EQ(a.frontEnd.bannerShown.back(), false);
  EXPECT_EQ(a.restoreCalls, 0);
  EXPECT_TRUE(a.frontEnd.messages.empty());
}

TEST(SourceAnalysis, StopSetBeforeTheAnalysisIsCleared) {
  Analysis a;
  a.stop = true;
  EXPECT_EQ(a.run("<EOH>\r\n<CALL:4>K1XX <EOR>\r\n"), AnalysisOutcome::Finished);
  EXPECT_FALSE(a.stop);
}

TEST(SourceAnalysis, WithoutHeaderEndTheGatheredStateStays) {
  const struct {
    const char* name;
    const char* log;
    Names fieldNames;
  } cases[] = {
      {"records without a header",
       "<CALL:4>K1XX <MODE:2>CW <EOR>\r\n<BAND:3>20M <EOR>\r\n",
       {"BAND", "CALL", "MODE"}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Analysis a;
    EXPECT_EQ(a.run(c.log), AnalysisOutcome::HeaderMissing);
    ASSERT_EQ(a.frontEnd.messages.size(), 1u);
    EXPECT_EQ(a.frontEnd.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(a.frontEnd.messages[0].text, "<EOH> not found - no valid ADIF file!");
    EXPECT_EQ(a.inventory.fieldNames, c.fieldNames);
    EXPECT_FALSE(a.inventory.headerFound);
    EXPECT_EQ(a.restoreCalls, 0);
    EXPECT_FALSE(a.frontEnd.progressVisible);
    EXPECT_EQ(a.frontEnd.bannerShown.back(), false);
  }
}

TEST(SourceAnalysis, NewAnalysisReplacesThePreviousInventory) {
  Analysis a;
  ASSERT_EQ(a.run("<EOH>\r\n<CALL:4>K1XX <MODE:2>CW <EOR>\r\n"), AnalysisOutcome::Finished);
  ASSERT_EQ(a.run("<EOH>\r\n<CALL:4>DL1A <EOR>\r\n"), AnalysisOutcome::Finished);
  EXPECT_EQ(a.inventory.fieldNames, Names{"CALL"});
  EXPECT_EQ(a.listsHolding("K1XX"), std::vector<int>{});
  EXPECT_EQ(a.listsHolding("DL1A"), std::vector<int>{1});
}

TEST(SourceAnalysis, MissingFileChangesNothingAndSaysNothing) {
  Analysis a;
  a.inventory.fieldNames = {"KEPT"};
  a.stop = true;
  EXPECT_EQ(a.runPath(a.dir.file("absent.adi")), AnalysisOutcome::NoFile);
  EXPECT_EQ(a.runPath(a.dir.file("absent/log.adi")), AnalysisOutcome::NoFile);
  EXPECT_EQ(a.inventory.fieldNames, Names{"KEPT"});
  EXPECT_TRUE(a.stop);
  EXPECT_TRUE(a.frontEnd.messages.empty());
  EXPECT_TRUE(a.frontEnd.bannerShown.empty());
}

TEST(SourceAnalysis, UnreadableFileIsReportedAndLeavesNoInventory) {
  Analysis a;
  ASSERT_EQ(a.run("<EOH>\r\n<CALL:4>K1XX <EOR>\r\n"), AnalysisOutcome::Finished);
  // A socket exists but cannot be opened for reading, whoever runs the test.
  const std::string path = a.dir.file("log.sock");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  EXPECT_EQ(a.runPath(path), AnalysisOutcome::Failed);
  ::close(fd);
  ASSERT_EQ(a.frontEnd.messages.size(), 1u);
  EXPECT_EQ(a.frontEnd.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(a.frontEnd.messages[0].text, "Cannot read " + path + ": not a regular file");
  EXPECT_TRUE(a.inventory.fieldNames.empty());
  EXPECT_EQ(a.listsHolding("K1XX"), std::vector<int>{});
  EXPECT_FALSE(a.frontEnd.progressVisible);
}

// Only a regular file is a log: a FIFO would be read twice (and wait for a writer for ever), a
// device has no end. Something that cannot even be looked up is named with the system's reason.
TEST(SourceAnalysis, SourcesThatAreNoRegularFilesAreReported) {
  struct Case {
    const char* name;
    std::function<std::string(const testing::TempDir&)> make;  // the source's path
    std::string reason;
  };
  const Case cases[] = {
      {"folder", [](const testing::TempDir& dir) { return dir.path(); }, "not a regular file"},
      {"FIFO",
       [](const testing::TempDir& dir) {
         const std::string path = dir.file("log.adi");
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
       },
       "not a regular file"},
      {"device", [](const testing::TempDir&) { return std::string("/dev/zero"); },
       "not a regular file"},
      {"link loop",
       [](const testing::TempDir& dir) {
         const std::string path = dir.file("log.adi");
         EXPECT_EQ(::symlink(path.c_str(), path.c_str()), 0);
         return path;
       },
       "Too many levels of symbolic links"},
      {"name too long",
       [](const testing::TempDir& dir) { return dir.file(std::string(300, 'x') + ".adi"); },
       "File name too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Analysis a;
    const std::string path = c.make(a.dir);
    EXPECT_EQ(a.runPath(path), AnalysisOutcome::Failed);
    ASSERT_EQ(a.frontEnd.messages.size(), 1u);
    EXPECT_EQ(a.frontEnd.messages[0].text, "Cannot read " + path + ": " + c.reason);
  }
}

}  // namespace
}  // namespace logsieve::adif
