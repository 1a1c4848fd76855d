// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/header_check.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/line_reader.h"
#include "support/scripted_front_end.h"
#include "support/test_files.h"

namespace logsieve::adif {
namespace {

using testing::TempDir;

// What the check stands in for: the analysis finishing, and every line within `limit` as the
// reader counts it.
bool analysisFinishes(const std::string& path) {
  // A new inventory and front end for each call, so that nothing from one log can change the
  // outcome of the next.
  SourceInventory inventory;
  testing::ScriptedFrontEnd frontEnd;
  StopFlag stop{false};
  return analyseSourceFile(path, inventory, frontEnd, stop) == AnalysisOutcome::Finished;
}

// Gives the reference verdict by reading the whole file with the real reader. open() returns the
// reason of a failure, so a value there means the file was not opened, and that counts as not
// fitting.
bool linesFit(const std::string& path, std::size_t limit) {
  base::LineReader reader;
  if (reader.open(path)) return false;
  reader.setMaxLineLength(limit);
  std::string_view line;
  while (reader.next(line)) {
  }
  // next() returns false at the end of the file as well as at a line over the limit; only the
  // error text tells the two apart.
  return reader.error().empty();
}

TEST(HeaderCheck, FindsTheHeaderEndAsTheAnalysisDoes) {
  // A field length counts line ends too. In `<NOTES:21>` the value is 3 + 2 + 9 + 2 + 5 bytes and
  // ends after "three", so `<EOH>` on its middle line is part of the value. With 14 it is 3 + 2 +
  // 9 and ends on the line of `<EOH>`, which then counts.
  const struct {
    const char* name;
    std::string log;
    bool ends;
  } cases[] = {
      {"on a line of its own", "Header\r\n<EOH>\r\n<CALL:4>DL1A <EOR>\r\n", true},
      {"in lower case, behind the header's fields", "<ADIF_VER:5>3.1.4 <eoh>\n<CALL:4>DL1A <EOR>\n",
       true},
      {"as the last bytes of the file", "Header <EOH>", true},
      {"header only, records none", "<EOH>\r\n", true},
      {"empty file", "", false},
      {"no header end", "<CALL:4>DL1A <EOR>\r\n<CALL:4>K1XX <EOR>\r\n", false},
      {"inside a NOTES value of the header, before its last line",
       "<NOTES:21>one\r\n<EOH> two\r\nthree\r\n<CALL:4>DL1A <EOR>\r\n", false},
      {"inside a NOTES value of the header, on its last line",
       "<NOTES:14>one\r\n<EOH> two\r\n<CALL:4>DL1A <EOR>\r\n", true},
      {"after a NOTES value of the header that ends on its next line",
       "<NOTES:8>one\r\ntwo\r\n<EOH>\r\n<CALL:4>DL1A <EOR>\r\n", true},
      {"on the last line of a NOTES value that runs on", "<NOTES:12>one\r\ntwo <EOH>\r\n", true},
      {"on the last line of a NOTES value cut short by the end of the file",
       "<NOTES:99>one\r\n<EOH>\r\n", true},
      {"after a line that looks like a record", "<CALL:4>DL1A <EOR>\r\nx <EOH>\r\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.write("log.adi", c.log);
    // Both functions are held to the same expected answer, so a change to either one alone shows
    // up here.
    EXPECT_EQ(analysisFinishes(path), c.ends);
    EXPECT_EQ(headerEndsAndLinesFit(path), c.ends);
  }
}

// Past the header only a few bytes are read every half of the limit: the verdict must still be
// the reader's, whatever the lengths of the lines and wherever a long one stands.
TEST(HeaderCheck, SaysNoLineIsTooLongOnlyWhereTheReaderReadsAllLines) {
  constexpr std::size_t kLimit = 16;
  const std::string header = "<EOH>\r\n";
  // The length leaves out the ending: line(16) is 18 bytes with CR LF and still within a limit of
  // 16.
  const auto line = [](std::size_t length, const char* end = "\r\n") {
    return std::string(length, 'x') + end;
  };
  // No verdicts are listed, as linesFit supplies them. It does not look for a header end, so each
  // log must have one, or the two functions would differ for a reason other than line length.
  std::vector<std::pair<std::string, std::string>> logs = {
      {"lines of exactly the limit", header + line(16) + line(16) + line(16)},
      {"one byte over, at once after the header", header + line(17) + line(1)},
      {"one byte over, far into the file",
       header + line(5) + line(9) + line(3) + line(16) + line(2) + line(11) + line(17) + line(4)},
      {"empty lines between long ones", header + line(16) + line(0) + line(0) + line(16)},
      {"CR alone and LF alone end lines", header + line(16, "\r") + line(16, "\n") + line(16)},
      {"a last line of the limit without an ending", header + line(3) + std::string(16, 'x')},
      {"a last line over the limit without an ending", header + line(3) + std::string(17, 'x')},
      {"a header line over the limit", line(17) + header + line(1)},
  };
  std::mt19937 random(28);
  for (int n = 0; n < 200; ++n) {
    std::string log = header;
    const int lines = static_cast<int>(random() % 40);
    // One line in eight has 14 to 17 bytes, and of these only 17 is over the limit. That makes
    // about one line in 32 too long, so a log of 20 lines has one nearly half the time and both
    // verdicts come up.
    for (int i = 0; i < lines; ++i) {
      // Mostly short lines, now and then one about the limit.
      const std::size_t length = random() % 8 == 0 ? 14 + random() % 4 : random() % 12;
      log += line(length, random() % 3 == 0 ? "\n" : "\r\n");
    }
    logs.emplace_back("random " + std::to_string(n), log);
  }
  for (const auto& [name, log] : logs) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string path = dir.write("log.adi", log);
    EXPECT_EQ(headerEndsAndLinesFit(path, kLimit), linesFit(path, kLimit));
  }
}

struct Check {
  TempDir dir;
  SourceInventory inventory;
  testing::ScriptedFrontEnd frontEnd;
  StopFlag stop{false};
  int restoreCalls = 0;

  AnalysisOutcome run(const std::string& path) {
    // A stale name put in beforehand shows whether the inventory was started afresh.
    inventory.fieldNames = {"LEFT_OVER"};
    return checkHeaderOnly(path, inventory, frontEnd, stop,
                           [this](const SourceInventory&) { ++restoreCalls; });
  }
};

TEST(HeaderCheck, StandsInForTheAnalysisOnlyWhereItWouldFinish) {
  Check found;
  EXPECT_EQ(found.run(found.dir.write("log.adi", "<EOH>\r\n<CALL:4>DL1A <EOR>\r\n")),
            AnalysisOutcome::Finished);
  EXPECT_TRUE(found.inventory.headerFound);
  EXPECT_TRUE(found.inventory.fieldNames.empty());
  // DL1A is in the log, but the check stops short of the records and leaves the call counts empty.
  EXPECT_FALSE(found.inventory.callInList("DL1A", 1)) << "no calls are counted";
  EXPECT_EQ(found.restoreCalls, 1);
  EXPECT_TRUE(found.frontEnd.messages.empty());

  // Anything else is the analysis' to report.
  Check missing;
  // Without a header end the full analysis runs instead: its message appears, CALL replaces the
  // stale field name, and the restore callback is not called.
  EXPECT_EQ(missing.run(missing.dir.write("log.adi", "<CALL:4>DL1A <EOR>\r\n")),
            AnalysisOutcome::HeaderMissing);
  ASSERT_EQ(missing.frontEnd.messages.size(), 1u);
  EXPECT_EQ(missing.frontEnd.messages[0].text, kHeaderMissingText);
  EXPECT_EQ(missing.inventory.fieldNames, std::vector<std::string>{"CALL"});
  EXPECT_EQ(missing.restoreCalls, 0);

  Check nothing;
  // A missing file is told by the outcome alone, with no message.
  EXPECT_EQ(nothing.run(nothing.dir.file("none.adi")), AnalysisOutcome::NoFile);
  EXPECT_TRUE(nothing.frontEnd.messages.empty());
}

}  // namespace
}  // namespace logsieve::adif
