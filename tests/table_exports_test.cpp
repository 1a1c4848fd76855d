// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/table_exports.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "adif/source_inventory.h"
#include "filter/filter_run.h"
#include "support/run_fixture.h"
#include "support/scripted_front_end.h"
#include "support/test_files.h"

namespace logsieve::filter {
namespace {

using testing::ScriptedFrontEnd;
using testing::TempDir;

// Checks the text table and the CSV table made from a filtered log, down to their exact bytes.
// ExportFixture writes the filtered output by hand and calls writeTableExports on it directly,
// while RunFixture starts from a source log and lets a whole run make the same files. Both read
// the results back through linesOf, so a test compares lists of lines and a wrong line end shows
// up as a wrong line. Settings have to be changed before the export or the run, as the tables are
// read from the folder only afterwards.
const std::string kHeader = "Exported log\r\n<ADIF_VER:5>3.1.4\r\n<EOH>\r\n";

// Splits at CR LF alone, so a lone CR or LF stays inside its line and spoils the comparison.
// "a\r\n" gives one line and empty text none; "a\r\nb" gives "a" and "b<no CR LF>", which makes a
// missing last line end visible.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A filtered output written by hand, and the exports made from it.
struct ExportFixture {
  TempDir dir;
  FilterSettings settings;
  ScriptedFrontEnd frontEnd;
  // Has to stay below dir: members are initialised in the order of their declaration, and this one
  // calls dir.file.
  std::string filteredPath = dir.file("log_filtered.adi");

  ExportFixture() {
    settings.saveAsText = true;
    settings.saveAsCsv = true;
  }
  // The name written here must be the one in filteredPath, from which exportAgain reads.
  bool exportFrom(const std::string& filtered) {
    dir.write("log_filtered.adi", filtered);
    return exportAgain();
  }
  // Exports from the filtered output as it stands and puts the exports in place.
  bool exportAgain() {
    base::OutputFile textFile;
    base::OutputFile csvFile;
    const ExportOutcome outcome = writeTableExports(
        filteredPath, filteredPath, settings, frontEnd, [] { return true; }, textFile, csvFile);
    // Closed whatever the outcome, because the tests look in the folder right afterwards to see
    // which exports are there.
    textFile.close();
    csvFile.close();
    // Each other outcome becomes false, so a test tells failures apart by the front end's
    // messages.
    return outcome == ExportOutcome::Written;
  }
  std::vector<std::string> text() const {
    return linesOf(testing::readFile(dir.file("log_filtered.txt")));
  }
  std::vector<std::string> csv() const {
    return linesOf(testing::readFile(dir.file("log_filtered.csv")));
  }
};

TEST(TableExports, TwentyRecordsGiveTwentyOneLinesInEachFile) {
  ExportFixture f;
  std::string filtered = kHeader;
  for (int i = 0; i < 20; ++i) {
    // Calls 0 to 9 have five characters and 10 to 19 have six, so the declared length is taken
    // from the text. The longest call sets the column: "DL0AB" gets one blank of padding and one
    // between the columns, "DL19AB" only the latter.
    const std::string call = "DL" + std::to_string(i) + "AB";
    filtered +=
        "<CALL:" + std::to_string(call.size()) + ">" + call + " <QSO_DATE:8>20230101 <EOR>\r\n";
  }
  ASSERT_TRUE(f.exportFrom(filtered));
  const auto text = f.text();
  const auto csv = f.csv();
  ASSERT_EQ(text.size(), 21u);
  ASSERT_EQ(csv.size(), 21u);
  EXPECT_EQ(text[0], "CALL   QSO_DATE");
  EXPECT_EQ(text[1], "DL0AB  20230101");
  EXPECT_EQ(text[20], "DL19AB 20230101");
  EXPECT_EQ(csv[0], "\"CALL\";\"QSO_DATE\"");
  EXPECT_EQ(csv[20], "\"DL19AB\";\"20230101\"");
  EXPECT_TRUE(f.frontEnd.messages.empty());
  // One step for each record; the heading line is not counted.
  EXPECT_EQ(f.frontEnd.progressMaximum, 20);
  EXPECT_FALSE(f.frontEnd.progressVisible);
}

TEST(TableExports, CellsArePaddedQuotedAndPlacedByFieldName) {
  ExportFixture f;
  // QTH first turns up in the second record and still gets a column, after those of the first. In
  // the CSV a field the record lacks is an empty quoted cell, and a quote inside a cell is
  // doubled, so that c in quotes ends in three quotes; the semicolon in the value needs nothing
  // more than the quotes around the cell.
  ASSERT_TRUE(f.exportFrom(kHeader + "<CALL:5>DL1AB <COMMENT:7>a;b \"c\" <EOR>\r\n"
                                     "<COMMENT:2>hi <QTH:6>Berlin <EOR>\r\n"));
  // The second row has no CALL: its line loses the leading blanks and no longer lines up.
  EXPECT_EQ(f.text(),
            (std::vector<std::string>{"CALL  COMMENT QTH", "DL1AB a;b \"c\"", "hi      Berlin"}));
  EXPECT_EQ(f.csv(), (std::vector<std::string>{"\"CALL\";\"COMMENT\";\"QTH\"",
                                               "\"DL1AB\";\"a;b \"\"c\"\"\";\"\"",
                                               "\"\";\"hi\";\"Berlin\""}));
}

TEST(TableExports, CsvOnlyWithCommaAndTrimmedCells) {
  ExportFixture f;
  f.settings.saveAsText = false;
  f.settings.csvSeparator = ',';
  // Field names in lower case come out as upper-case headings, and the eight declared characters
  // of the QTH value shrink to "Bonn".
  ASSERT_TRUE(f.exportFrom(kHeader + "<call:5>DL1AB <qth:8>  Bonn  <EOR>\r\n"));
  EXPECT_EQ(f.csv(), (std::vector<std::string>{"\"CALL\",\"QTH\"", "\"DL1AB\",\"Bonn\""}));
  EXPECT_FALSE(testing::pathExists(f.dir.file("log_filtered.txt")));
}

TEST(TableExports, MoreThanFortyFiveFieldsAllGetColumns) {
  ExportFixture f;
  std::string record;
  for (int i = 1; i <= 50; ++i) record += "<F" + std::to_string(i) + ":1>x ";
  // The second record leaves out F1 to F49 and adds EXTRA, so there are 51 columns and its line
  // starts with 49 empty cells.
  ASSERT_TRUE(f.exportFrom(kHeader + record + "<EOR>\r\n<F50:1>y <EXTRA:1>z <EOR>\r\n"));
  const auto csv = f.csv();
  ASSERT_EQ(csv.size(), 3u);
  const auto endsWith = [](const std::string& line, const std::string& end) {
    // The size check comes first: with a line shorter than the end, the unsigned subtraction would
    // wrap and compare would throw.
    return line.size() >= end.size() &&
           line.compare(line.size() - end.size(), end.size(), end) == 0;
  };
  EXPECT_TRUE(csv[0].starts_with("\"F1\";\"F2\";\"F3\";")) << csv[0];
  EXPECT_TRUE(endsWith(csv[0], ";\"F49\";\"F50\";\"EXTRA\"")) << csv[0];
  EXPECT_TRUE(endsWith(csv[1], ";\"x\";\"x\";\"\"")) << csv[1];
  EXPECT_TRUE(endsWith(csv[2], ";\"\";\"y\";\"z\"")) << csv[2];
  // 51 cells need 50 separators, and no value here holds a semicolon that would be counted too.
  EXPECT_EQ(std::count(csv[2].begin(), csv[2].end(), ';'), 50);
}

// A hostile log with thousands of field names would make tables thousands of times larger than
// itself: past 1,000 columns neither is written.
TEST(TableExports, MoreThanAThousandColumnsAreRefused) {
  // The two sides of the limit: 1000 columns are still written, 1001 are not.
  for (const int names : {1000, 1001}) {
    SCOPED_TRACE(names);
    ExportFixture f;
    std::string records = kHeader;
    // Each record brings one new name, so the number of columns equals the number of records.
    for (int i = 0; i < names; ++i) records += "<F" + std::to_string(i) + ":1>x <EOR>\r\n";
    const bool written = f.exportFrom(records);
    EXPECT_EQ(written, names == 1000);
    EXPECT_EQ(testing::pathExists(f.dir.file("log_filtered.txt")), written);
    EXPECT_EQ(testing::pathExists(f.dir.file("log_filtered.csv")), written);
    if (written) continue;
    // Both refusals arrive in a single message, one line for each file, text first.
    ASSERT_EQ(f.frontEnd.messages.size(), 1u);
    EXPECT_EQ(f.frontEnd.messages[0].text,
              "Cannot create " + f.dir.file("log_filtered.txt") + ": more than 1000 fields\n" +
                  "Cannot create " + f.dir.file("log_filtered.csv") + ": more than 1000 fields");
  }
}

TEST(TableExports, FailuresEndTheRunWithAMessage) {
  struct Case {
    const char* name;
    std::string filtered;   // empty: no filtered output at all
    bool textPathIsFolder;  // the text export cannot be created
    std::string message;    // with PATH for the file concerned
  };
  // A header with no record after it is reported in the same words as a header without an end.
  const Case cases[] = {
      {"no end of header", "<CALL:5>DL1AB <EOR>\r\n", false,
       "<EOH> not found - no valid ADIF file!"},
      {"nothing after the header", kHeader, false, "<EOH> not found - no valid ADIF file!"},
      {"filtered output missing", "", false, "Cannot read PATH: No such file or directory"},
      {"text file cannot be created", kHeader + "<CALL:5>DL1AB <EOR>\r\n", true,
       "Cannot create PATH: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportFixture f;
    // The file the message is expected to name: the filtered output, unless the text export is the
    // one that fails.
    std::string path = f.filteredPath;
    if (c.textPathIsFolder) {
      path = f.dir.file("log_filtered.txt");
      // A folder in the place of the text export makes creating the file fail, whatever rights the
      // user running the test has.
      ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    }
    // exportAgain writes no filtered output, and the folder is new for each case, so there is
    // nothing to read.
    const bool done = c.filtered.empty() ? f.exportAgain() : f.exportFrom(c.filtered);
    EXPECT_FALSE(done);
    std::string message = c.message;
    if (const auto at = message.find("PATH"); at != std::string::npos) message.replace(at, 4, path);
    ASSERT_EQ(f.frontEnd.messages.size(), 1u);
    EXPECT_EQ(f.frontEnd.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(f.frontEnd.messages[0].text, message);
    EXPECT_FALSE(f.frontEnd.progressVisible);
    // Holds for the last case too, where only the text file is blocked: the CSV is not left behind
    // alone.
    EXPECT_FALSE(testing::pathExists(f.dir.file("log_filtered.csv")));
  }
}

// Exports as a run makes them, from the source through the filtered output.
struct RunFixture : testing::RunFixture {
  explicit RunFixture(const std::string& log) : testing::RunFixture(log) {
    settings.saveAsText = true;
    settings.saveAsCsv = true;
  }
  std::vector<std::string> text() const {
    return linesOf(testing::readFile(dir.file("log_filtered.txt")));
  }
  std::vector<std::string> csv() const {
    return linesOf(testing::readFile(dir.file("log_filtered.csv")));
  }
};

TEST(TableExports, FieldsFilterGivesTheChosenFieldsInTheChosenOrder) {
  RunFixture f(kHeader +
               "<CALL:5>DL1AB <BAND:3>20M <MODE:2>CW <QSO_DATE:8:D>20230101 <EOR>\r\n"
               "<MODE:3>SSB <QSO_DATE:8>20230102 <CALL:4>K1XX <EOR>\r\n");
  // Columns follow extractFields and not the log, where CALL comes first in one record and MODE in
  // the other. BAND and QSO_DATE vanish from both tables.
  f.settings.useFieldsFilter = true;
  f.settings.extractFields = {"MODE", "CALL"};
  ASSERT_EQ(f.run(), RunOutcome::Finished);
  EXPECT_EQ(f.csv(), (std::vector<std::string>{"\"MODE\";\"CALL\"", "\"CW\";\"DL1AB\"",
                                               "\"SSB\";\"K1XX\""}));
  EXPECT_EQ(f.text(), (std::vector<std::string>{"MODE CALL", "CW   DL1AB", "SSB  K1XX"}));
}

// The NOTES value's declared length counts each line break as the two characters the output
// holds; the cell shows each break as one blank and the next field keeps its own column.
TEST(TableExports, MultiLineNotesAreReadBackWhole) {
  // The length is 5 + 2 + 5 + 2 + 1 = 15. Were a break counted as one character, the value would
  // be cut at another place and QTH could be misread.
  RunFixture f(kHeader + "<CALL:5>DL1AB <NOTES:15>line1\r\nline2\r\nx <QTH:4>Bonn <EOR>\r\n");
  ASSERT_EQ(f.run(), RunOutcome::Finished);
  EXPECT_EQ(f.csv(), (std::vector<std::string>{"\"CALL\";\"NOTES\";\"QTH\"",
                                               "\"DL1AB\";\"line1 line2 x\";\"Bonn\""}));
  EXPECT_EQ(f.text(),
            (std::vector<std::string>{"CALL  NOTES         QTH", "DL1AB line1 line2 x Bonn"}));
}

// Two header ends on one line leave the second in the filtered output, where it runs into the
// first record's first name: its line break shows as a blank there too.
TEST(TableExports, NoCellHoldsALineBreakNamesIncluded) {
  RunFixture f("Log <EOH> <EOH>\r\n<CALL:5>DL1AB <QTH:4>Bonn <EOR>\r\n");
  ASSERT_EQ(f.run(), RunOutcome::Finished);
  for (const auto& file : {f.dir.file("log_filtered.txt"), f.dir.file("log_filtered.csv")}) {
    const std::string bytes = testing::readFile(file);
    // Each CR or LF found must start a CR LF pair; the search then goes on two bytes further,
    // behind the pair.
    for (std::size_t at = bytes.find_first_of("\r\n"); at != std::string::npos;
         at = bytes.find_first_of("\r\n", at + 2)) {
      EXPECT_EQ(bytes.compare(at, 2, "\r\n"), 0) << file << " has a lone break at " << at;
    }
    // The heading and one record. A whole CR LF inside a cell would pass the loop above but give a
    // third line here.
    EXPECT_EQ(linesOf(bytes).size(), 2u) << bytes;
  }
}

}  // namespace
}  // namespace logsieve::filter
