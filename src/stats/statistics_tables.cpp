// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/statistics_tables.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <numeric>
#include <optional>
#include <string_view>

#include "adif/band_from_frequency.h"
#include "adif/field_readers.h"
#include "base/numbers.h"
#include "stats/statistics_text.h"

namespace logsieve::stats {
namespace {

// Counts the records that passed the filter by band, mode, month, year and QSL status, and turns
// the counts into text grids and chart gauges. While records are counted, only numbers change and
// a bit marks each touched row; showRunningCounts later writes the marked cells. finishStatistics
// then computes totals and percentages, and wykres reads those percentage cells to set the bars
// and pies, so it must run after them. Parts of a run counted apart are joined with addCounts
// before finishing. The setters at the end change an option, zero the table it affects and redraw.
constexpr std::size_t kCountWidth = 7;
constexpr std::size_t kPercentageWidth = 6;
constexpr std::size_t kTitleWidth = 6;
constexpr const char* kCountHeader = " QSOs";
constexpr const char* kPercentageHeader = "   %";
// Seven characters, the width of kCountWidth, so that zeroed cells line up with those countText
// writes.
constexpr const char* kZeroCount = "      0";

// Rows 1 to 12 of the band table.
constexpr std::string_view kFixedBands[] = {"160M", "80M", "40M", "30M", "20M", "17M",
                                            "15M",  "12M", "10M", "6M",  "2M",  "70CM"};
// In the order of kFixedBands: the title at index i belongs to row i + 1.
constexpr std::string_view kBandTitles[] = {"  160M", "   80M", "   40M", "   30M",
                                            "   20M", "   17M", "   15M", "   12M",
                                            "   10M", "    6M", "    2M", "  70CM"};
// The bands a frequency can give; 12M, 70CM and the user band are never chosen by frequency.
constexpr std::string_view kFrequencyBands[] = {"160M", "80M", "40M", "30M", "20M",
                                                "17M",  "15M", "10M", "6M",  "2M"};

// Rows 5 to 12 of the mode table.
constexpr std::string_view kFixedModes[] = {"SSTV", "RTTY", "PSK31",  "PSK63",
                                            "TOR",  "HELL", "MFSK16", "MT63"};
// Rows 1 to 12. From index 4 on the order must match kFixedModes, since rowOfMode derives the row
// from a mode's position there.
constexpr std::string_view kModeTitles[] = {"   SSB", "    CW", "    FM", "DIGITAL",
                                            "  SSTV", "  RTTY", " PSK31", " PSK63",
                                            "   TOR", "  HELL", "MFSK16", "  MT63"};

constexpr std::string_view kMonthTitles[] = {"   Jan", "   Feb", "   Mar", "   Apr",
                                             "   May", "   Jun", "   Jul", "   Aug",
                                             "   Sep", "   Oct", "   Nov", "   Dec"};

// This array and the next three share one index: 0 paper, 1 LoTW, 2 eQSL. The row in the QSL grid
// is the index plus 1.
constexpr std::string_view kQslTitles[] = {" Paper", " LOTW", " eQSL"};
constexpr std::string_view kSentFields[] = {"QSL_SENT", "LOTW_QSL_SENT", "EQSL_QSL_SENT"};
constexpr std::string_view kReceivedFields[] = {"QSL_RCVD", "LOTW_QSL_RCVD", "EQSL_QSL_RCVD"};
constexpr std::uint8_t kAwardSources[] = {kAwardPaper, kAwardLotw, kAwardEqsl};

// Row 0 of every grid is its header. The band and mode tables share rows 13 to 15, whereas row 13
// of the month table is its total.
constexpr int kUserRow = 13;
constexpr int kOtherRow = 14;
constexpr int kDigitalRow = 4;
constexpr int kTotalRow = 15;
constexpr int kMonthTotalRow = 13;
constexpr std::size_t kRatioColumn = 3;

constexpr std::size_t at(int row) {
  return static_cast<std::size_t>(row);
}

// One row more than asked for, the header, so that row numbers index the grid directly.
StatisticsGrid makeGrid(int rows, std::size_t columns) {
  return StatisticsGrid(at(rows) + 1, std::vector<std::string>(columns));
}

std::vector<std::string> threeColumnHeader() {
  return {"", kCountHeader, kPercentageHeader};
}

std::string countText(std::int64_t count) {
  return rightAlign(std::to_string(count), kCountWidth);
}

// The running count as a plain number; short enough to stay inside the string's own buffer.
void showCount(std::int64_t count, std::string& cell) {
  // A 64-bit number takes at most 20 characters with its sign, so the conversion cannot run out of
  // room and its error code is not looked at.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, count);
  cell.assign(buffer, result.ptr);
}

// Counts one more in `row`; its cell is written when the tables are read.
void bump(std::int64_t& count, std::uint32_t& staleRows, std::size_t row) {
  ++count;
  // One bit per row in 32 bits: the row must stay below 32. The highest row used here is 15.
  staleRows |= std::uint32_t{1} << row;
}

void addCount(std::int64_t& count, std::uint32_t& staleRows, std::size_t row, std::int64_t more) {
  // An unchanged row is not marked, so its cell is not written again.
  if (more == 0) return;
  count += more;
  staleRows |= std::uint32_t{1} << row;
}

// Writes the running count of each row marked in `staleRows` into `column` of that row.
template <typename CountOfRow>
void showStaleCounts(StatisticsGrid& grid, std::size_t column, std::uint32_t& staleRows,
                     CountOfRow countOfRow) {
  // Subtracting 1 and masking clears the lowest set bit. Bits 1010 (rows 1 and 3) give row 1 and
  // leave 1000, then give row 3 and leave 0, so the marks are used up when the loop ends.
  for (; staleRows != 0; staleRows &= staleRows - 1) {
    const auto row = static_cast<std::size_t>(std::countr_zero(staleRows));
    showCount(countOfRow(row), grid[row][column]);
  }
}

// The status letter right after the tag is "Y" ("y" in the source); a leading blank is not.
bool confirmed(const adif::Record& record, std::string_view field) {
  return adif::presentFieldPrefix(record, field, 1) == "Y";
}

// The record's BAND value and the band its FREQ gives, each read at most once: the band table and
// the award tables fall back to FREQ in different cases.
class BandFields {
 public:
  // Keeps a reference to the record, so the object must not outlive it.
  explicit BandFields(const adif::Record& record)
      : m_record(record), m_band(adif::fieldValue(record, "BAND")) {}
  const std::optional<std::string_view>& band() const { return m_band; }
  const std::optional<std::string>& frequencyBand() {
    // A flag of its own, because an empty result is also an answer: a FREQ that is missing or
    // gives no band is not looked up a second time.
    if (!m_frequencyRead) {
      m_frequencyRead = true;
      if (const auto frequency = adif::fieldValue(m_record, "FREQ"))
        m_frequencyBand = adif::bandFromFrequency(*frequency);
    }
    return m_frequencyBand;
  }

 private:
  const adif::Record& m_record;
  std::optional<std::string_view> m_band;
  bool m_frequencyRead = false;
  std::optional<std::string> m_frequencyBand;
};

// A present BAND decides, whatever its value; FREQ only selects the bands of its own table.
int bandRow(BandFields& fields, std::string_view userBand) {
  // Returns 0 for a band without a fixed row, which no band row uses, so the result can serve as a
  // condition. "20M" is at index 4 and gives row 5.
  const auto fixedRow = [](std::string_view band) {
    const auto* hit = std::find(std::begin(kFixedBands), std::end(kFixedBands), band);
    return hit == std::end(kFixedBands) ? 0 : static_cast<int>(hit - std::begin(kFixedBands)) + 1;
  };
  if (const auto& band = fields.band()) {
    if (const int row = fixedRow(*band)) return row;
    return *band == userBand ? kUserRow : kOtherRow;
  }
  if (const auto& band = fields.frequencyBand()) {
    // Checked before fixedRow, which knows more bands: a BAND of 12M gives row 8, but a frequency
    // that gives 12M ends in "Other".
    if (std::find(std::begin(kFrequencyBands), std::end(kFrequencyBands), *band) !=
        std::end(kFrequencyBands)) {
      return fixedRow(*band);
    }
  }
  return kOtherRow;
}

// The award column: BAND when the band list holds it, else the band from FREQ when the list
// holds that; -1 (counted in "All" only) otherwise.
int awardBand(BandFields& fields, AwardTables& awards) {
  // Unlike in bandRow, a BAND that the list lacks does not decide here; the frequency gets its
  // turn.
  if (const auto& band = fields.band()) {
    if (const int position = awards.bandPosition(*band); position >= 0) return position;
  }
  const auto& band = fields.frequencyBand();
  return band ? awards.bandPosition(*band) : -1;
}

// A bar's value: its row's percentage in tenths, raised so that a row with any count shows at
// least one percent of the table's largest bar (999 and 1 QSOs: 1 becomes 999 / 100 + 1 = 10).
std::int64_t raisedBarValue(std::int64_t tenths, std::int64_t count, std::int64_t maximum) {
  // The limit is compared in whole numbers: with a maximum of 500, a bar of 5 is exactly one
  // percent and stays, while a bar of 4 becomes 6. A row without a count is not raised.
  if (count > 0 && maximum > 100 * tenths) return maximum / 100 + 1;
  return tenths;
}

}  // namespace

StatisticsTables::StatisticsTables(const StatisticsOptions& options,
                                   const lists::ReferenceLists& lists, char decimalSeparator)
    : m_options(options),
      m_lists(lists),
      m_decimalSeparator(decimalSeparator),
      m_zeroPercentage(zeroPercentageText(decimalSeparator)),
      m_band(makeGrid(kBandRows, 3)),
      m_mode(makeGrid(kModeRows, 3)),
      m_month(makeGrid(kMonthRows, 3)),
      m_yearGrid{threeColumnHeader()},
      m_qsl(makeGrid(kQslRows, 6)),
      m_bandCounts(at(kBandRows) + 1),
      m_modeCounts(at(kModeRows) + 1),
      m_monthCounts(at(kMonthRows) + 1),
      m_awards(lists) {
  m_band[0] = threeColumnHeader();
  for (int row = 1; row <= 12; ++row) m_band[at(row)][0] = kBandTitles[row - 1];
  m_band[kOtherRow][0] = " Other";
  m_band[kTotalRow][0] = " Total";
  // Also zeroes the band rows, so the band table needs no loop of its own here.
  applyUserBand();

  m_mode[0] = threeColumnHeader();
  m_mode[kOtherRow][0] = " Other";
  m_mode[kTotalRow][0] = " Total";
  // rowOfMode asks this set whether the mode list holds a mode when the digital modes share one
  // row.
  for (const std::string& mode : m_lists.modes) m_knownModes.insert(mode);
  rebuildModeRows();

  m_month[0] = threeColumnHeader();
  for (int row = 1; row <= 12; ++row) m_month[at(row)][0] = kMonthTitles[row - 1];
  m_month[kMonthTotalRow][0] = " Total";
  for (int row = 1; row <= kMonthTotalRow; ++row) zeroRow(m_month, m_monthCounts, row);

  // Columns 4 and 5, the shares of the total, stay empty until finishStatistics fills them.
  m_qsl[0] = {"", "  Sent", "  Rcvd", " % R/S", " % S/T", " % R/T"};
  for (int row = 1; row <= kQslRows; ++row) {
    std::vector<std::string>& cells = m_qsl[at(row)];
    cells[0] = kQslTitles[row - 1];
    cells[1] = kZeroCount;
    cells[2] = kZeroCount;
    cells[kRatioColumn] = m_zeroPercentage;
  }
  // Comes last because the bars are read from the percentage cells filled above.
  wykres();
}

// Resets the number and both cells together. A caller must have used up the row's stale mark
// before, or the next showRunningCounts would replace the padded zero with a plain "0".
void StatisticsTables::zeroRow(StatisticsGrid& grid, std::vector<std::int64_t>& counts, int row) {
  ++m_layoutChanges;
  counts[at(row)] = 0;
  grid[at(row)][1] = kZeroCount;
  grid[at(row)][2] = m_zeroPercentage;
}

// The counts do not tell which bands went into "Other", so a new user band cannot be worked out
// from them: the whole band table starts again from zero. The other tables keep their counts.
void StatisticsTables::applyUserBand() {
  showRunningCounts();
  m_band[kUserRow][0] = rightAlign(m_options.userBand, kTitleWidth);
  for (int row = 1; row <= kBandRows; ++row) zeroRow(m_band, m_bandCounts, row);
}

// indexOfName finds the first entry equal ignoring case, so only that entry's flag counts.
void StatisticsTables::refreshDigitalModes() {
  ++m_layoutChanges;
  m_digitalModes.clear();
  lists::NameSet seen;
  for (std::size_t i = 0; i < m_lists.modes.size(); ++i) {
    const std::string& mode = m_lists.modes[i];
    // Later entries equal to an earlier one are passed over even when that one is not selected, so
    // a flag on a duplicate has no effect.
    if (mode.empty() || !seen.insert(mode)) continue;
    if (i < m_options.digitalModes.size() && m_options.digitalModes[i]) m_digitalModes.insert(mode);
  }
}

void StatisticsTables::rebuildModeRows() {
  // Uses up the stale marks while the old rows still stand. A mark left on a row that becomes
  // inactive would later write a number into its blank cell.
  showRunningCounts();
  refreshDigitalModes();
  for (int row = 1; row <= 12; ++row) m_mode[at(row)][0] = kModeTitles[row - 1];
  m_mode[kUserRow][0] = rightAlign(m_options.userMode, kTitleWidth);
  m_modeActive.fill(true);
  // The common digital row is in use only while the digital modes are counted as one; otherwise it
  // is itself inactive.
  m_modeActive[kDigitalRow] = m_options.allDigitalAsOne;
  if (m_options.allDigitalAsOne) {
    for (int row = 5; row <= kUserRow; ++row) {
      const std::string_view mode =
          row == kUserRow ? std::string_view(m_options.userMode) : kFixedModes[row - 5];
      // rowOfMode sends these modes to the digital row, so their own rows would only ever show
      // zero. SSB, CW and FM (rows 1 to 3) are outside this loop and stay active even when
      // selected as digital.
      if (m_digitalModes.contains(mode)) m_modeActive[at(row)] = false;
    }
  }
  for (int row = 1; row <= kModeRows; ++row) {
    if (m_modeActive[at(row)]) {
      zeroRow(m_mode, m_modeCounts, row);
    } else {
      // Zeroed as well, so that a count from before the change cannot come back when the row is
      // active again.
      m_modeCounts[at(row)] = 0;
      m_mode[at(row)] = {kInactiveRowTitle, "", ""};
    }
  }
}

void StatisticsTables::resetStatistics() {
  showRunningCounts();
  for (int row = 1; row <= kBandRows; ++row) zeroRow(m_band, m_bandCounts, row);
  for (int row = 1; row <= kModeRows; ++row) {
    // Inactive rows are left out, or zeroRow would fill their blank cells.
    if (m_modeActive[at(row)]) zeroRow(m_mode, m_modeCounts, row);
  }
  for (int row = 1; row <= kQslRows; ++row) {
    std::vector<std::string>& cells = m_qsl[at(row)];
    cells[1] = kZeroCount;
    cells[2] = kZeroCount;
    cells[kRatioColumn] = m_zeroPercentage;
  }
  m_sent.fill(0);
  m_received.fill(0);
  for (int row = 1; row <= kMonthTotalRow; ++row) zeroRow(m_month, m_monthCounts, row);
  // The three year containers refer to each other by position and must be cleared together.
  // m_lastYear may stay as it is, because countYear checks it against the size first.
  m_years.clear();
  m_yearCountIndex.clear();
  m_yearCounts.clear();
  m_foundCount = 0;
  m_charts.yearBars.clear();
  m_charts.pies.fill(Gauge{});
  m_charts.captions.paperVisible = false;
  m_charts.captions.lotwVisible = false;
  m_charts.captions.eqslVisible = false;
  m_awards.reset();
  refreshDigitalModes();
}

// SUBMODE is asked only when MODE is missing or leads to "Other". With separate digital rows and
// another user mode, MODE "PSK" with SUBMODE "PSK31" goes from "Other" to row 7; without
// `matchSubmode` it stays in "Other".
int StatisticsTables::modeRow(const adif::Record& record, bool matchSubmode) const {
  const int row = rowOfMode(adif::fieldValue(record, "MODE"));
  if (row != kOtherRow || !matchSubmode) return row;
  return rowOfMode(adif::fieldValue(record, "SUBMODE"));
}

int StatisticsTables::rowOfMode(std::optional<std::string_view> mode) const {
  if (!mode) return kOtherRow;
  // Tested before the digital set, so these three keep their own rows whatever is selected as
  // digital.
  if (*mode == "SSB") return 1;
  if (*mode == "CW") return 2;
  if (*mode == "FM") return 3;
  if (m_options.allDigitalAsOne) {
    // In this setting a mode that the list lacks goes to "Other", even if it has a fixed row or is
    // the user mode.
    if (!m_knownModes.contains(*mode)) return kOtherRow;
    // Must come before the search for a fixed row: otherwise a digital mode would be counted in a
    // row that rebuildModeRows has made inactive and that the total leaves out.
    if (m_digitalModes.contains(*mode)) return kDigitalRow;
  }
  const auto* hit = std::find(std::begin(kFixedModes), std::end(kFixedModes), *mode);
  if (hit != std::end(kFixedModes)) return static_cast<int>(hit - std::begin(kFixedModes)) + 5;
  return *mode == m_options.userMode ? kUserRow : kOtherRow;
}

// A record without QSO_DATE, or whose date does not start with YYYYMM and a month 01..12, adds
// nothing here: reading on regardless would take another field's text for the date.
void StatisticsTables::countDate(const adif::Record& record) {
  const auto prefix = adif::presentFieldPrefix(record, "QSO_DATE", 6);
  if (!prefix) return;
  const std::string_view date = *prefix;
  // The size check catches values shorter than six characters, so the substr calls below stay
  // within the text.
  if (date.size() != 6 || !base::allDigits(date)) return;
  // "202403" gives "03" and so month 3, which is also its row in the table.
  const auto month = static_cast<int>(base::parseDecimal(date.substr(4)).value_or(0));
  if (month < 1 || month > 12) return;
  bump(m_monthCounts[at(month)], m_stale.month, at(month));

  // Reached only with a valid month, so the month table and the year table count the same records.
  countYear(date.substr(0, 4), 1);
}

// m_years is sorted; m_yearCountIndex runs parallel to it and holds each year's place in
// m_yearCounts, which keeps the order of first appearance. A new year thus shifts names and
// indexes but no counts. 2024 followed by 2023 gives years {2023, 2024}, indexes {1, 0} and counts
// for {2024, 2023}.
void StatisticsTables::countYear(std::string_view year, std::int64_t count) {
  // Logs mostly run in date order: the last record's year is tried first.
  if (m_lastYear < m_years.size() && m_years[m_lastYear] == year) {
    m_yearCounts[m_yearCountIndex[m_lastYear]].second += count;
    return;
  }
  // Comparing as text gives the order of the numbers because the years have four digits each.
  const auto place = std::lower_bound(m_years.begin(), m_years.end(), year);
  const auto position = static_cast<std::size_t>(place - m_years.begin());
  // Right for a new year as well, since it is inserted at this very position.
  m_lastYear = position;
  if (place != m_years.end() && *place == year) {
    m_yearCounts[m_yearCountIndex[position]].second += count;
    return;
  }
  m_years.insert(place, std::string(year));
  // The new index is the size before the append below, so the append has to come after this line.
  m_yearCountIndex.insert(m_yearCountIndex.begin() + static_cast<std::ptrdiff_t>(position),
                          m_yearCounts.size());
  m_yearCounts.emplace_back(std::string(year), count);
}

// Rows are added by number, and what the user, digital and "Other" rows mean depends on the
// options. Both tables must therefore have been counted with options that count alike.
void StatisticsTables::addCounts(const StatisticsTables& other) {
  const auto addRows = [](std::vector<std::int64_t>& counts, std::uint32_t& staleRows,
                          const std::vector<std::int64_t>& more) {
    // Total rows are added along with the others, but finishStatistics computes them anew from the
    // rows above.
    for (std::size_t row = 1; row < counts.size() && row < more.size(); ++row)
      addCount(counts[row], staleRows, row, more[row]);
  };
  addRows(m_bandCounts, m_stale.band, other.m_bandCounts);
  addRows(m_modeCounts, m_stale.mode, other.m_modeCounts);
  addRows(m_monthCounts, m_stale.month, other.m_monthCounts);
  for (std::size_t i = 0; i < kQslRows; ++i) {
    addCount(m_sent[i], m_stale.sent, i + 1, other.m_sent[i]);
    addCount(m_received[i], m_stale.received, i + 1, other.m_received[i]);
  }
  // Added by name, not by position, because the two parts may have met different years in a
  // different order.
  for (const auto& [year, count] : other.m_yearCounts) countYear(year, count);
  m_awards.addCounts(other.m_awards);
  m_foundCount += other.m_foundCount;
}

// Adds the record to exactly one band row and one mode row, whereas the date and QSL counts depend
// on its fields. No text is made here: cells are written when showRunningCounts or
// finishStatistics runs, which keeps the work per record small.
void StatisticsTables::countFilteredRecord(const adif::Record& record, bool matchSubmode) {
  ++m_foundCount;
  BandFields bandFields(record);
  const int band = bandRow(bandFields, m_options.userBand);
  bump(m_bandCounts[at(band)], m_stale.band, at(band));
  const int mode = modeRow(record, matchSubmode);
  bump(m_modeCounts[at(mode)], m_stale.mode, at(mode));
  countDate(record);
  std::uint8_t confirmedBy = 0;
  for (std::size_t i = 0; i < kQslRows; ++i) {
    if (confirmed(record, kSentFields[i])) bump(m_sent[i], m_stale.sent, i + 1);
    if (confirmed(record, kReceivedFields[i])) {
      bump(m_received[i], m_stale.received, i + 1);
      // Only received confirmations reach the award tables; a card that was merely sent confirms
      // nothing.
      confirmedBy |= kAwardSources[i];
    }
  }
  // awardBand is called only when awards are counted, so a run without them spares that lookup and
  // the FREQ field it may need.
  if (m_options.countAwards) m_awards.count(record, awardBand(bandFields, m_awards), confirmedBy);
}

// Writes the counts only; percentages, totals and the year table wait for finishStatistics. It is
// const although it fills cells and clears marks, so that it can run when the tables are merely
// read.
void StatisticsTables::showRunningCounts() const {
  if ((m_stale.band | m_stale.mode | m_stale.month | m_stale.sent | m_stale.received) == 0) return;
  // `first` is the row that index 0 of the counts belongs to: 0 for tables with a header slot, 1
  // for the QSL arrays, where row 1 is index 0.
  const auto countIn = [](const auto& counts, std::size_t first) {
    return [&counts, first](std::size_t row) { return counts[row - first]; };
  };
  showStaleCounts(m_band, 1, m_stale.band, countIn(m_bandCounts, 0));
  showStaleCounts(m_mode, 1, m_stale.mode, countIn(m_modeCounts, 0));
  showStaleCounts(m_month, 1, m_stale.month, countIn(m_monthCounts, 0));
  // Sent and received share the rows of one grid but not the column, hence a set of marks for
  // each.
  showStaleCounts(m_qsl, 1, m_stale.sent, countIn(m_sent, 1));
  showStaleCounts(m_qsl, 2, m_stale.received, countIn(m_received, 1));
}

// A zero divisor (a run in which nothing passed, or a table zeroed during the run) shows the
// zero percentage instead of leaving the cell stale.
std::string StatisticsTables::percentageCell(std::int64_t count, std::int64_t total) const {
  if (total == 0) return m_zeroPercentage;
  return rightAlign(percentageText(count, total, m_decimalSeparator), kPercentageWidth);
}

void StatisticsTables::buildYearGrid() {
  m_yearGrid.assign(1, threeColumnHeader());
  // Runs parallel to the grid's rows, with a 0 for the header, so that wykres can use one row
  // number for both.
  m_yearRowCounts.assign(1, 0);
  std::int64_t total = 0;
  for (std::size_t k = 0; k < m_years.size(); ++k) {
    const std::int64_t count = m_yearCounts[m_yearCountIndex[k]].second;
    m_yearGrid.push_back({"   " + m_years[k], countText(count), ""});
    m_yearRowCounts.push_back(count);
    total += count;
  }
  // A second pass, because the percentages need the total of all years.
  for (std::size_t row = 1; row < m_yearGrid.size(); ++row) {
    m_yearGrid[row][2] = percentageCell(m_yearRowCounts[row], total);
  }
  m_yearGrid.push_back({" Total:", countText(total), totalPercentageText(m_decimalSeparator)});
  m_yearRowCounts.push_back(total);
}

void StatisticsTables::finishStatistics(std::int64_t foundCount) {
  // Done first so that no stale mark survives: a later showRunningCounts would otherwise replace
  // the aligned cells written below with unpadded numbers.
  showRunningCounts();
  // From here on the caller's number replaces the one counted record by record; the shares of the
  // total, the caption and the pies are based on it.
  m_foundCount = foundCount;

  std::int64_t bandTotal = 0;
  std::int64_t modeTotal = 0;
  for (int row = 1; row <= kOtherRow; ++row) {
    bandTotal += m_bandCounts[at(row)];
    if (m_modeActive[at(row)]) modeTotal += m_modeCounts[at(row)];
  }
  m_bandCounts[kTotalRow] = bandTotal;
  m_modeCounts[kTotalRow] = modeTotal;
  for (int row = 1; row <= kTotalRow; ++row) {
    m_band[at(row)][1] = countText(m_bandCounts[at(row)]);
    if (m_modeActive[at(row)]) m_mode[at(row)][1] = countText(m_modeCounts[at(row)]);
  }
  for (int row = 1; row <= kOtherRow; ++row) {
    m_band[at(row)][2] = percentageCell(m_bandCounts[at(row)], bandTotal);
    if (m_modeActive[at(row)])
      m_mode[at(row)][2] = percentageCell(m_modeCounts[at(row)], modeTotal);
  }

  // Covers months 1 to 12. The end is exclusive, so a total left in row 13 by an earlier call is
  // not added in.
  const std::int64_t monthTotal = std::accumulate(
      m_monthCounts.begin() + 1, m_monthCounts.begin() + kMonthTotalRow, std::int64_t{0});
  m_monthCounts[kMonthTotalRow] = monthTotal;
  for (int row = 1; row <= kMonthTotalRow; ++row)
    m_month[at(row)][1] = countText(m_monthCounts[at(row)]);
  for (int row = 1; row < kMonthTotalRow; ++row) {
    m_month[at(row)][2] = percentageCell(m_monthCounts[at(row)], monthTotal);
  }

  buildYearGrid();

  for (std::size_t i = 0; i < kQslRows; ++i) {
    m_qsl[i + 1][1] = countText(m_sent[i]);
    m_qsl[i + 1][2] = countText(m_received[i]);
  }
  // For paper the smaller count is divided by the larger, so the ratio does not exceed 100
  // percent: 200 sent and 50 received give 25 percent R/S, 50 sent and 200 received give 25
  // percent S/R. This branch needs no check for zero, as a sent count above the received one is at
  // least 1. Two equal counts, zeros included, take the other branch.
  if (m_sent[0] > m_received[0]) {
    m_qsl[0][kRatioColumn] = " % R/S";
    m_charts.captions.ratioRow = "Received/Send";
    m_qsl[1][kRatioColumn] = percentageCell(m_received[0], m_sent[0]);
  } else {
    m_qsl[0][kRatioColumn] = " % S/R";
    m_charts.captions.ratioRow = "Send/Received";
    m_qsl[1][kRatioColumn] =
        m_received[0] == 0 ? std::string(kNoRatioText) : percentageCell(m_sent[0], m_received[0]);
  }
  for (std::size_t i = 0; i < kQslRows; ++i) {
    std::vector<std::string>& cells = m_qsl[i + 1];
    // LoTW and eQSL divide received by sent whichever is larger.
    if (i > 0) {
      cells[kRatioColumn] =
          m_sent[i] == 0 ? std::string(kNoRatioText) : percentageCell(m_received[i], m_sent[i]);
    }
    cells[4] = foundCount == 0 ? std::string(kNoRatioText) : percentageCell(m_sent[i], foundCount);
    cells[5] =
        foundCount == 0 ? std::string(kNoRatioText) : percentageCell(m_received[i], foundCount);
  }

  // The total rows get this fixed text and not the sum of their rows' percentages, which are
  // already rounded.
  const std::string total = totalPercentageText(m_decimalSeparator);
  m_band[kTotalRow][2] = total;
  m_mode[kTotalRow][2] = total;
  m_month[kMonthTotalRow][2] = total;
  wykres();
}

// Sets the gauges and captions from the finished cells and counts. The percentages are read back
// from the cell texts, so a bar agrees with the number beside it. It must run again after each
// change to the cells, because it keeps no link to them.
void StatisticsTables::wykres() {
  const auto tenths = [this](const StatisticsGrid& grid, std::size_t row) {
    return percentageTenths(grid[row][2], m_decimalSeparator);
  };
  // Bars beside rows 1..n of a grid, the maximum taken over the rows that have one.
  const auto setBars = [&](Gauge* bars, std::size_t n, const StatisticsGrid& grid,
                           const std::vector<std::int64_t>& counts, const bool* active,
                           bool hideZero) {
    // The longest bar of a table marks its full length; the others are drawn relative to it, not
    // to 100 percent.
    std::int64_t maximum = 0;
    for (std::size_t row = 1; row <= n; ++row) {
      if (active == nullptr || active[row]) maximum = std::max(maximum, tenths(grid, row));
    }
    for (std::size_t row = 1; row <= n; ++row) {
      Gauge& bar = bars[row - 1];
      // The percentage cell of an inactive row is blank, so it is not read here or for the
      // maximum.
      if (active != nullptr && !active[row]) {
        bar = Gauge{};
        continue;
      }
      bar.maximum = maximum;
      bar.value = raisedBarValue(tenths(grid, row), counts[row], maximum);
      // Band and mode bars disappear at zero, while month and year bars stay visible.
      bar.visible = !hideZero || bar.value != 0;
    }
  };

  setBars(m_charts.monthBars.data(), 12, m_month, m_monthCounts, nullptr, false);
  // The year grid has a header and, once finished, a total row: 5 rows hold 3 years. Before the
  // first finish it is the header alone, where subtracting 2 would wrap around.
  const std::size_t years = m_yearGrid.size() >= 3 ? m_yearGrid.size() - 2 : 0;
  if (years > 0) {
    m_charts.yearBars.resize(years);
    setBars(m_charts.yearBars.data(), years, m_yearGrid, m_yearRowCounts, nullptr, false);
  }

  QslCaptions& captions = m_charts.captions;
  captions.totalFiltered = "Total QSOs filtered: " + std::to_string(m_foundCount);
  const auto any = [](const std::array<std::int64_t, kQslRows>& counts) {
    return std::any_of(counts.begin(), counts.end(), [](std::int64_t count) { return count != 0; });
  };
  captions.ratioRowVisible = any(m_sent) || any(m_received);
  captions.sentTotalVisible = any(m_sent);
  captions.receivedTotalVisible = any(m_received);

  // Pies and captions whose condition fails keep what they had; resetStatistics hides them.
  bool* const columnCaptions[] = {&captions.paperVisible, &captions.lotwVisible,
                                  &captions.eqslVisible};
  for (std::size_t i = 0; i < kQslRows; ++i) {
    if (m_sent[i] != 0 || m_received[i] != 0) {
      *columnCaptions[i] = true;
      // The paper pie shows the ratio cell, as its direction depends on the counts: 25.0 percent
      // is read as 250 tenths and becomes 25 of 100. The other two pies take received out of sent
      // directly.
      m_charts.pies[i] =
          i == 0
              ? Gauge{100, percentageTenths(m_qsl[1][kRatioColumn], m_decimalSeparator) / 10, true}
              : Gauge{m_sent[i], m_received[i], true};
    }
    // Pies 0 to 2 hold the ratios, 3 to 5 sent out of the total, 6 to 8 received out of the total,
    // each in the order paper, LoTW, eQSL.
    if (m_sent[i] != 0) m_charts.pies[3 + i] = Gauge{m_foundCount, m_sent[i], true};
    if (m_received[i] != 0) m_charts.pies[6 + i] = Gauge{m_foundCount, m_received[i], true};
  }

  // Fourteen bars reach from row 1 to "Other" and leave out the total, which would otherwise set
  // the maximum.
  setBars(m_charts.bandBars.data(), 14, m_band, m_bandCounts, nullptr, true);
  setBars(m_charts.modeBars.data(), 14, m_mode, m_modeCounts, m_modeActive.data(), true);
}

// The tables read the user band from their own options, so `options` must be that same object, and
// it must be changed before applyUserBand runs. The band counts start again from zero.
void setUserBand(StatisticsOptions& options, StatisticsTables& tables, std::string band) {
  assert(&options == &tables.options());
  options.userBand = std::move(band);
  tables.applyUserBand();
  // The rows are zero now; without this the bars would still show the old counts.
  tables.wykres();
}

// Same order as in setUserBand, but it is the mode table that is rebuilt and zeroed.
void setUserMode(StatisticsOptions& options, StatisticsTables& tables, std::string mode) {
  assert(&options == &tables.options());
  options.userMode = std::move(mode);
  tables.rebuildModeRows();
  tables.wykres();
}

// Besides zeroing the mode table, this decides which mode rows are active, since digital modes
// move between their own rows and the common one.
void setAllDigitalAsOne(StatisticsOptions& options, StatisticsTables& tables, bool on) {
  assert(&options == &tables.options());
  options.allDigitalAsOne = on;
  tables.rebuildModeRows();
  tables.wykres();
}

// `digital` holds one flag per entry of the mode list, by position. The mode counts are zeroed
// even while the digital modes have separate rows.
void setDigitalModes(StatisticsOptions& options, StatisticsTables& tables,
                     std::vector<bool> digital) {
  assert(&options == &tables.options());
  options.digitalModes = std::move(digital);
  tables.rebuildModeRows();
  tables.wykres();
}

}  // namespace logsieve::stats
