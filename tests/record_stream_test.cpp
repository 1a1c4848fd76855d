// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/record_stream.h"

#include <gtest/gtest.h>

#include <random>

#include "base/line_count.h"
#include "support/pinned_clock.h"
#include "support/test_files.h"

namespace logsieve::adif {
namespace {

using testing::TempDir;

// The two forms of a record differ: in records a line break inside a NOTES value is the marker
// "@@", while in filtered it is a real CR LF. As streamAll writes records only to the filtered
// output, unfiltered holds at most a header.
struct StreamResult {
  std::vector<std::string> records;  // record texts as gathered
  std::string filtered;              // output bytes, timestamps masked
  std::string unfiltered;
};

// Streams `source` and writes every record to the filtered output; with `maxLines` above 0 it
// reads that many lines at once at most.
StreamResult streamAll(const std::string& source, std::int64_t maxLines = 0,
                       std::int64_t* linesRead = nullptr) {
  TempDir dir;
  const std::string path = dir.write("log.adi", source);
  RecordStream stream;
  // Set before open, so that no header can carry the real time. The tests compare the stamp letter
  // for letter.
  stream.setClock(testing::pinnedTime);
  const auto paths = outputPaths(path);
  EXPECT_FALSE(stream.open(path, *paths).has_value());
  StreamResult result;
  const auto read = [&] {
    // readLine reports no count, so 1 stands for its single line; readLines replaces it with the
    // number it took.
    std::int64_t lines = 1;
    const RecordStream::Step step =
        maxLines > 0 ? stream.readLines(maxLines, lines) : stream.readLine();
    // Only steps that gave lines are added; the step that ends the loop is not.
    if (step == RecordStream::Step::Line && linesRead != nullptr) *linesRead += lines;
    if (maxLines > 0) EXPECT_LE(lines, maxLines);
    return step;
  };
  while (read() == RecordStream::Step::Line) {
    // A loop rather than a single test, because one line can complete several records.
    // finishRecord comes last in each round, after both uses of the record's text, and makes way
    // for the next one.
    while (stream.recordComplete()) {
      result.records.push_back(stream.record().text);
      EXPECT_TRUE(stream.writeRecord(Output::Filtered, stream.record().text));
      stream.finishRecord();
    }
  }
  // The outputs are read back only after close, when everything written is in them.
  EXPECT_TRUE(stream.close());
  result.filtered = testing::readFile(paths->filtered);
  result.unfiltered = testing::readFile(paths->unfiltered);
  return result;
}

// The part of the comment line after the time. Taking the version from recordVersionText keeps the
// tests valid when it changes.
const std::string kStamp = "  by LOGSIEVE v." + recordVersionText() + kAuthorNotice;

TEST(RecordStream, CopiesTheHeaderWithOneCommentLineAndOneEndTag) {
  // The source's "<eoh>" is not copied where it stood: the comment line goes after the header
  // text, and "<EOH>" follows on a line of its own. The record gains a leading blank.
  const auto result = streamAll("My log\r\n<PROGRAMID:4>Test\r\n<eoh>\r\n<CALL:4>DL1A <EOR>\r\n");
  EXPECT_EQ(result.filtered, "My log\r\n<PROGRAMID:4>Test\r\nFiltered  2009-03-05  9:07:04" +
                                 kStamp + "\r\n<EOH>\r\n <CALL:4>DL1A <EOR>\r\n");
  EXPECT_EQ(result.unfiltered, "My log\r\n<PROGRAMID:4>Test\r\nUnfiltered  2009-03-05  9:07:04" +
                                   kStamp + "\r\n<EOH>\r\n");
}

TEST(RecordStream, FieldsAfterTheHeaderEndGoIntoTheHeader) {
  // The line with the header's end belongs to the header as a whole, so DL1A is no record although
  // it has an end tag. Taking "<EOH>" out of the line leaves the blanks on both sides of it, hence
  // two before "<CALL:4>DL1A".
  const auto result =
      streamAll("<PROGRAMID:4>Test <EOH> <CALL:4>DL1A <EOR>\r\n<CALL:4>K1XX <EOR>\r\n");
  // Must stop the test on failure, as the next line reads element 0.
  ASSERT_EQ(result.records.size(), 1u);
  EXPECT_EQ(result.records[0], " <CALL:4>K1XX <EOR>");
  EXPECT_EQ(result.unfiltered,
            "<PROGRAMID:4>Test  <CALL:4>DL1A <EOR>\r\nUnfiltered  2009-03-05  9:07:04" + kStamp +
                "\r\n<EOH>\r\n");
}

TEST(RecordStream, WithoutHeaderEndRecordsAreStillFoundAndNoHeaderIsWritten) {
  // The lines of the second record are joined by one blank, and its "<eor>" keeps its small
  // letters. The output begins directly with a record, with no comment line before it.
  const auto result = streamAll("<CALL:4>DL1A <EOR>\r\n<CALL:4>K1XX\r\n<BAND:3>20M <eor>\r\n");
  ASSERT_EQ(result.records.size(), 2u);
  EXPECT_EQ(result.records[1], " <CALL:4>K1XX <BAND:3>20M <eor>");
  EXPECT_EQ(result.filtered, " <CALL:4>DL1A <EOR>\r\n <CALL:4>K1XX <BAND:3>20M <eor>\r\n");
}

TEST(RecordStream, LineEndsCrLfCrAndLfReadAlike) {
  // The second line has two blanks at each end. They are trimmed before the lines are joined, so a
  // single blank stands between the fields.
  const std::string lines[] = {"<EOH>", "  <CALL:4>DL1A  ", "<BAND:3>20M <EOR>",
                               "<CALL:4>K1XX <EOR>"};
  std::vector<std::string> expected;
  for (const char* ending : {"\r\n", "\r", "\n"}) {
    std::string source;
    for (const auto& line : lines) source += line + ending;
    const auto result = streamAll(source);
    EXPECT_EQ(result.records,
              (std::vector<std::string>{" <CALL:4>DL1A <BAND:3>20M <EOR>", " <CALL:4>K1XX <EOR>"}))
        << "line end " << (ending[0] == '\r' ? (ending[1] ? "CRLF" : "CR") : "LF");
  }
  // Mixed endings, no ending after the last line, and a character 26 that ends nothing (a DOS
  // end mark in the middle of a log hides no record after it).
  const auto mixed = streamAll(
      "<EOH>\n<CALL:4>DL1A <EOR>\r\n<CALL:4>K1XX <EOR>\r<CALL:4>K2XX <EOR>\x1a\r\n<CALL:4>K3XX "
      "<EOR>\x1a");
  // K3XX stands after the first character 26 and its line is ended only by the end of the file,
  // yet it counts as the fourth record.
  EXPECT_EQ(mixed.records.size(), 4u);
}

TEST(RecordStream, MultiLineNotesAreRestoredWithLineBreaks) {
  const std::string source =
      "<EOH>\r\n"
      "<CALL:4>DL1A <NOTES:19>first line\r\n"
      "second\r\n"
      " <EOR>\r\n";
  const auto result = streamAll(source);
  ASSERT_EQ(result.records.size(), 1u);
  // "first line" (10) + "@@" (2) + "second" (6) + "@@" = 20 >= 19: the value ends there.
  EXPECT_EQ(result.records[0], " <CALL:4>DL1A <NOTES:19>first line@@second@@ <EOR>");
  // The 7 skips "<EOH>\r\n" itself, so the comparison starts at the first record. Each "@@" has
  // become CR LF, while the line with "<EOR>", read after the value was complete, is joined by a
  // blank.
  EXPECT_EQ(result.filtered.substr(result.filtered.find("<EOH>\r\n") + 7),
            " <CALL:4>DL1A <NOTES:19>first line\r\nsecond\r\n <EOR>\r\n");
}

// The declared length is measured against the gathered text, in which a line break counts as the
// two characters of "@@".
struct NotesCase {
  const char* label;
  std::string source;
  std::vector<std::string> records;
};

// Worked example: "<NOTES:12>ab" has 2 characters, the marker makes 4, the untrimmed "  cd  "
// makes 10 and its marker 12, so the value is complete and "<EOR>" is ordinary text again. With
// "<NOTES:5>abcd" the marker already gives 6, but the following line is still taken into the
// value, which is why "@@" and not a blank stands before "<EOR>".
class NotesRuleTest : public ::testing::TestWithParam<NotesCase> {};

TEST_P(NotesRuleTest, GathersTheRecord) {
  EXPECT_EQ(streamAll(GetParam().source).records, GetParam().records) << GetParam().label;
}

// The tests are named by number because the labels contain blanks and colons, which test names may
// not.
INSTANTIATE_TEST_SUITE_P(Cases, NotesRuleTest,
                         ::testing::Values(NotesCase{"value complete on its line",
                                                     "<NOTES:3>abc <EOR>\r\n<CALL:1>X <EOR>\r\n",
                                                     {" <NOTES:3>abc <EOR>", " <CALL:1>X <EOR>"}},
                                           NotesCase{"no digits: complete on its line",
                                                     "<NOTES:>abc\r\n<EOR>\r\n",
                                                     {" <NOTES:>abc <EOR>"}},
                                           NotesCase{"data type skipped before the value",
                                                     "<NOTES:3:M>abc <EOR>\r\n",
                                                     {" <NOTES:3:M>abc <EOR>"}},
                                           NotesCase{"trailing blanks trimmed make the value short",
                                                     "<NOTES:4>abc \r\nx <EOR>\r\n",
                                                     {" <NOTES:4>abc@@x <EOR>@@"}},
                                           NotesCase{"at least one more line after the marker",
                                                     "<NOTES:5>abcd\r\n<EOR>\r\n",
                                                     {" <NOTES:5>abcd@@<EOR>@@"}},
                                           NotesCase{"end of the source stops the value",
                                                     "<NOTES:99>abc\r\nmore <EOR>\r\n",
                                                     {" <NOTES:99>abc@@more <EOR>@@"}},
                                           NotesCase{"continuation lines are not trimmed",
                                                     "<NOTES:12>ab\r\n  cd  \r\n<EOR>\r\n",
                                                     {" <NOTES:12>ab@@  cd  @@ <EOR>"}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(RecordStream, SeveralRecordsOnOneLineAreSplitAtTheirEndTags) {
  const auto result =
      streamAll("<EOH>\n<CALL:4>DL1A <EOR><call:4>K1XX <eor> <CALL:4>K2XX\n<BAND:3>20M <EOR>\n");
  // A field after an end tag begins a new record, with or without a blank between them. K2XX has
  // no end tag on its line, so it stays open and is completed by the next one.
  EXPECT_EQ(result.records, (std::vector<std::string>{" <CALL:4>DL1A <EOR>", " <call:4>K1XX <eor>",
                                                      " <CALL:4>K2XX <BAND:3>20M <EOR>"}));
}

TEST(RecordStream, TextAfterTheEndTagThatIsNoFieldStaysWithTheRecord) {
  const auto result = streamAll("<EOH>\n<CALL:4>DL1A <EOR> // checked <x>\n");
  // Neither the plain words nor "<x>" begins a new record, so nothing after the end tag is lost.
  EXPECT_EQ(result.records, (std::vector<std::string>{" <CALL:4>DL1A <EOR> // checked <x>"}));
}

TEST(RecordStream, RecordOverThreeLinesIsWrittenAsOneLineAndMarkersBecomeBreaks) {
  // The marker is replaced in fields other than NOTES too, even when it stood in the source. It is
  // as long as CR LF, so the declared length of 4 still fits the written value.
  const auto result = streamAll("<EOH>\n<CALL:4>DL1A\n<BAND:3>20M\n<COMMENT:4>a@@b <EOR>\n");
  EXPECT_EQ(result.filtered.substr(result.filtered.find("<EOH>\r\n") + 7),
            " <CALL:4>DL1A <BAND:3>20M <COMMENT:4>a\r\nb <EOR>\r\n");
}

TEST(RecordStream, CountsLinesOfEveryEnding) {
  TempDir dir;
  // A line end closes one line, and text after the last end is one more: "a\r\nb" gives 2, "a\r\n"
  // gives 1 and an empty file 0. A character 26 ends no line.
  for (const auto& [source, lines] : std::vector<std::pair<std::string, int>>{{"", 0},
                                                                              {"a", 1},
                                                                              {"a\r\n", 1},
                                                                              {"a\r\nb", 2},
                                                                              {"a\rb\nc\r\n", 3},
                                                                              {"\n\n", 2},
                                                                              {"a\x1a\nb", 2}}) {
    const auto count = base::countLines(dir.write("count.adi", source));
    EXPECT_FALSE(count.error.has_value());
    EXPECT_EQ(count.lines, lines) << ::testing::PrintToString(source);
  }
}

// Lines inside a record are taken in a short loop; the records, the outputs and the lines
// counted must be those of reading line by line, across the reader's buffers too.
TEST(RecordStream, ReadingManyLinesAtOnceGathersTheSameRecords) {
  // Any mix of line ends; and lines ended by LF alone, taken sixteen bytes at a time unless a
  // line is empty or has blanks at an end.
  const std::vector<std::string> anyEnds = {
      "<CALL:4>DL1A\r\n",
      "<call:4>k1xx\n",
      "  <BAND:3>20M  \r\n",
      "<EQSL_QSL_SENT:1>Y\r",
      "<NAME:4>Jose\n",
      "\r\n",
      "<MODE:2>CW <eor>\r\n",
      "<EOR>\n",
      "a < e <\r\n",
      "<NOTES:12>two\r\nlines <EOR>\r\n",
      "<CALL:4>G3AB <EOR> <CALL:4>JA1X\r\n",
      "<E",
      "OR>\r\n",
      "<nOtEs:3>abc <EoR>\n",
      "<FREQ:5>7.010 <\n",
  };
  // The order matters: the runs below draw from the first four entries only, so these must stay
  // plain lines ended by LF, without blanks at their ends.
  const std::vector<std::string> lfEnds = {
      "<CALL:4>DL1A\n",
      "<QSO_DATE:8>20230101\n",
      "<BAND:3>20M\n",
      "<MODE:2>CW\n",
      "<COMMENT:21>a comment of some size\n",
      "<eor>\n",
      "<EOR>\n",
      " <NAME:4>Jose\n",
      "<QTH:4>Lyon \n",
      "\n",
      "<NOTES:9>two\nlines <EOR>\n",
      "\t<X:1>y\n",
  };
  for (const auto& pieces : {anyEnds, lfEnds}) {
    // Seeded anew for each list, so that a change to one list leaves the other's log as it was.
    std::mt19937 random(3);
    std::string log = "header\r\n<EOH>\r\n";
    while (log.size() < 400000) {
      // The plain pieces come in runs, as the lines of a record do.
      const std::string& piece = pieces[random() % pieces.size()];
      // Up to 19 plain lines come before each piece drawn from the whole list.
      for (unsigned n = random() % 20; n > 0; --n) log += pieces[random() % 4];
      log += piece;
    }
    log += "<CALL:4>LAST";  // an unfinished record at the end

    std::int64_t linesOneByOne = 0;
    // With 0 lines at most, streamAll uses readLine, which makes this the result to compare with.
    const StreamResult expected = streamAll(log, 0, &linesOneByOne);
    // Two readings that both found nothing would agree as well; this makes sure there is enough to
    // compare.
    ASSERT_GT(expected.records.size(), 500u);
    // With 1 the many-line call may take only a single line, while 256 leaves room for long runs.
    for (const std::int64_t maxLines : {1, 2, 7, 256}) {
      SCOPED_TRACE(maxLines);
      std::int64_t lines = 0;
      const StreamResult result = streamAll(log, maxLines, &lines);
      EXPECT_EQ(result.records, expected.records);
      EXPECT_EQ(result.filtered, expected.filtered);
      // The steps may be split differently for each limit, but their lines must add up to the same
      // total.
      EXPECT_EQ(lines, linesOneByOne);
    }
  }
}

TEST(RecordStream, TimestampHasNoLeadingZeroOnTheHour) {
  std::tm time{};
  // std::tm counts years from 1900 and months from 0, so 109 and 2 mean March 2009.
  time.tm_year = 109;
  time.tm_mon = 2;
  time.tm_mday = 5;
  time.tm_hour = 9;
  time.tm_min = 7;
  time.tm_sec = 4;
  EXPECT_EQ(formatTimestamp(time), "2009-03-05  9:07:04");
  // The two blanks before the hour are no padding: they stay with a two-digit hour, and the text
  // grows from 19 to 20 characters.
  time.tm_hour = 14;
  EXPECT_EQ(formatTimestamp(time), "2009-03-05  14:07:04");
}

struct PathCase {
  std::string source;
  std::string filtered;
  std::string unfiltered;
};

TEST(OutputPaths, NamesAreFormedBesideTheSource) {
  // The suffix goes before the last dot of the file name and the ending keeps its case. A dot in a
  // folder's name, as in "/my.logs/log", or at the start of the file name, as in ".hidden", begins
  // no ending.
  const PathCase cases[] = {
      {"/logs/My.adi", "/logs/My_filtered.adi", "/logs/My_unfiltered.adi"},
      {"/logs/My.ADI", "/logs/My_filtered.ADI", "/logs/My_unfiltered.ADI"},
      {"/logs/log.adif", "/logs/log_filtered.adif", "/logs/log_unfiltered.adif"},
      {"/logs/log", "/logs/log_filtered", "/logs/log_unfiltered"},
      {"/my.logs/log", "/my.logs/log_filtered", "/my.logs/log_unfiltered"},
      {"/logs/.hidden", "/logs/.hidden_filtered", "/logs/.hidden_unfiltered"},
      {"log.adi", "log_filtered.adi", "log_unfiltered.adi"},
  };
  for (const auto& c : cases) {
    const auto paths = outputPaths(c.source);
    // Stops here on failure, since the value is read without a test below.
    ASSERT_TRUE(paths.has_value()) << c.source;
    EXPECT_EQ(paths->filtered, c.filtered);
    EXPECT_EQ(paths->unfiltered, c.unfiltered);
  }
}

TEST(OutputPaths, ExportPathsNeverReplaceAnOutput) {
  EXPECT_EQ(exportPath("/l/My_filtered.adi", "txt"), "/l/My_filtered.txt");
  EXPECT_EQ(exportPath("/l/My_filtered.adi", "csv"), "/l/My_filtered.csv");
  EXPECT_EQ(exportPath("/l/log_filtered", "txt"), "/l/log_filtered.txt");
  // Replacing the ending would give back the output's own name, so the new ending is added to it
  // instead.
  EXPECT_EQ(exportPath("/l/log_filtered.txt", "txt"), "/l/log_filtered.txt.txt");
  EXPECT_EQ(exportPath("/l/log_filtered.csv", "csv"), "/l/log_filtered.csv.csv");
}

TEST(RecordStream, RefusesAnOutputThatIsTheSourceItself) {
  TempDir dir;
  const std::string source = dir.write("log.adi", "<EOH>\n<CALL:4>DL1A <EOR>\n");
  const std::string before = testing::readFile(source);
  RecordStream stream;
  // Only the second output is the source; the first has a name of its own, so the refusal must
  // come from checking the second as well.
  const auto error = stream.open(source, {dir.file("log_filtered.adi"), source});
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(source), std::string::npos);
  // The refusal alone is not enough: the source must not have been emptied or changed before it
  // came.
  EXPECT_EQ(testing::readFile(source), before);
}

}  // namespace
}  // namespace logsieve::adif
