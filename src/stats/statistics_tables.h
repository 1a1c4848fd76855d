// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adif/record.h"
#include "lists/name_set.h"
#include "lists/reference_lists.h"
#include "stats/award_tables.h"
#include "stats/statistics_options.h"

namespace logsieve::stats {

// A bar or pie: it draws value / maximum of its size, nothing when the maximum is 0.
struct Gauge {
  std::int64_t maximum = 0;
  std::int64_t value = 0;
  bool visible = false;
  bool operator==(const Gauge&) const = default;
};

// The text cells of one grid: row 0 is the header row, column 0 holds the row titles.
using StatisticsGrid = std::vector<std::vector<std::string>>;

inline constexpr int kBandRows = 15;   // 12 fixed bands, user band, " Other", " Total"
inline constexpr int kModeRows = 15;   // SSB, CW, FM, DIGITAL, 8 fixed modes, user mode, ...
inline constexpr int kMonthRows = 13;  // Jan..Dec, " Total"
inline constexpr int kQslRows = 3;     // Paper, LOTW, eQSL
inline constexpr const char* kInactiveRowTitle = "   --- ";

// The captions of the confirmation page.
struct QslCaptions {
  std::string ratioRow = "Received/Send";  // or "Send/Received"
  bool ratioRowVisible = false;
  bool sentTotalVisible = false;
  bool receivedTotalVisible = false;
  bool paperVisible = false;  // "Paper QSLs"
  bool lotwVisible = false;   // "LOTW"
  bool eqslVisible = false;   // "eQSL"
  std::string totalFiltered = "Total QSOs filtered: 0";
};

// What the statistics window paints: every bar, pie and caption, as computed by wykres.
struct StatisticsCharts {
  std::array<Gauge, 14> bandBars{};
  std::array<Gauge, 14> modeBars{};
  std::array<Gauge, 12> monthBars{};
  std::vector<Gauge> yearBars;  // one per year row of the year grid, level with it
  // Row by row: ratio, sent/total, received/total; in each row Paper, LOTW, eQSL.
  std::array<Gauge, 9> pies{};
  QslCaptions captions;
};

// The counters of a run per band, mode, month, year and confirmation status, in the text form
// the statistics window shows. The options are read by reference: the window changes them and
// then calls the matching reaction below.
class StatisticsTables {
 public:
  StatisticsTables(const StatisticsOptions& options, const lists::ReferenceLists& lists,
                   char decimalSeparator = '.');

  void resetStatistics();
  // Counts one passing record (read in full, before any field extraction).
  // `matchSubmode`: a record whose MODE has no row of its own goes to its SUBMODE's row, where
  // that has one.
  void countFilteredRecord(const adif::Record& record, bool matchSubmode = false);
  // Adds the counts of tables built from the same options (a part of the run counted apart).
  void addCounts(const StatisticsTables& other);
  // Goes up whenever counts are zeroed or the rows laid out anew: counts taken apart before such a
  // change no longer fit these tables.
  std::uint64_t layoutChanges() const { return m_layoutChanges; }
  // Counts right-aligned, totals, percentages, the year grid and the ratios; then wykres.
  void finishStatistics(std::int64_t foundCount);

  // Lays out the mode rows from the options and zeroes the mode table.
  void rebuildModeRows();
  // Shows the current user band in row 13 and zeroes the band table.
  void applyUserBand();
  // Sets every bar, pie and caption from the table texts.
  void wykres();

  // The grids show the running counts at every reading, as if each record wrote its cells.
  const StatisticsGrid& bandTable() const {
    showRunningCounts();
    return m_band;
  }
  const StatisticsGrid& modeTable() const {
    showRunningCounts();
    return m_mode;
  }
  const StatisticsGrid& monthTable() const {
    showRunningCounts();
    return m_month;
  }
  const StatisticsGrid& yearTable() const { return m_yearGrid; }
  const StatisticsGrid& qslTable() const {
    showRunningCounts();
    return m_qsl;
  }
  const StatisticsCharts& charts() const { return m_charts; }
  // Counted while the options' countAwards is on.
  const AwardTables& awards() const { return m_awards; }
  // The distinct years of the run in ascending order, and their counts in the order first met.
  const std::vector<std::string>& years() const { return m_years; }
  const std::vector<std::pair<std::string, std::int64_t>>& yearCounts() const {
    return m_yearCounts;
  }
  std::int64_t foundCount() const { return m_foundCount; }
  bool modeRowActive(int row) const { return m_modeActive[static_cast<std::size_t>(row)]; }
  const StatisticsOptions& options() const { return m_options; }

 private:
  // Writes the counts counted since the last reading into their cells. Every change of the
  // cells other than counting begins here, so that it acts on what counting would have shown.
  void showRunningCounts() const;
  void zeroRow(StatisticsGrid& grid, std::vector<std::int64_t>& counts, int row);
  void refreshDigitalModes();
  int modeRow(const adif::Record& record, bool matchSubmode) const;
  // The row of a MODE (or SUBMODE) value; " Other" without one.
  int rowOfMode(std::optional<std::string_view> mode) const;
  void countDate(const adif::Record& record);
  void countYear(std::string_view year, std::int64_t count);
  std::string percentageCell(std::int64_t count, std::int64_t total) const;
  void buildYearGrid();

  const StatisticsOptions& m_options;
  const lists::ReferenceLists& m_lists;
  char m_decimalSeparator;
  std::string m_zeroPercentage;

  // The count cells are brought up to date as they are read (showRunningCounts), so they are
  // mutable; the tables are read on the thread that counts into them.
  mutable StatisticsGrid m_band;
  mutable StatisticsGrid m_mode;
  mutable StatisticsGrid m_month;
  StatisticsGrid m_yearGrid;
  mutable StatisticsGrid m_qsl;
  // Counts by row, kept beside the cells so that no count is parsed back from its text (the
  // percentages are, so that the bars show what the cells say).
  std::vector<std::int64_t> m_bandCounts;
  std::vector<std::int64_t> m_modeCounts;
  std::vector<std::int64_t> m_monthCounts;
  std::vector<std::int64_t> m_yearRowCounts;  // by year grid row
  std::array<std::int64_t, kQslRows> m_sent{};
  std::array<std::int64_t, kQslRows> m_received{};
  std::array<bool, kModeRows + 1> m_modeActive{};
  // By grid row, bit `row`: the rows whose count cell does not show their count yet. A record
  // only marks its rows; the texts are written when someone reads the grids.
  struct StaleRows {
    std::uint32_t band = 0;
    std::uint32_t mode = 0;
    std::uint32_t month = 0;
    std::uint32_t sent = 0;      // column 1 of the confirmation grid
    std::uint32_t received = 0;  // column 2
  };
  mutable StaleRows m_stale;

  std::vector<std::string> m_years;
  std::vector<std::size_t> m_yearCountIndex;  // for each entry of m_years, its pair's position
  std::size_t m_lastYear = 0;                 // the entry of m_years counted last
  std::vector<std::pair<std::string, std::int64_t>> m_yearCounts;
  std::int64_t m_foundCount = 0;
  std::uint64_t m_layoutChanges = 0;

  lists::NameSet m_knownModes;    // the mode list
  lists::NameSet m_digitalModes;  // the digital ones, as indexOfName finds them
  StatisticsCharts m_charts;
  AwardTables m_awards;
};

// The statistics window's reactions to its options; `options` is the object `tables` reads.
void setUserBand(StatisticsOptions& options, StatisticsTables& tables, std::string band);
void setUserMode(StatisticsOptions& options, StatisticsTables& tables, std::string mode);
void setAllDigitalAsOne(StatisticsOptions& options, StatisticsTables& tables, bool on);
void setDigitalModes(StatisticsOptions& options, StatisticsTables& tables,
                     std::vector<bool> digital);

}  // namespace logsieve::stats
