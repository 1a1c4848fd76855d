// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/declared_lengths.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "adif/field_readers.h"
#include "adif/record_stream.h"
#include "base/text.h"
#include "support/run_fixture.h"
#include "support/test_files.h"

namespace logsieve::adif {
namespace {

// What a program that goes by the declared lengths reads: tag, length, value; text between
// fields skipped; a record ends at each <EOR> read as a tag, and <EOH> ends the header.
struct LengthField {
  std::string name;
  std::string value;
};
using LengthRecord = std::vector<LengthField>;

std::vector<LengthRecord> readByLength(std::string_view text) {
  std::vector<LengthRecord> records;
  LengthRecord current;
  std::size_t pos = 0;
  for (std::size_t lt; (lt = text.find('<', pos)) != std::string_view::npos;) {
    const std::size_t gt = text.find('>', lt);
    if (gt == std::string_view::npos) break;
    if (const std::size_t last = text.rfind('<', gt); last != lt) {
      pos = last;  // a '<' that opens no tag
      continue;
    }
    const std::string_view tag = text.substr(lt + 1, gt - lt - 1);
    const std::size_t colon = tag.find(':');
    const std::string name = base::toUpper(tag.substr(0, colon));
    pos = gt + 1;
    if (colon == std::string_view::npos) {
      if (name == "EOR") records.push_back(std::move(current));
      current.clear();  // after <EOR> or <EOH>
      continue;
    }
    std::string_view length = tag.substr(colon + 1);
    length = length.substr(0, length.find(':'));  // a data type after it
    if (!base::allDigits(length)) continue;
    const std::size_t n = std::stoul(std::string(length));
    current.push_back({name, std::string(text.substr(pos, n))});
    pos += n;
  }
  return records;
}

// A value as both readings should give it, line breaks ("@@" as Logsieve keeps them) and
// blanks at its ends aside.
std::string comparable(std::string_view value) {
  std::string text(value);
  for (std::size_t at = 0; (at = text.find("@@", at)) != std::string::npos;)
    text.replace(at, 2, " ");
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return base::toUpper(base::trim(text));
}

// Every field Logsieve found in each record, read the usual way, is found by a reader going by
// the declared lengths in `output`, in the same order; and that reader finds as many records.
void expectReadAlike(const std::vector<Record>& records,
                     const std::vector<std::vector<std::string>>& names, std::string_view output) {
  const std::vector<LengthRecord> read = readByLength(output);
  ASSERT_EQ(read.size(), records.size()) << output;
  ASSERT_EQ(names.size(), records.size());
  for (std::size_t r = 0; r < records.size(); ++r) {
    std::size_t next = 0;
    for (const std::string& name : names[r]) {
      const auto value = fieldValue(records[r], name);
      ASSERT_TRUE(value.has_value()) << name << " in " << records[r].text;
      while (next < read[r].size() && read[r][next].name != name) ++next;
      ASSERT_LT(next, read[r].size()) << name << " not read by length in " << output;
      const std::string& byLength = read[r][next++].value;
      if (byLength.find('<') == std::string::npos)
        EXPECT_EQ(comparable(byLength), comparable(*value)) << name;
    }
  }
}

struct WrittenCase {
  const char* label;
  std::string source;                           // the records after the header
  std::string written;                          // the output after the header
  std::vector<std::vector<std::string>> names;  // the fields of each record
};

void PrintTo(const WrittenCase& c, std::ostream* out) {
  *out << c.label;
}

class WrittenLengthTest : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(WrittenLengthTest, ReadByLengthAsLogsieveReadIt) {
  const WrittenCase& c = GetParam();
  const testing::TempDir dir;
  const std::string path = dir.write("log.adi", "<ADIF_VER:5>3.1.4\r\n<EOH>\r\n" + c.source);
  RecordStream stream;
  const auto paths = outputPaths(path);
  ASSERT_FALSE(stream.open(path, *paths).has_value());
  std::vector<Record> records;
  while (stream.readLine() == RecordStream::Step::Line) {
    for (; stream.recordComplete(); stream.finishRecord()) {
      records.push_back(stream.record());
      ASSERT_TRUE(stream.writeRecord(Output::Filtered, stream.record().text));
    }
  }
  ASSERT_TRUE(stream.close());
  const std::string output = testing::readFile(paths->filtered);
  EXPECT_EQ(output.substr(output.find("\r\n<EOH>\r\n") + 9), c.written);
  expectReadAlike(records, c.names, output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenLengthTest,
    ::testing::Values(
        WrittenCase{"a value that ended in a line break",
                    "<CALL:5>AB1HD <ADDRESS:15>United States\r\n<QSO_DATE:8>20121111 <EOR>\r\n",
                    " <CALL:5>AB1HD <ADDRESS:13>United States <QSO_DATE:8>20121111 <EOR>\r\n",
                    {{"CALL", "ADDRESS", "QSO_DATE"}}},
        WrittenCase{"a value over three lines",
                    "<CALL:4>F5XX <QSO_TRANSCRIPT:30>line one\r\nline two\r\nline three\r\n"
                    "<MY_AMP:4>1 KW <EOR>\r\n",
                    " <CALL:4>F5XX <QSO_TRANSCRIPT:28>line one line two line three <MY_AMP:4>1 KW "
                    "<EOR>\r\n",
                    {{"CALL", "QSO_TRANSCRIPT", "MY_AMP"}}},
        WrittenCase{"a NOTES first line ending in blanks",
                    "<CALL:4>K1AB <NOTES:6>abc   \r\n<BAND:3>20M <EOR>\r\n",
                    " <CALL:4>K1AB <NOTES:3>abc\r\n<BAND:3>20M <EOR>\r\n\r\n",
                    {{"CALL", "NOTES", "BAND"}}},
        WrittenCase{"a length too long before the end tag",
                    "<CALL:4>BG6X <FREQ:9>28.074 <EOR>\r\n",
                    " <CALL:4>BG6X <FREQ:6>28.074 <EOR>\r\n",
                    {{"CALL", "FREQ"}}},
        WrittenCase{"a value holding a whole end tag keeps its length",
                    "<CALL:4>K1AB <COMMENT:13>see <eor> ok <EOR>\r\n",
                    " <CALL:4>K1AB <COMMENT:13>see <eor> ok <EOR>\r\n",
                    {{"CALL", "COMMENT"}}},
        WrittenCase{"a '<' that begins no tag changes nothing",
                    "<CALL:4>K1<X <BAND:3>20M <EOR>\r\n",
                    " <CALL:4>K1<X <BAND:3>20M <EOR>\r\n",
                    {{"CALL", "BAND"}}},
        WrittenCase{"a length running past the end tag over a whole field",
                    "<STATION_CALLSIGN:40>M0NOM/P <CALL:5>G0RQL <EOR>\r\n<CALL:4>K1AB <EOR>\r\n",
                    " <STATION_CALLSIGN:7>M0NOM/P <CALL:5>G0RQL <EOR>\r\n <CALL:4>K1AB <EOR>\r\n",
                    {{"STATION_CALLSIGN", "CALL"}, {"CALL"}}},
        WrittenCase{"a data type after the length stays",
                    "<CALL:4>K1AB <FREQ:09:N>28.074 <EOR>\r\n",
                    " <CALL:4>K1AB <FREQ:6:N>28.074 <EOR>\r\n",
                    {{"CALL", "FREQ"}}},
        WrittenCase{"lengths already right stay as they are",
                    "<CALL:04>K1AB <BAND:3>20M\r\n<QSO_DATE:8:D>20240501 <EOR>\r\n",
                    " <CALL:04>K1AB <BAND:3>20M <QSO_DATE:8:D>20240501 <EOR>\r\n",
                    {{"CALL", "BAND", "QSO_DATE"}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Fields are extracted by their declared lengths: by the fitted ones, or a value would carry a
// piece of the next tag, or the end tag itself, into the new record.
TEST(WrittenLengths, FieldsAreExtractedByTheFittedLengths) {
  testing::RunFixture f(
      "<EOH>\r\n<CALL:5>AB1HD <ADDRESS:15>United States\r\n<QSO_DATE:8>20121111 <EOR>\r\n"
      "<FREQ:50>28.074 <CALL:4>BG6X <EOR>\r\n");
  f.settings.useFieldsFilter = true;
  f.settings.extractFields = {"FREQ", "QSO_DATE", "ADDRESS", "CALL"};
  ASSERT_EQ(f.run(), filter::RunOutcome::Finished);
  const std::string output = testing::readFile(f.dir.file("log_filtered.adi"));
  const std::string_view body = std::string_view(output).substr(output.find("<EOH>\r\n") + 7);
  EXPECT_EQ(body,
            "<QSO_DATE:8>20121111 <ADDRESS:13>United States <CALL:5>AB1HD <EOR>\r\n"
            "<FREQ:6>28.074 <CALL:4>BG6X <EOR>\r\n");
  std::vector<Record> records;  // each extracted record is one line
  for (std::size_t start = 0, end; (end = body.find("\r\n", start)) != std::string_view::npos;
       start = end + 2)
    records.emplace_back(std::string(body.substr(start, end - start)));
  expectReadAlike(records, {{"QSO_DATE", "ADDRESS", "CALL"}, {"FREQ", "CALL"}}, output);
}

// Records of random fields, right or wrong in their lengths, with the bytes that matter to the
// rule in their values: the quick pass clears only records in which the full reading changes
// nothing, and both fit the others alike.
TEST(DeclaredLengths, QuickPassAgreesWithTheFullReading) {
  const std::vector<std::string> names = {"CALL", "station_callsign", "APP_LOGGER32_QSL_PRINTED",
                                          "A"};
  const std::vector<std::string> types = {"", ":D", ":s", ":", ":x:y", ":<"};
  const std::vector<std::string> values = {
      "K1AB",         "",       "United States", "a<b", "t:5>x",
      "see <eor> ok", "ab@@cd", "x\r\ny",        "  ",  "0123456789012345678901234567890123456789"};
  const std::vector<std::string> gaps = {" ", "", "  ", "@@", "\r\n", " <", " <EOR> ", "<x:1"};
  std::mt19937 random(15);
  const auto pick = [&](const std::vector<std::string>& from) {
    return from[random() % from.size()];
  };
  for (int n = 0; n < 20000; ++n) {
    std::string record = " ";
    for (int fields = static_cast<int>(random() % 8); fields > 0; --fields) {
      const std::string value = pick(values);
      // Mostly right, else too long by a little or a lot, too short, or with leading zeros.
      const long length = static_cast<long>(value.size()) +
                          std::vector<long>{0, 0, 0, 1, 2, 5, 40, -1}[random() % 8];
      const std::string digits =
          (random() % 6 == 0 ? "0" : "") + std::to_string(std::max(0L, length));
      record += "<" + pick(names) + ":" + digits + pick(types) + ">" + value + pick(gaps);
    }
    record += random() % 4 == 0 ? "" : "<EOR>";
    std::string quick;
    std::string full;
    const bool changed = fitDeclaredLengths(record, quick);
    ASSERT_EQ(changed, fitDeclaredLengthsFully(record, full)) << record;
    if (changed) ASSERT_EQ(quick, full) << record;
  }
}

}  // namespace
}  // namespace logsieve::adif
