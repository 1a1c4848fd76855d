// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "stats/award_tables.h"
#include "stats/award_view.h"
#include "stats/statistics_tables.h"
#include "support/shipped_lists.h"

namespace logsieve::stats {
namespace {

// The tables as a run counts them: every record given passes and is counted in full.
struct AwardRun {
  explicit AwardRun(const lists::ReferenceLists& lists = testing::shippedLists())
      : options(startStatisticsOptions(lists)), tables(options, lists) {
    // Set after the tables were built from the options: the tables follow later changes of them,
    // which the test that switches counting off relies on too.
    options.countAwards = true;
    tables.resetStatistics();
  }
  AwardRun& count(const std::string& fields) {
    // The blank and the end tag make a whole record of the fields, so the cases below write
    // nothing but their fields.
    tables.countFilteredRecord(adif::Record(" " + fields + " <EOR>"));
    return *this;
  }
  AwardView view(AwardPage page, AwardViewOptions viewOptions = {}) const {
    return awardView(tables.awards(), page, viewOptions);
  }

  // Must stay declared before the tables: members are initialised in the order of declaration, and
  // the tables are constructed from the options.
  StatisticsOptions options;
  StatisticsTables tables;
};

// A field with its length declared.
std::string field(const std::string& name, const std::string& value) {
  // The length is that of the value alone: COUNTRY with "Second Canada" becomes
  // "<COUNTRY:13>Second Canada".
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// A page in one line per row, number then marks by column ("291 C W"), for readable cases.
std::vector<std::string> rowsOf(const AwardView& view) {
  std::vector<std::string> rows;
  for (const AwardViewRow& row : view.rows) {
    std::string text = std::to_string(row.number);
    for (const AwardMark mark : row.marks) {
      const std::string_view shown = markText(mark);
      // A cell without a mark is written as "-", so each mark keeps the place of its column in the
      // line.
      text += " " + std::string(shown.empty() ? "-" : shown);
    }
    rows.push_back(text);
  }
  return rows;
}

using Strings = std::vector<std::string>;
using Counts = std::vector<std::int64_t>;

// One record on 20M gives the row `number` on the page, or counts without one.
void expectRowOrWithout(AwardPage page, const std::string& fields, std::optional<int> number) {
  // The band gives the page two columns, 20M and "All", hence the two marks expected in the row. A
  // record without a number leaves no row and raises the `without` count instead.
  AwardRun run;
  run.count("<BAND:3>20M " + fields);
  const AwardView view = run.view(page);
  if (number) {
    EXPECT_EQ(rowsOf(view), Strings{std::to_string(*number) + " W W"});
    // A zone's name is its number. EXPECT_EQ goes on after a failure, so the test for empty rows
    // keeps rows[0] from being read when the row is not there.
    if (page == AwardPage::CqZones && !view.rows.empty())
      EXPECT_EQ(view.rows[0].name, std::to_string(*number));
    EXPECT_EQ(view.without, 0);
  } else {
    EXPECT_EQ(rowsOf(view), Strings{});
    EXPECT_EQ(view.without, 1);
  }
}

// DXCC decides when the list has its number. An unknown, malformed or empty one falls back to
// COUNTRY, which is compared without regard to case or outer blanks but in full, so "Japa" finds
// nothing. Zero is an answer of its own and stops the search. The thirty nines do not fit in 64
// bits and must find no entity rather than wrap round to one.
TEST(AwardEntity, DxccThenCountryByName) {
  const struct {
    const char* fields;
    std::optional<int> entity;  // none: counted without DXCC
  } cases[] = {
      {"<DXCC:3>291", 291},
      {"<DXCC:3>291 <COUNTRY:5>Japan", 291},
      {"<dxcc:3>339", 339},
      {"<DXCC:3>091", 91},  // the number, not its text
      {"<COUNTRY:5>japan", 339},
      {"<COUNTRY:9>  Japan  ", 339},
      {"<COUNTRY:24>United States of America", 291},
      {"<DXCC:3>999 <COUNTRY:5>JAPAN", 339},  // a number the list lacks: the name decides
      {"<DXCC:2>1A <COUNTRY:6>Canada", 1},
      {"<DXCC:0> <COUNTRY:6>Canada", 1},
      {"<DXCC:3>999", std::nullopt},
      {"<DXCC:1>0 <COUNTRY:5>JAPAN", std::nullopt},  // 0: no entity, whatever COUNTRY says
      {"<DXCC:3>000", std::nullopt},
      {"<COUNTRY:24>NONE (not a DXCC entity)", std::nullopt},
      {"<COUNTRY:4>Japa", std::nullopt},
      {"<DXCC:30>999999999999999999999999999999", std::nullopt},
      {"<CALL:4>DL1A", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    expectRowOrWithout(AwardPage::Dxcc, c.fields, c.entity);
  }
}

TEST(AwardEntity, RowsInNumberOrderNamedFromTheList) {
  AwardRun run;
  // Counted as 339, 1, 291, so rows left in counting order would fail. The last record has no band
  // and gets a mark under "All" only.
  run.count("<DXCC:3>339 <BAND:3>20M").count("<DXCC:1>1 <BAND:3>20M").count("<DXCC:3>291");
  const AwardView view = run.view(AwardPage::Dxcc);
  ASSERT_EQ(view.rows.size(), 3u);
  EXPECT_EQ(view.rows[0].name, "CANADA");
  EXPECT_EQ(view.rows[1].name, "UNITED STATES OF AMERICA");
  EXPECT_EQ(view.rows[2].name, "JAPAN");
  EXPECT_EQ(rowsOf(view), (Strings{"1 W W", "291 - W", "339 W W"}));
}

// A list of the program's own: entries "-" and "0" are no entities, a number met twice keeps its
// first entry, and the name is what follows the number.
TEST(AwardEntity, CountryListEntries) {
  lists::ReferenceLists lists = testing::shippedLists();
  // Entry 7 stands before entry 1, yet the rows must come out as 1, 7 and 1234567: the order is
  // that of the numbers, not of the list.
  lists.countriesByNumber = {"-     (records without DXCC field)",
                             "0     NONE (not a DXCC entity)",
                             "7     ALBANIA",
                             "1     CANADA",
                             "1     SECOND CANADA",
                             "1234567 LONG NUMBER",
                             "X1    NOT A NUMBER"};
  AwardRun run(lists);
  // None of these names may be found: two belong to entries that are no entities, the third to the
  // dropped second entry for 1. They make up the 3 expected in `without`.
  for (const char* country :
       {"(records without DXCC field)", "NONE (not a DXCC entity)", "Second Canada"}) {
    run.count(field("COUNTRY", country));
  }
  run.count("<DXCC:1>1").count("<COUNTRY:7>Albania").count("<DXCC:7>1234567");
  const AwardView view = run.view(AwardPage::Dxcc);
  // No record here has a band, so the page has the single column "All" and each row a single mark.
  EXPECT_EQ(rowsOf(view), (Strings{"1 W", "7 W", "1234567 W"}));
  EXPECT_EQ(view.rows[0].name, "CANADA");
  EXPECT_EQ(view.rows[2].name, "LONG NUMBER");
  EXPECT_EQ(view.without, 3);
}

// BAND counts only when the band list has it; otherwise the part of FREQ before the point or comma
// is looked up. So 14.074 is tried as 14 and gives 20M, while 24.9 is tried as 24 and gives no
// band.
TEST(AwardBand, BandListEntryThenFrequency) {
  const struct {
    const char* fields;
    const char* column;  // "" for "All" only
  } cases[] = {
      {"<BAND:3>20m", "20M"},
      {"<BAND:4>70cm", "70CM"},
      {"<FREQ:6>14.074", "20M"},
      {"<FREQ:5>7,050", "40M"},
      {"<BAND:3>60M <FREQ:4>14.1", "60M"},  // a band of the list wins over FREQ
      {"<BAND:3>11M <FREQ:3>7.1", "40M"},   // one the list lacks does not
      {"<BAND:0> <FREQ:3>7.1", "40M"},
      {"<BAND:3>11M", ""},
      {"<FREQ:4>24.9", ""},  // "24" is no band of the list
      {"<FREQ:7>144.300", "2M"},
      {"<CALL:4>DL1A", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    AwardRun run;
    // With both an entity and a zone, the one record must show up on both pages, so the band rule
    // is tested for each.
    run.count(std::string("<DXCC:3>291 <CQZ:1>5 ") + c.fields);
    for (const AwardPage page : {AwardPage::Dxcc, AwardPage::CqZones}) {
      const AwardView view = run.view(page);
      // A record without a known band is not lost: it still counts as worked under "All".
      if (*c.column == '\0') {
        EXPECT_EQ(view.columns, Strings{"All"});
        EXPECT_EQ(view.worked, Counts{1});
      } else {
        EXPECT_EQ(view.columns, (Strings{c.column, "All"}));
        EXPECT_EQ(view.worked, (Counts{1, 1}));
      }
    }
  }
}

TEST(AwardBand, ColumnsAreTheBandsWorkedInBandListOrder) {
  AwardRun run;
  // The bands are counted out of order, 20M before 160M, so the expected columns can only come
  // from the order of the band list.
  run.count("<DXCC:3>291 <BAND:3>20M")
      .count("<DXCC:3>339 <BAND:4>160M")
      .count("<DXCC:3>339 <BAND:3>2M")
      .count("<BAND:3>40M")  // no entity: not a column of the DXCC page
      .count("<DXCC:3>339");
  const AwardView view = run.view(AwardPage::Dxcc);
  EXPECT_EQ(view.columns, (Strings{"160M", "20M", "2M", "All"}));
  EXPECT_EQ(rowsOf(view), (Strings{"291 - W - W", "339 W - W W"}));
  // The totals count entities, not records: four records have an entity, but "All" shows 2, one
  // for 291 and one for 339.
  EXPECT_EQ(view.worked, (Counts{1, 1, 1, 2}));
  EXPECT_EQ(view.confirmed, (Counts{0, 0, 0, 0}));
  EXPECT_EQ(view.without, 1);
}

// A leading zero is accepted, but "5a" is refused as a whole instead of being read as 5. The
// values 0 and 41 lie just outside the range.
TEST(AwardZone, CqzOneToFortyDigitsOnly) {
  const struct {
    const char* cqz;
    std::optional<int> zone;
  } cases[] = {
      {"<CQZ:1>1", 1},
      {"<CQZ:2>40", 40},
      {"<CQZ:2>05", 5},
      {"<cqz:2>14", 14},
      {"<CQZ:1>0", std::nullopt},
      {"<CQZ:2>41", std::nullopt},
      {"<CQZ:2>5a", std::nullopt},
      {"<CQZ:0>", std::nullopt},
      {"<CALL:4>DL1A", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cqz);
    expectRowOrWithout(AwardPage::CqZones, c.cqz, c.zone);
  }
}

TEST(AwardConfirmation, EachSourceCountsWhenItsBoxIsTicked) {
  // The flags stand for QSL_RCVD, LoTW, eQSL and, last, showing needed rows only.
  const struct {
    const char* field;
    AwardViewOptions ticked;  // this source alone
  } sources[] = {
      {"<QSL_RCVD:1>Y", {true, false, false, false}},
      {"<LOTW_QSL_RCVD:1>y", {false, true, false, false}},
      {"<EQSL_QSL_RCVD:1>Y", {false, false, true, false}},
  };
  for (const auto& source : sources) {
    SCOPED_TRACE(source.field);
    AwardRun run;
    run.count(std::string("<DXCC:3>291 <CQZ:1>5 <BAND:3>20M ") + source.field);
    // Each source's record is viewed with each source ticked alone, and must be confirmed only
    // where the two match. One counted run serves all these views, because the ticked boxes are
    // applied when a view is made, not while counting.
    for (const auto& other : sources) {
      const bool same = &other == &source;
      for (const AwardPage page : {AwardPage::Dxcc, AwardPage::CqZones}) {
        const AwardView view = run.view(page, other.ticked);
        const std::string number = page == AwardPage::Dxcc ? "291" : "5";
        EXPECT_EQ(rowsOf(view), Strings{number + (same ? " C C" : " W W")});
        EXPECT_EQ(view.confirmed, same ? (Counts{1, 1}) : (Counts{0, 0}));
      }
    }
    EXPECT_EQ(rowsOf(run.view(AwardPage::Dxcc)), Strings{"291 C C"});  // all three by default
    EXPECT_EQ(rowsOf(run.view(AwardPage::Dxcc, {false, false, false, false})), Strings{"291 W W"});
  }
}

// The value " Y" does not confirm, because its first character is a blank; nor does a Y in a field
// for sent QSLs.
TEST(AwardConfirmation, OnlyAYRightAfterTheTagConfirms) {
  for (const char* field : {"<QSL_RCVD:1>N", "<QSL_RCVD:1>R", "<QSL_RCVD:0>", "<QSL_RCVD:2> Y",
                            "<QSL_SENT:1>Y", "<LOTW_QSL_SENT:1>Y"}) {
    SCOPED_TRACE(field);
    AwardRun run;
    run.count(std::string("<DXCC:3>291 <BAND:3>20M ") + field);
    EXPECT_EQ(rowsOf(run.view(AwardPage::Dxcc)), Strings{"291 W W"});
  }
}

// A slot keeps its confirmation whichever record comes first, band by band; "All" is confirmed
// by a record on any band or on none.
TEST(AwardConfirmation, WorkedAndConfirmedInEitherOrder) {
  // In the third case 291 is worked on 40M and confirmed on 20M, giving "W C C": the confirmation
  // leaves the other band alone but does confirm "All".
  const struct {
    const char* name;
    std::vector<const char*> records;
    Strings columns;
    Strings rows;
  } cases[] = {
      {"worked, later confirmed",
       {"<BAND:3>20M", "<BAND:3>20M <QSL_RCVD:1>Y"},
       {"20M", "All"},
       {"291 C C"}},
      {"confirmed, later worked",
       {"<BAND:3>20M <LOTW_QSL_RCVD:1>Y", "<BAND:3>20M"},
       {"20M", "All"},
       {"291 C C"}},
      {"confirmed on another band",
       {"<BAND:3>40M", "<BAND:3>20M <EQSL_QSL_RCVD:1>Y"},
       {"40M", "20M", "All"},
       {"291 W C C"}},
      {"confirmed without a band", {"<BAND:3>40M", "<QSL_RCVD:1>Y"}, {"40M", "All"}, {"291 W C"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AwardRun run;
    for (const char* record : c.records) run.count(std::string("<DXCC:3>291 ") + record);
    const AwardView view = run.view(AwardPage::Dxcc);
    EXPECT_EQ(view.columns, c.columns);
    EXPECT_EQ(rowsOf(view), c.rows);
  }
}

TEST(AwardView, NeededOnlyShowsTheRowsWithAWorkedCellAndKeepsTheTotals) {
  AwardRun run;
  run.count("<DXCC:1>1 <BAND:3>20M <QSL_RCVD:1>Y")           // confirmed everywhere
      .count("<DXCC:3>291 <BAND:3>20M <QSL_RCVD:1>Y")        // confirmed on 20M,
      .count("<DXCC:3>291 <BAND:3>40M")                      // worked on 40M
      .count("<DXCC:3>339 <BAND:3>40M <LOTW_QSL_RCVD:1>Y");  // confirmed by LoTW only
  const AwardView all = run.view(AwardPage::Dxcc);
  EXPECT_EQ(rowsOf(all), (Strings{"1 - C C", "291 W C C", "339 C - C"}));
  // The columns are 40M, 20M and "All". On 40M entities 291 and 339 are worked, and only 339 is
  // confirmed; on 20M entities 1 and 291 are both.
  EXPECT_EQ(all.worked, (Counts{2, 2, 3}));
  EXPECT_EQ(all.confirmed, (Counts{1, 2, 3}));

  const AwardView needed = run.view(AwardPage::Dxcc, {true, true, true, true});
  EXPECT_EQ(needed.columns, all.columns);
  // Rows 1 and 339 go, since their worked cells are all confirmed; an empty cell does not make a
  // row needed.
  EXPECT_EQ(rowsOf(needed), Strings{"291 W C C"});
  EXPECT_EQ(needed.worked, all.worked);
  EXPECT_EQ(needed.confirmed, all.confirmed);

  // Without LoTW the marks of 339 fall back from C to W, so its row is needed again, and the
  // confirmed totals drop by one on 40M and under "All".
  const AwardView paperNeeded = run.view(AwardPage::Dxcc, {true, false, false, true});
  EXPECT_EQ(rowsOf(paperNeeded), (Strings{"291 W C C", "339 W - W"}));
  EXPECT_EQ(paperNeeded.confirmed, (Counts{0, 2, 2}));
}

TEST(AwardCounting, OffUnlessTheOptionsAskForIt) {
  AwardRun run;
  // Switched off before anything is counted, so even the record without entity and zone must leave
  // `without` at 0.
  run.options.countAwards = false;
  run.count("<DXCC:3>291 <CQZ:1>5 <BAND:3>20M").count("<CALL:4>DL1A");
  for (const AwardPage page : {AwardPage::Dxcc, AwardPage::CqZones}) {
    const AwardView view = run.view(page);
    EXPECT_EQ(view.columns, Strings{"All"});
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(view.without, 0);
  }
  EXPECT_EQ(run.tables.bandTable()[5][1], "1");  // the rest is counted as ever
}

TEST(AwardCounting, ResetEmptiesAndPartsCountedApartAddUp) {
  const std::vector<const char*> first = {"<DXCC:3>291 <CQZ:1>5 <BAND:3>20M",
                                          "<DXCC:3>339 <CQZ:2>25 <BAND:3>40M <QSL_RCVD:1>Y",
                                          "<CALL:4>DL1A"};
  const std::vector<const char*> second = {"<DXCC:3>291 <CQZ:1>5 <BAND:3>20M <QSL_RCVD:1>Y",
                                           "<DXCC:3>339 <CQZ:2>25 <BAND:3>20M",
                                           "<DXCC:1>1 <CQZ:2>41 <BAND:3>15M"};
  AwardRun whole;
  AwardRun firstPart;
  AwardRun secondPart;
  // The comma makes both calls the body of the loop: each record goes into the whole run and into
  // its part.
  for (const char* record : first) whole.count(record), firstPart.count(record);
  for (const char* record : second) whole.count(record), secondPart.count(record);
  // The merge has to join slots met in both parts: 291 on 20M is only worked in the first and
  // confirmed in the second. It also has to add columns the first part lacks, such as 15M.
  firstPart.tables.addCounts(secondPart.tables);
  for (const AwardPage page : {AwardPage::Dxcc, AwardPage::CqZones}) {
    // Comparing the CSV text covers columns, rows, totals and the `without` count in one go.
    EXPECT_EQ(awardCsv(firstPart.view(page), page), awardCsv(whole.view(page), page));
  }
  // The two are the record with a call only and the one with zone 41, which is out of range
  // although its entity is valid.
  EXPECT_EQ(whole.view(AwardPage::CqZones).without, 2);

  whole.tables.resetStatistics();
  EXPECT_TRUE(whole.view(AwardPage::Dxcc).rows.empty());
  EXPECT_EQ(whole.view(AwardPage::CqZones).without, 0);
}

TEST(AwardCsv, HeaderRowsTotalsAndWithout) {
  AwardRun run;
  run.count("<DXCC:2>42 <CQZ:2>24 <BAND:3>20M <QSL_RCVD:1>Y")  // "DAMAO, DIU (DELETED)"
      .count("<DXCC:3>291 <CQZ:1>5 <BAND:3>40M")
      .count("<CALL:4>DL1A");
  // Each value is quoted, so the comma in the name stays inside its field. An empty cell is an
  // empty string here, not the "-" of rowsOf(). The total rows leave the number empty, and the
  // last row ends after its count.
  EXPECT_EQ(awardCsv(run.view(AwardPage::Dxcc), AwardPage::Dxcc),
            "\"DXCC\";\"Name\";\"40M\";\"20M\";\"All\"\r\n"
            "\"42\";\"DAMAO, DIU (DELETED)\";\"\";\"C\";\"C\"\r\n"
            "\"291\";\"UNITED STATES OF AMERICA\";\"W\";\"\";\"W\"\r\n"
            "\"\";\"Worked\";\"1\";\"1\";\"2\"\r\n"
            "\"\";\"Confirmed\";\"0\";\"1\";\"1\"\r\n"
            "\"\";\"Without DXCC\";\"1\"\r\n");
  // Needed rows only: zone 24 is confirmed and hidden, but the totals still include it, with 2
  // worked and 1 confirmed.
  EXPECT_EQ(awardCsv(run.view(AwardPage::CqZones, {true, true, true, true}), AwardPage::CqZones),
            "\"CQ zone\";\"Name\";\"40M\";\"20M\";\"All\"\r\n"
            "\"5\";\"5\";\"W\";\"\";\"W\"\r\n"
            "\"\";\"Worked\";\"1\";\"1\";\"2\"\r\n"
            "\"\";\"Confirmed\";\"0\";\"1\";\"1\"\r\n"
            "\"\";\"Without CQ zone\";\"1\"\r\n");

  // A quote inside a name must be doubled, while a semicolon stays as it is within the quotes. The
  // line breaks in the searched text tie the match to a whole line.
  lists::ReferenceLists quoted = testing::shippedLists();
  quoted.countriesByNumber = {"7     SAY \"HI\"; THERE"};
  AwardRun named(quoted);
  named.count("<DXCC:1>7");
  EXPECT_NE(awardCsv(named.view(AwardPage::Dxcc), AwardPage::Dxcc)
                .find("\r\n\"7\";\"SAY \"\"HI\"\"; THERE\";\"W\"\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace logsieve::stats
