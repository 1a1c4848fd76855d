// SPDX-License-Identifier: GPL-3.0-or-later
// The award tables: for every DXCC entity and every CQ zone, on which bands it was worked and
// which confirmation sources confirmed it there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "adif/record.h"
#include "lists/list_index.h"
#include "lists/reference_lists.h"

namespace logsieve::stats {

// What one slot (a row on a band, or on all bands) has seen. Every source is kept, so that any
// choice of sources can be shown later without counting again.
enum AwardSlotBits : std::uint8_t {
  kAwardWorked = 1,
  kAwardPaper = 2,  // QSL_RCVD "Y"
  kAwardLotw = 4,   // LOTW_QSL_RCVD "Y"
  kAwardEqsl = 8,   // EQSL_QSL_RCVD "Y"
};

enum class AwardPage { Dxcc, CqZones };

inline constexpr int kCqZoneCount = 40;

// One grid per page with a row for every entity of the country list (every zone) and a column
// for every band of the band list plus "All", one byte a slot: the memory is fixed by the lists,
// whatever the length of the log.
class AwardTables {
 public:
  struct Row {
    std::uint64_t number = 0;  // DXCC entity or CQ zone
    std::string name;          // from the country list; the zone's number for a zone
  };

  explicit AwardTables(const lists::ReferenceLists& lists);

  void reset();
  // Counts one passing record on `band` (a band-list position, or -1 when it has none, which
  // counts in "All" only) with the confirmation bits of `sources`.
  void count(const adif::Record& record, int band, std::uint8_t sources);
  // Adds the tables of a part of the run counted apart.
  void addCounts(const AwardTables& other);

  // The band-list position of a band name, letter case ignored; -1 when the list lacks it.
  int bandPosition(std::string_view band);

  const std::vector<std::string>& bands() const { return m_lists.bands; }
  // The band columns and then "All".
  std::size_t columns() const { return m_lists.bands.size() + 1; }
  const std::vector<Row>& rows(AwardPage page) const { return grid(page).rows; }
  std::uint8_t slot(AwardPage page, std::size_t row, std::size_t column) const {
    return grid(page).cells[row * columns() + column];
  }
  // The passing records that have no entity (no zone).
  std::int64_t without(AwardPage page) const { return grid(page).without; }

 private:
  struct Grid {
    std::vector<Row> rows;
    std::vector<std::uint8_t> cells;  // row by row, columns() each
    std::int64_t without = 0;
  };

  const Grid& grid(AwardPage page) const { return page == AwardPage::Dxcc ? m_dxcc : m_zones; }
  void mark(Grid& grid, int row, int band, std::uint8_t sources);
  int entityRow(const adif::Record& record) const;

  const lists::ReferenceLists& m_lists;
  lists::ListIndex m_bandIndex;
  std::string m_lastBand;  // the name looked up last, and its position
  int m_lastBandPosition = -1;
  Grid m_dxcc;  // rows in number order
  Grid m_zones;
  lists::ListIndex m_entityByName;  // the row of the first entity of each name
};

}  // namespace logsieve::stats
