// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/statistics_tables.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "stats/statistics_text.h"
#include "support/shipped_lists.h"

namespace logsieve::stats {
namespace {

using Row = std::vector<std::string>;

// Gives the tests the lists of bands and modes that the tables are built from, so positions in a
// set of modes and the rows expected below refer to the same lists.
const lists::ReferenceLists& modeAndBandLists() {
  return testing::shippedLists();
}

// Builds a set of modes as flags parallel to the mode list, one flag for each mode. Called with no
// names it gives a set that is present but empty, which optionsWith treats differently from no set
// at all.
std::vector<bool> digitalSet(std::initializer_list<const char*> names) {
  const auto& modes = modeAndBandLists().modes;
  std::vector<bool> flags(modes.size(), false);
  for (const char* name : names) {
    const int index = lists::indexOfName(modes, name);
    EXPECT_GE(index, 0) << name;
    // A name missing from the list has already failed the expectation above. The check keeps its
    // negative index from being cast to a huge unsigned one and used on the vector.
    if (index >= 0) flags[static_cast<std::size_t>(index)] = true;
  }
  return flags;
}

// The options, the tables reading them, and the run's found count, as the window holds them.
struct StatisticsRun {
  // Members are initialized in the order of their declaration, so the options exist before the
  // tables are constructed from them. Keep `options` declared ahead of `tables`.
  explicit StatisticsRun(StatisticsOptions start = startStatisticsOptions(modeAndBandLists()))
      : options(std::move(start)), tables(options, modeAndBandLists()) {
    tables.resetStatistics();
  }
  // Parses the fields once, closed by an end tag, and counts the same record `times` times. With
  // zero times nothing is counted and `found` stays as it is, which the table of confirmation
  // cases relies on. `found` rises for each record, whether or not it has a band, mode or date.
  void count(const std::string& fields, int times = 1, bool matchSubmode = false) {
    const adif::Record record(" " + fields + " <EOR>");
    for (int i = 0; i < times; ++i) {
      tables.countFilteredRecord(record, matchSubmode);
      ++found;
    }
  }
  // Turns running counts into final figures, with `found` as the total. Tests of running counts
  // leave this call out, because finishing pads the counts: a running "1" becomes "      1".
  void finish() { tables.finishStatistics(found); }

  StatisticsOptions options;
  StatisticsTables tables;
  std::int64_t found = 0;
};

// Without a `digital` value the built-in set of the starting options stays. A value whose flags
// are all false replaces it with an empty set, so the two cases lay out and count the modes
// differently.
StatisticsOptions optionsWith(bool allDigitalAsOne, std::optional<std::vector<bool>> digital,
                              std::string userBand = "23CM", std::string userMode = "PKT") {
  StatisticsOptions options = startStatisticsOptions(modeAndBandLists());
  options.allDigitalAsOne = allDigitalAsOne;
  if (digital) options.digitalModes = *digital;
  options.userBand = std::move(userBand);
  options.userMode = std::move(userMode);
  return options;
}

// The row of a grid whose running count shows "1"; every other count must still show zero.
int rowCountingOne(const StatisticsGrid& grid) {
  // Stays -1 when no row shows "1", so a test can also use that result to check that a grid is
  // back to zero. It works on running counts only: a finished grid shows "      1", which would
  // fail the comparison with zero below.
  int found = -1;
  for (std::size_t row = 1; row < grid.size(); ++row) {
    if (grid[row][1] == "1") {
      EXPECT_EQ(found, -1) << "counted twice";
      found = static_cast<int>(row);
    } else if (!grid[row][1].empty()) {
      EXPECT_EQ(grid[row][1], "      0") << "row " << row;
    }
  }
  return found;
}

// BAND decides when it is present, and FREQ is looked at only without it. So 60M with 5.3585 MHz
// goes to row 14, the row for other bands, and 24.950 MHz does too, although BAND 12M has row 8.
TEST(StatisticsCounting, BandRowByBandThenFrequency) {
  struct Case {
    const char* name;
    const char* fields;
    int row;
  };
  // Rows follow the band grid: 5 is 20M, 8 is 12M, 13 the user's band and 14 whatever has no row.
  // Row 0 holds the headings.
  const Case cases[] = {
      {"band read in upper case", "<BAND:3>20m", 5},
      {"present band never replaced by FREQ", "<BAND:3>60M <FREQ:6>5.3585", 14},
      {"12M only by its band", "<BAND:3>12M", 8},
      {"70CM", "<BAND:4>70cm", 12},
      {"user band", "<BAND:4>23cm", 13},
      {"FREQ with a point", "<FREQ:6>14.074", 5},
      {"FREQ with a comma", "<FREQ:6>14,074", 5},
      {"FREQ whole MHz", "<FREQ:2>14", 5},
      {"FREQ 10M", "<FREQ:6>28.450", 9},
      {"FREQ 6M", "<FREQ:6>50.150", 10},
      {"FREQ 2M", "<FREQ:7>144.300", 11},
      {"FREQ on 12M is not mapped", "<FREQ:6>24.950", 14},
      {"FREQ on 70CM is not mapped", "<FREQ:5>430.1", 14},
      {"neither BAND nor FREQ", "<CALL:5>DL1AB", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs fresh tables, since rowCountingOne accepts a single counted row and zero in
    // the others.
    StatisticsRun run;
    run.count(c.fields);
    EXPECT_EQ(rowCountingOne(run.tables.bandTable()), c.row);
  }
}

// Row 4 is the common DIGITAL row, 13 the user's mode and 14 the other modes. A mode reaches row 4
// only if all digital modes are counted as one and the set holds it; SSB keeps row 1 even when the
// set names it.
TEST(StatisticsCounting, ModeRowFollowsTheDigitalOptions) {
  struct Case {
    const char* name;
    bool allDigitalAsOne;
    std::optional<std::vector<bool>> digital;  // the built-in set when empty
    const char* userMode;
    const char* fields;
    int row;
  };
  // The same mode can land in different rows. JT65 is in row 13 as the user's mode, but in row 14
  // when the user's mode is PKT. RTTY is in row 4 when the set holds it and in row 6 when the set
  // is empty, even with all digital modes counted as one.
  const Case cases[] = {
      {"mode read in upper case", false, {}, "PKT", "<MODE:3>ssb", 1},
      {"RTTY as digital", true, digitalSet({"SSB", "RTTY"}), "PKT", "<MODE:4>RTTY", 4},
      {"SSB in the digital set stays SSB", true, digitalSet({"SSB", "RTTY"}), "PKT", "<MODE:3>SSB",
       1},
      {"unknown mode, all digital as one", true, {}, "PKT", "<MODE:5>XMODE", 14},
      {"unknown mode", false, {}, "PKT", "<MODE:5>XMODE", 14},
      {"PSK31 whatever the set says", false, digitalSet({"PSK31"}), "PKT", "<MODE:5>PSK31", 7},
      {"user mode", false, {}, "JT65", "<MODE:4>JT65", 13},
      {"built-in set takes SSTV", true, {}, "PKT", "<MODE:4>SSTV", 4},
      {"built-in set takes the user mode PKT", true, {}, "PKT", "<MODE:3>PKT", 4},
      {"empty set leaves RTTY its row", true, digitalSet({}), "PKT", "<MODE:4>RTTY", 6},
      {"known mode outside the set", true, {}, "PKT", "<MODE:4>JT65", 14},
      {"no MODE", false, {}, "PKT", "<CALL:5>DL1AB", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatisticsRun run(optionsWith(c.allDigitalAsOne, c.digital, "23CM", c.userMode));
    run.count(c.fields);
    EXPECT_EQ(rowCountingOne(run.tables.modeTable()), c.row);
  }
}

// With "Match SUBMODE" a record whose MODE falls to " Other" is counted in its SUBMODE's row.
TEST(StatisticsCounting, SubmodeGivesTheRowWhenTheModeHasNone) {
  struct Case {
    const char* name;
    const char* fields;
    int rowWithSubmode;
    int rowWithout;
  };
  // PSK has no row of its own, so with matching on its SUBMODE PSK31 moves it from row 14 to row
  // 7. SSB already has row 1, so USB is not consulted. JS8X has no row either, and the record
  // stays in row 14.
  const Case cases[] = {
      {"PSK with PSK31", "<MODE:3>PSK <SUBMODE:5>PSK31", 7, 14},
      {"MFSK with the user mode FT4", "<MODE:4>MFSK <SUBMODE:3>FT4", 13, 14},
      {"SSB keeps its row whatever the sideband", "<MODE:3>SSB <SUBMODE:3>USB", 1, 1},
      {"a SUBMODE without a row of its own", "<MODE:4>MFSK <SUBMODE:4>JS8X", 14, 14},
      {"SUBMODE alone", "<SUBMODE:5>PSK31", 7, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool matchSubmode : {true, false}) {
      // FT4 has to be the user's mode here, since that is what gives the MFSK case its row 13.
      StatisticsRun run(optionsWith(false, {}, "23CM", "FT4"));
      run.count(c.fields, 1, matchSubmode);
      EXPECT_EQ(rowCountingOne(run.tables.modeTable()),
                matchSubmode ? c.rowWithSubmode : c.rowWithout);
    }
  }
}

// A field that is present with an empty value equals an empty user band or mode, so it goes to row
// 13 and not to row 14. The titles are still six characters wide, all blanks.
TEST(StatisticsCounting, EmptyUserBandAndModeCountEmptyValuesInRowThirteen) {
  StatisticsRun run(optionsWith(false, {}, "", ""));
  EXPECT_EQ(run.tables.bandTable()[13][0], "      ");
  EXPECT_EQ(run.tables.modeTable()[13][0], "      ");
  run.count("<BAND:0> <MODE:0> <CALL:5>DL1AB");
  EXPECT_EQ(rowCountingOne(run.tables.bandTable()), 13);
  EXPECT_EQ(rowCountingOne(run.tables.modeTable()), 13);
}

// Only the first character of the value counts, in either case. "<QSL_SENT:2> Y" starts with a
// blank and is therefore no confirmation, although a Y follows.
TEST(StatisticsCounting, ConfirmationNeedsAYRightAfterTheTag) {
  struct Case {
    const char* name;
    const char* fields;
    bool counted;
  };
  const Case cases[] = {
      {"upper case", "<QSL_SENT:1>Y", true},
      {"lower case", "<QSL_SENT:1>y", true},
      {"no", "<QSL_SENT:1>N", false},
      {"empty value", "<QSL_SENT:0> <CALL:5>DL1AB", false},
      {"leading blank", "<QSL_SENT:2> Y", false},
      {"absent", "<CALL:5>DL1AB", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatisticsRun run;
    run.count(c.fields);
    // Row 1 is paper and column 1 is sent. An uncounted cell keeps its padded zero, while a
    // running count has no padding.
    EXPECT_EQ(run.tables.qslTable()[1][1], c.counted ? "1" : "      0");
  }
}

// Two orders are kept apart: `years` is sorted for the grid, while `yearCounts` keeps the order in
// which the years turned up. With 2021 met before 2019, the lists therefore begin with different
// years.
TEST(StatisticsCounting, YearsSortedAndCountedInTheOrderFirstMet) {
  StatisticsRun run;
  run.count("<QSO_DATE:8>20210102");
  run.count("<QSO_DATE:8>20190305");
  run.count("<QSO_DATE:8>20211231");
  EXPECT_EQ(run.tables.years(), (std::vector<std::string>{"2019", "2021"}));
  using Pair = std::pair<std::string, std::int64_t>;
  EXPECT_EQ(run.tables.yearCounts(), (std::vector<Pair>{{"2021", 2}, {"2019", 1}}));
  // A month's row is its number, whatever the year: 20210102 is the one January record and
  // 20211231 the one December record.
  EXPECT_EQ(run.tables.monthTable()[1][1], "1");
  EXPECT_EQ(run.tables.monthTable()[12][1], "1");

  // Finishing lays the year grid out in sorted order with its percentages: 1 of 3 gives 33.3 and 2
  // of 3 gives 66.7.
  run.finish();
  EXPECT_EQ(run.tables.yearTable(), (StatisticsGrid{{"", " QSOs", "   %"},
                                                    {"   2019", "      1", "  33.3"},
                                                    {"   2021", "      2", "  66.7"},
                                                    {" Total:", "      3", " 100.0"}}));
}

TEST(StatisticsCounting, YearsMetInTurnsEachKeepTheirCount) {
  StatisticsRun run;
  // The years alternate, so a count must find its year again after others were met in between.
  // 2021 and 2019 come three times each and 2020 twice.
  for (const char* date : {"20210102", "20190305", "20211231", "20200101", "20210303", "20200202",
                           "20190909", "20190101"}) {
    run.count(std::string("<QSO_DATE:8>") + date);
  }
  EXPECT_EQ(run.tables.years(), (std::vector<std::string>{"2019", "2020", "2021"}));
  using Pair = std::pair<std::string, std::int64_t>;
  EXPECT_EQ(run.tables.yearCounts(), (std::vector<Pair>{{"2021", 3}, {"2019", 3}, {"2020", 2}}));
}

// Without these checks a record lacking QSO_DATE would be dated by its first field's value.
TEST(StatisticsCounting, RecordWithoutAValidDateCountsEverywhereButMonthAndYear) {
  // Each record lacks a usable QSO_DATE in another way: no date at all, a longer field name that
  // begins alike, a time whose six digits could pass for a year and month, month 13, letters in
  // the month, and a value of only four digits.
  const char* const records[] = {
      "<BAND:3>20M <MODE:3>SSB",
      "<QSO_DATE_OFF:8>20230615 <BAND:3>20M <MODE:3>SSB",
      "<TIME_ON:6>202306 <BAND:3>20M <MODE:3>SSB",
      "<QSO_DATE:8>20231315 <BAND:3>20M <MODE:3>SSB",
      "<QSO_DATE:8>2023AB15 <BAND:3>20M <MODE:3>SSB",
      "<QSO_DATE:4>2023 <BAND:3>20M <MODE:3>SSB",
  };
  for (const char* fields : records) {
    SCOPED_TRACE(fields);
    StatisticsRun run;
    run.count(fields);
    run.finish();
    EXPECT_EQ(run.tables.bandTable()[5][1], "      1");
    EXPECT_EQ(run.tables.modeTable()[1][1], "      1");
    // Row 13 is the total of the months, not the number of records found: one record was found,
    // yet the total must be zero. It is also the row that month 13 would hit if it were used as an
    // index unchecked.
    EXPECT_EQ(run.tables.monthTable()[13][1], "      0");
    EXPECT_TRUE(run.tables.years().empty());
    // Only the heading and the total row remain when no year was counted.
    EXPECT_EQ(run.tables.yearTable().size(), 2u);
  }
}

// Without the finishing call the counts stand unpadded, and the percentages and the total row keep
// their zeros. Twelve records therefore show "12" beside 0.0 percent and a total of zero.
TEST(StatisticsCounting, AStoppedRunShowsPlainRunningCounts) {
  StatisticsRun run;
  run.count("<BAND:3>20M <MODE:2>CW <QSO_DATE:8>20230601", 12);
  EXPECT_EQ(run.tables.bandTable()[5], (Row{"   20M", "12", "   0.0"}));
  EXPECT_EQ(run.tables.bandTable()[15], (Row{" Total", "      0", "   0.0"}));
  EXPECT_EQ(run.tables.modeTable()[2][1], "12");
  EXPECT_EQ(run.tables.monthTable()[6][1], "12");
}

// The count cells are written when the tables are read; each reading must show what writing
// them at every record would have shown, and a change of the tables must act on those texts.
TEST(StatisticsCounting, EveryReadingShowsTheCountsSoFar) {
  StatisticsRun run;
  run.count("<BAND:3>20M <MODE:4>RTTY <QSL_RCVD:1>Y", 2);
  EXPECT_EQ(run.tables.bandTable()[5][1], "2");
  // The sent cell still has the padded zero because nothing was added to it. The last two columns,
  // shares of all records found, stay empty until the run is finished.
  EXPECT_EQ(run.tables.qslTable()[1], (Row{" Paper", "      0", "2", "   0.0", "", ""}));
  run.count("<BAND:3>20M <MODE:4>RTTY <QSL_SENT:1>Y");
  EXPECT_EQ(run.tables.bandTable()[5][1], "3");
  EXPECT_EQ(run.tables.modeTable()[6][1], "3");
  EXPECT_EQ(run.tables.qslTable()[1][1], "1");

  // Counted but not yet read when the rows are laid out anew or zeroed.
  run.count("<BAND:3>20M <MODE:4>RTTY");
  // The built-in set holds RTTY, so its row becomes inactive and its pending count must not be
  // written into it afterwards. The band table is not laid out anew and must still show the fourth
  // record, which had not been read yet.
  setAllDigitalAsOne(run.options, run.tables, true);
  EXPECT_EQ(run.tables.modeTable()[6], (Row{kInactiveRowTitle, "", ""}));
  EXPECT_EQ(run.tables.bandTable()[5][1], "4");
  run.count("<BAND:3>40M <MODE:4>RTTY <QSL_SENT:1>Y");
  run.tables.resetStatistics();
  // The record on 40M was still unread at the reset. A result of -1 means that no count came
  // through later, since rowCountingOne also requires zero in the other rows.
  EXPECT_EQ(rowCountingOne(run.tables.bandTable()), -1);
  EXPECT_EQ(rowCountingOne(run.tables.modeTable()), -1);
  EXPECT_EQ(run.tables.qslTable()[1][1], "      0");
}

// Adding merges the bands, modes, months, confirmations and years of another set of tables. It
// does not touch `found` of the first run, so finishing here would divide by 2 and not by 5; the
// test reads running counts only.
TEST(StatisticsCounting, CountsAddedFromAPartCountedApart) {
  StatisticsRun first;
  StatisticsRun second;
  first.count("<BAND:3>20M <MODE:2>CW <QSO_DATE:8>20230601 <EQSL_QSL_RCVD:1>Y", 2);
  second.count("<BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20220601 <EQSL_QSL_RCVD:1>Y", 3);
  // Read before the addition on purpose: the cell has already been written as "2" and must change
  // to "5" once the other counts are added.
  EXPECT_EQ(first.tables.bandTable()[5][1], "2");
  first.tables.addCounts(second.tables);
  EXPECT_EQ(first.tables.bandTable()[5][1], "5");
  EXPECT_EQ(first.tables.modeTable()[1][1], "3");
  EXPECT_EQ(first.tables.modeTable()[2][1], "2");
  // Both parts have records in June, of different years, so the month row joins them, 2 + 3, while
  // the years stay separate.
  EXPECT_EQ(first.tables.monthTable()[6][1], "5");
  EXPECT_EQ(first.tables.qslTable()[3][2], "5");
  using Pair = std::pair<std::string, std::int64_t>;
  // The years of the added part follow those already present, so 2022 comes after 2023 here.
  EXPECT_EQ(first.tables.yearCounts(), (std::vector<Pair>{{"2023", 2}, {"2022", 3}}));
}

TEST(StatisticsFinishing, OnePassingRecord) {
  StatisticsRun run;
  run.count("<BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20230615 <QSL_SENT:1>Y");
  run.finish();
  const StatisticsTables& t = run.tables;
  EXPECT_EQ(t.bandTable()[5], (Row{"   20M", "      1", " 100.0"}));
  EXPECT_EQ(t.bandTable()[4], (Row{"   30M", "      0", "   0.0"}));
  EXPECT_EQ(t.bandTable()[15], (Row{" Total", "      1", " 100.0"}));
  EXPECT_EQ(t.modeTable()[1], (Row{"   SSB", "      1", " 100.0"}));
  EXPECT_EQ(t.modeTable()[4], (Row{"   --- ", "", ""}));
  EXPECT_EQ(t.modeTable()[15], (Row{" Total", "      1", " 100.0"}));
  EXPECT_EQ(t.monthTable()[6], (Row{"   Jun", "      1", " 100.0"}));
  EXPECT_EQ(t.monthTable()[13], (Row{" Total", "      1", " 100.0"}));
  // One card sent and none received gives 0 of 1, or 0.0. For LOTW and eQSL nothing was sent, so
  // R/S has no divisor and shows dashes, while the shares of the total divide by the one record
  // found and show 0.0.
  EXPECT_EQ(t.qslTable(),
            (StatisticsGrid{{"", "  Sent", "  Rcvd", " % R/S", " % S/T", " % R/T"},
                            {" Paper", "      1", "      0", "   0.0", " 100.0", "   0.0"},
                            {" LOTW", "      0", "      0", "  --  ", "   0.0", "   0.0"},
                            {" eQSL", "      0", "      0", "  --  ", "   0.0", "   0.0"}}));

  const StatisticsCharts& charts = t.charts();
  // The bars have no heading row, so bar n belongs to row n + 1: bar 4 is 20M in row 5. A gauge
  // here holds maximum, position and visibility, in tenths of a percent, so 100.0 percent is 1000.
  // Empty band bars are hidden.
  for (std::size_t bar = 0; bar < 14; ++bar) {
    SCOPED_TRACE(bar);
    EXPECT_EQ(charts.bandBars[bar], bar == 4 ? (Gauge{1000, 1000, true}) : (Gauge{1000, 0, false}));
  }
  EXPECT_EQ(charts.modeBars[3], (Gauge{}));  // inactive DIGITAL row
  EXPECT_EQ(charts.monthBars[5], (Gauge{1000, 1000, true}));
  EXPECT_EQ(charts.monthBars[0], (Gauge{1000, 0, true}));  // month bars are never hidden
  EXPECT_EQ(charts.yearBars, (std::vector<Gauge>{{1000, 1000, true}}));
  EXPECT_EQ(charts.captions.totalFiltered, "Total QSOs filtered: 1");
  EXPECT_EQ(charts.captions.ratioRow, "Received/Send");
}

TEST(StatisticsFinishing, PercentagesAndBarsOfSmallRows) {
  struct Case {
    const char* name;
    int big;
    int small;
    const char* bigPercentage;
    const char* smallPercentage;
    Gauge bigBar;
    Gauge smallBar;
  };
  // The largest share sets the maximum of all bars. With 15 and 1 of 16 the shares are 93.75 and
  // 6.25 percent, shown as 93.8 and 6.3, and the bars stand at 938 and 63 of 938. With 999 and 1
  // the small bar would be 1 of 999 and is raised to 10 to remain visible.
  const Case cases[] = {
      {"1 of 16", 15, 1, "  93.8", "   6.3", {938, 938, true}, {938, 63, true}},
      {"999 and 1: raised to one percent of the maximum",
       999,
       1,
       "  99.9",
       "   0.1",
       {999, 999, true},
       {999, 10, true}},
      {"1 of 5000 shows 0.0 but still gets a bar",
       4999,
       1,
       " 100.0",
       "   0.0",
       {1000, 1000, true},
       {1000, 11, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatisticsRun run;
    // The two groups differ in band, mode and month at once, so one pair of counts checks three
    // tables: 40M is bar 2, CW bar 1 and July bar 6.
    run.count("<BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20230601", c.big);
    run.count("<BAND:3>40M <MODE:2>CW <QSO_DATE:8>20230701", c.small);
    run.finish();
    const StatisticsTables& t = run.tables;
    EXPECT_EQ(t.bandTable()[5][2], c.bigPercentage);
    EXPECT_EQ(t.bandTable()[3][2], c.smallPercentage);
    EXPECT_EQ(t.charts().bandBars[4], c.bigBar);
    EXPECT_EQ(t.charts().bandBars[2], c.smallBar);
    EXPECT_EQ(t.charts().modeBars[1], c.smallBar);
    EXPECT_EQ(t.charts().monthBars[6], c.smallBar);
    EXPECT_EQ(t.bandTable()[15][1], rightAlign(std::to_string(run.found), 7));
    EXPECT_EQ(t.modeTable()[15][1], rightAlign(std::to_string(run.found), 7));
  }
}

TEST(StatisticsFinishing, YearGridOfTwoYears) {
  StatisticsRun run;
  run.count("<QSO_DATE:8>20190101", 3);
  run.count("<QSO_DATE:8>20210101");
  run.finish();
  EXPECT_EQ(run.tables.yearTable(), (StatisticsGrid{{"", " QSOs", "   %"},
                                                    {"   2019", "      3", "  75.0"},
                                                    {"   2021", "      1", "  25.0"},
                                                    {" Total:", "      4", " 100.0"}}));
  // The bars are scaled to the fullest year, not to 100 percent: 3 of 4 records give 750 as the
  // maximum, and the other year stands at 250 of it.
  EXPECT_EQ(run.tables.charts().yearBars, (std::vector<Gauge>{{750, 750, true}, {750, 250, true}}));
}

// In these cases the heading and its caption follow the paper counts: R/S when more was sent than
// received, otherwise S/R, also when both are zero. The paper ratio puts the smaller count over
// the larger, so 10 and 4 give 40.0 either way round.
TEST(StatisticsFinishing, ConfirmationRatiosAndPies) {
  struct Case {
    const char* name;
    int paperSent, paperReceived, lotwSent, lotwReceived;
    const char* heading;
    const char* paperRatio;
    const char* lotwRatio;
    const char* ratioCaption;
    Gauge paperPie;
    Gauge lotwPie;
  };
  // The two pies are scaled differently. The paper pie is in percent, 40 of 100, while the LOTW
  // pie takes the counts themselves, 4 sent and 2 received. A pie without any count on its row is
  // a default gauge and hidden.
  const Case cases[] = {
      {"more sent than received",
       10,
       4,
       0,
       0,
       " % R/S",
       "  40.0",
       "  --  ",
       "Received/Send",
       {100, 40, true},
       {}},
      {"more received than sent",
       4,
       10,
       0,
       0,
       " % S/R",
       "  40.0",
       "  --  ",
       "Send/Received",
       {100, 40, true},
       {}},
      {"sent only", 3, 0, 0, 0, " % R/S", "   0.0", "  --  ", "Received/Send", {100, 0, true}, {}},
      {"nothing on paper",
       0,
       0,
       4,
       2,
       " % S/R",
       "  --  ",
       "  50.0",
       "Send/Received",
       {},
       {4, 2, true}},
      {"LOTW received without sent",
       0,
       0,
       0,
       3,
       " % S/R",
       "  --  ",
       "  --  ",
       "Send/Received",
       {},
       {0, 3, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatisticsRun run;
    // Each record carries one confirmation only, so the four counts are independent; a count of
    // zero adds no record.
    run.count("<QSL_SENT:1>Y", c.paperSent);
    run.count("<QSL_RCVD:1>Y", c.paperReceived);
    run.count("<LOTW_QSL_SENT:1>Y", c.lotwSent);
    run.count("<LOTW_QSL_RCVD:1>Y", c.lotwReceived);
    run.finish();
    const StatisticsGrid& qsl = run.tables.qslTable();
    const StatisticsCharts& charts = run.tables.charts();
    EXPECT_EQ(qsl[0][3], c.heading);
    EXPECT_EQ(qsl[1][3], c.paperRatio);
    EXPECT_EQ(qsl[2][3], c.lotwRatio);
    // No case counts an eQSL field, so that row shows dashes throughout and its caption is hidden.
    EXPECT_EQ(qsl[3][3], "  --  ");
    EXPECT_EQ(charts.captions.ratioRow, c.ratioCaption);
    EXPECT_EQ(charts.pies[0], c.paperPie);
    EXPECT_EQ(charts.pies[1], c.lotwPie);
    EXPECT_EQ(charts.captions.paperVisible, c.paperPie.visible);
    EXPECT_EQ(charts.captions.lotwVisible, c.lotwPie.visible);
    EXPECT_FALSE(charts.captions.eqslVisible);
    EXPECT_TRUE(charts.captions.ratioRowVisible);
  }
}

TEST(StatisticsFinishing, OnlySentCountersShowTheSentPies) {
  StatisticsRun run;
  run.count("<QSL_SENT:1>Y <EQSL_QSL_SENT:1>Y", 2);
  // Two records without a confirmation raise the total to four, so the two sent cards are half of
  // it, 50.0 percent, and their pies stand at 2 of 4.
  run.count("<CALL:5>DL1AB", 2);
  run.finish();
  const StatisticsCharts& charts = run.tables.charts();
  EXPECT_TRUE(charts.captions.sentTotalVisible);
  EXPECT_FALSE(charts.captions.receivedTotalVisible);
  // Pies 3 to 5 are the sent shares of paper, LOTW and eQSL, and 6 to 8 are the received ones.
  // LOTW has nothing sent, so its pie stays a default gauge between two visible ones.
  EXPECT_EQ(charts.pies[3], (Gauge{4, 2, true}));
  EXPECT_EQ(charts.pies[4], (Gauge{}));
  EXPECT_EQ(charts.pies[5], (Gauge{4, 2, true}));
  for (std::size_t pie = 6; pie < 9; ++pie) EXPECT_EQ(charts.pies[pie], (Gauge{}));
  EXPECT_EQ(run.tables.qslTable()[1][4], "  50.0");
  EXPECT_EQ(run.tables.qslTable()[1][5], "   0.0");
}

// A run in which nothing passed must not leave the previous run's figures behind.
TEST(StatisticsFinishing, RunWithoutPassingRecordsLeavesNothingStale) {
  StatisticsRun run;
  run.count("<BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20230615 <QSL_SENT:1>Y <LOTW_QSL_RCVD:1>Y", 3);
  run.finish();
  run.tables.resetStatistics();
  // Called on the tables directly, because `found` still holds the three records of the first run
  // and `finish` would pass that on.
  run.tables.finishStatistics(0);
  const StatisticsTables& t = run.tables;

  for (const StatisticsGrid* grid : {&t.bandTable(), &t.modeTable(), &t.monthTable()}) {
    const std::size_t total = grid->size() - 1;
    for (std::size_t row = 1; row < total; ++row) {
      // The inactive DIGITAL row has empty cells, not zeros, and would fail the checks below.
      if ((*grid)[row][0] == "   --- ") continue;
      EXPECT_EQ((*grid)[row][1], "      0") << (*grid)[row][0];
      EXPECT_EQ((*grid)[row][2], "   0.0") << (*grid)[row][0];
    }
    // The total row shows 100.0 even for a count of zero.
    EXPECT_EQ((*grid)[total], (Row{" Total", "      0", " 100.0"}));
  }
  EXPECT_EQ(t.yearTable(),
            (StatisticsGrid{{"", " QSOs", "   %"}, {" Total:", "      0", " 100.0"}}));
  // With no records found there is no divisor for the shares either, so all three ratio columns
  // show dashes. The heading has gone from R/S back to S/R, as nothing was sent on paper.
  EXPECT_EQ(t.qslTable(),
            (StatisticsGrid{{"", "  Sent", "  Rcvd", " % S/R", " % S/T", " % R/T"},
                            {" Paper", "      0", "      0", "  --  ", "  --  ", "  --  "},
                            {" LOTW", "      0", "      0", "  --  ", "  --  ", "  --  "},
                            {" eQSL", "      0", "      0", "  --  ", "  --  ", "  --  "}}));
  const StatisticsCharts& charts = t.charts();
  // With no largest share to scale by, the maximum is 0 too, unlike the 1000 left beside empty
  // rows in a run with one passing record.
  for (const Gauge& bar : charts.bandBars) EXPECT_EQ(bar, (Gauge{0, 0, false}));
  for (const Gauge& pie : charts.pies) EXPECT_EQ(pie, (Gauge{}));
  EXPECT_TRUE(charts.yearBars.empty());
  EXPECT_FALSE(charts.captions.ratioRowVisible || charts.captions.paperVisible ||
               charts.captions.lotwVisible);
  EXPECT_EQ(charts.captions.totalFiltered, "Total QSOs filtered: 0");
}

TEST(StatisticsOptionsReactions, NewUserBandZeroesOnlyTheBandTable) {
  StatisticsRun run;
  run.count("<BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20230615", 2);
  run.finish();
  // The whole band table is zeroed, 20M and the total included, not just the user's row. The mode
  // and month tables keep their finished figures.
  setUserBand(run.options, run.tables, "13CM");
  const StatisticsTables& t = run.tables;
  EXPECT_EQ(t.bandTable()[13][0], "  13CM");
  for (std::size_t row = 1; row <= 15; ++row) {
    EXPECT_EQ(t.bandTable()[row][1], "      0");
    EXPECT_EQ(t.bandTable()[row][2], "   0.0");
  }
  for (const Gauge& bar : t.charts().bandBars) EXPECT_FALSE(bar.visible);
  EXPECT_EQ(t.modeTable()[1], (Row{"   SSB", "      2", " 100.0"}));
  EXPECT_EQ(t.monthTable()[6][1], "      2");

  // `t` refers to the run's own tables, so it shows the new count as well. The reset clears the
  // finished, padded figures from the other tables before counting begins again.
  run.tables.resetStatistics();
  run.count("<BAND:4>13cm");
  EXPECT_EQ(rowCountingOne(t.bandTable()), 13);
}

TEST(StatisticsOptionsReactions, CountingAllDigitalAsOneLaysOutTheModeRows) {
  StatisticsRun run;  // built-in digital set, user mode PKT
  run.count("<MODE:3>SSB <BAND:3>20M");
  run.finish();
  setAllDigitalAsOne(run.options, run.tables, true);
  const StatisticsTables& t = run.tables;
  EXPECT_EQ(t.modeTable()[4], (Row{"DIGITAL", "      0", "   0.0"}));
  // Rows 5 to 13 all give way to the DIGITAL row, the user's mode PKT included, because the
  // built-in set holds each of them. An inactive row has no figures and a default gauge.
  for (int row = 5; row <= 13; ++row) {
    SCOPED_TRACE(row);
    EXPECT_FALSE(t.modeRowActive(row));
    EXPECT_EQ(t.modeTable()[static_cast<std::size_t>(row)], (Row{"   --- ", "", ""}));
    EXPECT_EQ(t.charts().modeBars[static_cast<std::size_t>(row - 1)], (Gauge{}));
  }
  // SSB, CW and the other rows outside the digital block stay active but lose their counts: SSB
  // had 1 and shows zero after the new layout.
  for (int row : {1, 2, 3, 14}) {
    EXPECT_TRUE(t.modeRowActive(row));
    EXPECT_EQ(t.modeTable()[static_cast<std::size_t>(row)][1], "      0");
  }
  EXPECT_EQ(t.bandTable()[5][1], "      1");  // other tables keep the run's figures

  // Switching back brings the rows back with zeros, not with figures from before, and makes the
  // DIGITAL row the inactive one.
  setAllDigitalAsOne(run.options, run.tables, false);
  EXPECT_EQ(t.modeTable()[4], (Row{"   --- ", "", ""}));
  EXPECT_EQ(t.modeTable()[5], (Row{"  SSTV", "      0", "   0.0"}));
  EXPECT_EQ(t.modeTable()[13], (Row{"   PKT", "      0", "   0.0"}));
}

TEST(StatisticsOptionsReactions, ClearedDigitalSetAndLongUserMode) {
  StatisticsRun run(optionsWith(true, {}));
  setDigitalModes(run.options, run.tables, digitalSet({}));
  // With an empty set no mode is taken over by the DIGITAL row, so rows 5 to 13 are active
  // together with row 4. That is why the RTTY record below counts in row 6 and leaves row 4 at
  // zero.
  for (int row = 5; row <= 13; ++row) EXPECT_TRUE(run.tables.modeRowActive(row));
  EXPECT_EQ(run.tables.modeTable()[4], (Row{"DIGITAL", "      0", "   0.0"}));

  // A title has room for six characters and keeps the end of a longer name, so 8PSK125FL shows as
  // K125FL. Counting compares the full name in upper case: the record's 8psk125fl still reaches
  // row 13.
  setUserMode(run.options, run.tables, "8PSK125FL");
  EXPECT_EQ(run.tables.modeTable()[13][0], "K125FL");
  run.count("<MODE:9>8psk125fl");
  run.count("<MODE:4>RTTY");
  run.finish();
  EXPECT_EQ(run.tables.modeTable()[13][1], "      1");
  EXPECT_EQ(run.tables.modeTable()[6][1], "      1");
  EXPECT_EQ(run.tables.modeTable()[4][1], "      0");
}

}  // namespace
}  // namespace logsieve::stats
