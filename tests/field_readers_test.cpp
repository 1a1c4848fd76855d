// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/field_readers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "adif/record_rule.h"
#include "base/scan.h"
#include "base/text.h"

namespace logsieve::adif {
namespace {

// The value is copied into a string of its own, so nothing returned refers to the local record. An
// absent field stays nullopt and is thus told apart from a field that is present but empty.
std::optional<std::string> valueOf(const std::string& text, const char* name) {
  const Record record(text);
  const auto value = fieldValue(record, name);
  return value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
}

// In `expected`, nullopt stands for a field the record lacks and "" for one that is there without
// a value.
struct ValueCase {
  const char* label;
  const char* record;
  const char* name;
  std::optional<std::string> expected;
};

class FieldValueTest : public ::testing::TestWithParam<ValueCase> {};

// The label goes into the failure message because the generated test names carry only an index.
TEST_P(FieldValueTest, ReadsTheUsualWay) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(valueOf(c.record, c.name), c.expected) << c.label;
}

// These values come back upper-cased, without the blank before the next tag, and end at the first
// '<' whatever length is declared: "a<b>c d" with length 7 gives "A". Test names are built from
// the index, since the labels hold blanks and punctuation that GoogleTest does not accept in a
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldValueTest,
    ::testing::Values(
        ValueCase{"lower-case tag and value", " <call:5>dl1ab <BAND:3>20m <EOR>", "CALL", "DL1AB"},
        ValueCase{"second field", " <call:5>dl1ab <BAND:3>20m <EOR>", "BAND", "20M"},
        ValueCase{"declared length ignored", " <CALL:4>DL1AB <EOR>", "CALL", "DL1AB"},
        ValueCase{"empty value is present", " <QSL_VIA:0> <CALL:4>DL1A <EOR>", "QSL_VIA", ""},
        ValueCase{"value cut at '<'", " <COMMENT:7>a<b>c d <EOR>", "COMMENT", "A"},
        ValueCase{"absent field", " <CALL:4>DL1A <EOR>", "BAND", std::nullopt},
        ValueCase{"not found inside a longer name", " <STATION_CALLSIGN:4>DL0X <CALL:4>K1XX <EOR>",
                  "CALL", "K1XX"},
        ValueCase{"first occurrence wins", " <CALL:4>K1XX <CALL:4>K2XX <EOR>", "CALL", "K1XX"},
        ValueCase{"data type skipped by the '>'", " <QSO_DATE:8:d>20230101 <EOR>", "QSO_DATE",
                  "20230101"},
        ValueCase{"no closing bracket after the tag", " <CALL:4", "CALL", "CALL:4"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// "CALL" is the beginning of "CALLSIGN", so a match on "<CALL" alone would report a field the
// record does not have.
TEST(FieldReaders, HasFieldNeedsTheColon) {
  const Record record(" <CALLSIGN:4>DL1A <EOR>");
  EXPECT_FALSE(hasField(record, "CALL"));
  EXPECT_TRUE(hasField(record, "CALLSIGN"));
}

// The width counts characters after the '>' and runs on through whatever follows: 8 from "DL1AB
// <EOR>" are the 5 of the call, the blank and "<E".
TEST(FieldReaders, FieldPrefixReadsFixedWidthWithoutTrimOrCut) {
  // Without the tag, the first field's value is read.
  EXPECT_EQ(fieldPrefix(Record(" <CALL:5>DL1AB <EOR>"), "QSO_DATE", 8), "DL1AB <E");
  // An empty value followed directly by the next tag gives its '<'.
  EXPECT_EQ(fieldPrefix(Record(" <QSL_SENT:0><CALL:4>DL1A <EOR>"), "QSL_SENT", 1), "<");
  EXPECT_EQ(fieldPrefix(Record(" <qsl_sent:1>y <EOR>"), "QSL_SENT", 1), "Y");
  // Text that ends before the width is reached gives a shorter result, here 4 characters of the 8
  // asked for.
  EXPECT_EQ(fieldPrefix(Record(" <QSO_DATE:8>2023"), "QSO_DATE", 8), "2023");
}

// One search in place of hasField and then fieldPrefix: the same text whenever the tag is there.
TEST(FieldReaders, PresentFieldPrefixReadsOnlyAPresentTag) {
  struct Case {
    const char* record;
    const char* name;
    std::size_t n;
    std::optional<std::string_view> expected;
  };
  // QSL_SENT must not be found inside LOTW_QSL_SENT. In the last case no '>' closes the tag, and
  // the text read starts at the tag's own name.
  const Case cases[] = {
      {" <CALL:5>DL1AB <EOR>", "QSO_DATE", 8, std::nullopt},
      {" <QSL_SENT:0><CALL:4>DL1A <EOR>", "QSL_SENT", 1, "<"},
      {" <QSL_SENT:0> <CALL:4>DL1A <EOR>", "QSL_SENT", 1, " "},
      {" <qsl_sent:1>y <EOR>", "QSL_SENT", 1, "Y"},
      {" <LOTW_QSL_SENT:1>Y <EOR>", "QSL_SENT", 1, std::nullopt},
      {" <QSO_DATE:8:D>20230615 <EOR>", "QSO_DATE", 6, "202306"},
      {" <QSO_DATE:8>2023", "QSO_DATE", 8, "2023"},
      {" <QSO_DATE:8", "QSO_DATE", 6, "QSO_DA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    const Record record(c.record);
    EXPECT_EQ(presentFieldPrefix(record, c.name, c.n), c.expected);
    // The two readers are compared only where the tag is present. Without it they differ by
    // design: for the first case fieldPrefix gives "DL1AB <E" and presentFieldPrefix gives
    // nullopt.
    if (hasField(record, c.name)) EXPECT_EQ(c.expected, fieldPrefix(record, c.name, c.n));
  }
}

// Here the declared length decides: 4 cuts DL1AB to DL1A. A length that is missing or not a number
// gives an empty value, and one beyond the end of the text, even too large for a 64-bit integer,
// gives what is left.
TEST(FieldReaders, CountedValueUsesTheDeclaredLength) {
  EXPECT_EQ(countedFieldValue(" <CALL:4>DL1AB <EOR>", "CALL"), "DL1A");
  EXPECT_EQ(countedFieldValue(" <CALL:6:S>DL1ABC <EOR>", "CALL"), "DL1ABC");
  EXPECT_EQ(countedFieldValue(" <CALL:x>DL1ABC <EOR>", "CALL"), "");
  EXPECT_EQ(countedFieldValue(" <CALL:>DL1ABC <EOR>", "CALL"), "");
  EXPECT_EQ(countedFieldValue(" <CALL:9>DL1", "CALL"), "DL1");
  EXPECT_EQ(countedFieldValue(" <CALL:99999999999999999999999>DL1", "CALL"), "DL1");
}

// The output follows the list, not the record: CALL comes first although the date precedes it in
// the record. Tag names come out in upper case, the data type is dropped, and text after the end
// tag is not carried over.
TEST(FieldReaders, ExtractRecordFieldsRebuildsListedFieldsInListOrder) {
  const Record record(" <qso_date:8:d>20230615 <call:5>DL1AB <BAND:03>20m <EOR> trailing");
  EXPECT_EQ(extractRecordFields(record, {"CALL", "QSO_DATE"}),
            "<CALL:5>DL1AB <QSO_DATE:8>20230615 <EOR>");
  // Leading zeros of the length are kept; the value keeps its letter case.
  EXPECT_EQ(extractRecordFields(record, {"BAND"}), "<BAND:03>20m <EOR>");
  EXPECT_EQ(extractRecordFields(record, {}), "<EOR>");
  // A three-digit length and a data type other than D.
  const Record longer(" <COMMENT:100:S>" + std::string(100, 'x') + " <EOR>");
  EXPECT_EQ(extractRecordFields(longer, {"COMMENT"}),
            "<COMMENT:100>" + std::string(100, 'x') + " <EOR>");
  // A length that is not a number leaves the field out.
  EXPECT_EQ(extractRecordFields(Record(" <CALL:x>DL1AB <EOR>"), {"CALL"}), "<EOR>");
}

// Each "@@" counts as two characters of the length: 2 + 2 + 2 + 2 + 1 = 9. Counting a marker
// differently would cut the value or run into the next tag.
TEST(FieldReaders, ExtractKeepsNotesLineMarkersInTheDeclaredLength) {
  const Record record(" <NOTES:9>ab@@cd@@e <CALL:4>DL1A <EOR>");
  EXPECT_EQ(extractRecordFields(record, {"NOTES", "CALL"}),
            "<NOTES:9>ab@@cd@@e <CALL:4>DL1A <EOR>");
}

TEST(FieldReaders, ParseTableRowReadsByDeclaredLength) {
  const auto cells = parseTableRow(" <call:5>DL1AB <QSO_DATE:8:D>20230615 <COMMENT:3>a;b <EOR>");
  // ASSERT rather than EXPECT, because the lines below index the cells and must not run if there
  // are fewer. The end tag makes no cell.
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].name, "CALL");
  EXPECT_EQ(cells[0].value, "DL1AB");
  EXPECT_EQ(cells[1].name, "QSO_DATE");
  EXPECT_EQ(cells[1].value, "20230615");
  EXPECT_EQ(cells[2].value, "a;b");
}

// The bad length of BAND ends the row, so the well-formed MODE after it is not read either; the
// CALL cell already read is kept.
TEST(FieldReaders, ParseTableRowSkipsTextBeforeATagAndStopsAtABadLength) {
  const auto cells = parseTableRow(" comment line <CALL:4>DL1A <BAND:x>20M <MODE:2>CW <EOR>");
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].value, "DL1A");
}

// Upper-casing works on eight bytes at once; only a..z may change, at every place and length.
TEST(Text, UpperCasingChangesOnlyAsciiLetters) {
  // Each byte value stands at the index equal to itself, so offsets into this string are character
  // codes.
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 256u}) {
    // Takes the last `length` bytes. The short lengths therefore hold only bytes from 239 up,
    // which must stay unchanged; the letters come in at length 256.
    const std::string text = all.substr(256 - length);
    std::string expected = text;
    for (char& c : expected) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    EXPECT_EQ(base::toUpper(text), expected) << "length " << length;
  }
  // Starts at 'Z' (90): 7 bytes up to code 96, the 26 letters from 97 to 122, then 7 bytes from
  // 123. The first letter is thus the eighth byte of the text, not the start of a block of eight.
  EXPECT_EQ(base::toUpper(all.substr(90, 40)),
            all.substr(90, 7) + "ABCDEFGHIJKLMNOPQRSTUVWXYZ" + all.substr(123, 7));
}

// A reader finds the first "<EOR>" and the first "<NOTES:" of a line (any case) as a plain search
// does, at every length and place, in both scan widths.
TEST(Text, LineTagsAreFoundAtEveryLengthAndPlace) {
  // Broken beginnings of both tags stand around one whole "<EOR>" and one whole "<notes:", so a
  // search that stops at a near miss, or skips too far after one, gives a different place.
  const std::string pattern = "<e<N<Eo<<EOR> a<no<notes:<NOTES<eor<";
  const auto plainFind = [](const std::string& text, std::string_view tag) {
    // The sum is compared instead of subtracting the tag's size, which would wrap around for a
    // text shorter than the tag.
    for (std::size_t i = 0; i + tag.size() <= text.size(); ++i) {
      if (base::equalsNoCase(std::string_view(text).substr(i, tag.size()), tag)) return i;
    }
    return npos;
  };
  for (const base::ScanWidth width : {base::ScanWidth::Narrow, base::widestScan()}) {
    for (std::size_t length = 0; length <= 80; ++length) {
      for (std::size_t shift = 0; shift < pattern.size(); ++shift) {
        // Repeats the pattern from offset `shift` until `length` is reached. With shift 8, length
        // 5 gives exactly "<EOR>", found at 0, while length 4 gives "<EOR", which must not be
        // found; from length 17 on, "<notes:" is found at 10.
        std::string text;
        while (text.size() < length) text += pattern[(text.size() + shift) % pattern.size()];
        const LineTags tags = findLineTags(text, width);
        EXPECT_EQ(tags.eor, plainFind(text, "<EOR>")) << text;
        EXPECT_EQ(tags.notes, plainFind(text, "<NOTES:")) << text;
      }
    }
  }
}

}  // namespace
}  // namespace logsieve::adif
