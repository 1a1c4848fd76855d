// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/tag_index.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string_view>

#include "adif/field_readers.h"
#include "adif/record.h"
#include "base/text.h"

namespace logsieve::adif {
namespace {

using namespace std::string_literals;

// A field read as a search of the whole text reads it: the text after the first '>' after the
// tag (after its '<' without one) up to the next '<', trimmed.
std::optional<std::string_view> valueBySearch(std::string_view upper, std::string_view name) {
  const std::size_t tag = findFieldTag(upper, name);
  if (tag == std::string_view::npos) return std::nullopt;
  std::string_view rest = upper.substr(tag + 1);
  if (const std::size_t gt = rest.find('>'); gt != std::string_view::npos)
    rest = rest.substr(gt + 1);
  return base::trim(rest.substr(0, rest.find('<')));
}

// The index must answer exactly as a search of the whole text for "<" NAME ":" does.
void expectSameAsSearch(const std::string& text, const std::vector<std::string>& names) {
  const Record record(text);
  for (const std::string& name : names) {
    EXPECT_EQ(record.findTag(name), findFieldTag(record.upper, name))
        << "name " << ::testing::PrintToString(name) << " in " << ::testing::PrintToString(text);
    EXPECT_EQ(fieldValue(record, name), valueBySearch(record.upper, name))
        << "name " << ::testing::PrintToString(name) << " in " << ::testing::PrintToString(text);
  }
}

struct IndexCase {
  const char* name;
  std::string record;
  std::vector<std::string> names;
};

void PrintTo(const IndexCase& c, std::ostream* out) {
  *out << c.name;
}

class TagIndexTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(TagIndexTest, AnswersAsTheSearchOfTheWholeText) {
  expectSameAsSearch(GetParam().record, GetParam().names);
}

const std::vector<std::string> kUsualNames = {
    "CALL", "BAND", "QSO_DATE", "QSL_SENT", "STATION_CALLSIGN", "APP_LOGGER32_QSL"};

INSTANTIATE_TEST_SUITE_P(
    Cases, TagIndexTest,
    ::testing::Values(
        IndexCase{"UsualRecord", " <CALL:4>DL1A <QSO_DATE:8:D>20230101 <BAND:3>20m <EOR>",
                  kUsualNames},
        IndexCase{"LowerCaseTags", " <call:4>dl1a <station_callsign:5>sp9xx <eor>", kUsualNames},
        IndexCase{
            "NameOnlyInsideALongerOne", " <STATION_CALLSIGN:4>DL0X <EOR>", {"CALL", "CALLSIGN"}},
        IndexCase{"FirstOfTwoOccurrences", " <CALL:4>K1XX <CALL:4>K2XX <EOR>", {"CALL"}},
        IndexCase{"LessThanInsideAValue",
                  " <COMMENT:9>a<CALL b <CALL:2>K1 <EOR>",
                  {"CALL", "COMMENT", "CALL B"}},
        IndexCase{"LessThanWithoutAColonAfterIt", " <EOR> <CALL", {"CALL", "EOR>", "EOR> <CALL"}},
        IndexCase{
            "NamesSharingTheirFirstEightBytes",
            " <APP_LOGGER32_LOTW:1>Y <APP_LOGGER32_QSL:1>N <APP_LOG:1>X <EOR>",
            {"APP_LOGGER32_QSL", "APP_LOGGER32_LOTW", "APP_LOGGER32_EQSL", "APP_LOG", "APP_LOGG"}},
        IndexCase{"NameHoldingLessThan", " <A<B:1>X <B:1>Y", {"A<B", "B", "A"}},
        IndexCase{"NameHoldingAColonFallsBackToTheSearch", " <A:B:1>X <EOR>", {"A:B", "A", "B"}},
        IndexCase{"EmptyName", " <:3>abc <CALL:1>X", {"", "CALL"}},
        IndexCase{"NestedLessThanBeforeOneColon", " <<<CALL:1>X", {"CALL", "<CALL", "<<CALL"}},
        IndexCase{"BytesWithoutLetterCaseAndNuls",
                  " <C\0LL:1>X <\xE9T\xC9:2>ab <CALL:1>Y"s,
                  {"C", std::string("C\0LL", 4), "\xE9T\xC9", "CALL"}},
        IndexCase{"EmptyRecord", "", {"CALL", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TagIndex, RandomRecordsOfTagCharactersAnswerAsTheSearch) {
  // Records built from the characters that matter to tags, so names, '<' and ':' collide often.
  std::mt19937 random(7);
  const std::string alphabet = "<:>ACLabcl _1";
  const std::vector<std::string> names = {"",   "A",   "C",   "CALL", "CA",
                                          "AL", "A B", "L_1", "C<A",  "AAAAAAAAA"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Longer ones run over several of the index's 64-byte steps.
    const std::size_t length = random() % (round % 2 == 0 ? 40 : 300);
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    expectSameAsSearch(text, names);
    if (::testing::Test::HasFailure()) break;
  }
}

// Hostile records: far more tags than any log holds, or a long run of '<' without ':'. The
// answers stay those of the search, the index stays bounded and the time linear.
TEST(TagIndex, RecordsOfVeryManyTagsAnswerAsTheSearch) {
  std::string manyTags;
  for (std::size_t i = 0; i < TagIndex::kMaxEntries + 10; ++i) manyTags += "<A:1>x";
  manyTags += "<CALL:1>Y";
  std::string manyLessThan = std::string(2'000'000, '<') + "CALL:1>Y <BAND:3>20M";
  std::string noColonAtAll = " <CALL:1>Y" + std::string(1'000'000, '<');
  for (const std::string* text : {&manyTags, &manyLessThan, &noColonAtAll}) {
    expectSameAsSearch(*text, {"CALL", "A", "BAND", "<CALL", "B"});
  }
}

TEST(TagIndex, FollowsTheRecordWhenItIsReassigned) {
  Record record(" <CALL:4>DL1A <EOR>");
  EXPECT_NE(record.findTag("CALL"), std::string::npos);
  record.assign(" <BAND:3>20M <EOR>");
  EXPECT_EQ(record.findTag("CALL"), std::string::npos);
  EXPECT_EQ(record.findTag("BAND"), 1u);
  std::string other = " <MODE:2>CW <CALL:4>K1XX <EOR>";
  record.swapIn(other);
  EXPECT_EQ(record.findTag("CALL"), 12u);
  const Record copy = record;  // a copy indexes its own text
  EXPECT_EQ(copy.findTag("MODE"), 1u);
}

}  // namespace
}  // namespace logsieve::adif
