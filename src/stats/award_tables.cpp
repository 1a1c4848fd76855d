// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/award_tables.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "adif/field_readers.h"
#include "base/numbers.h"
#include "base/text.h"

namespace logsieve::stats {
namespace {

// The number a run of digits stands for; none for any other text, or for a number too large to
// hold.
std::optional<std::uint64_t> wholeNumber(std::string_view text) {
  return base::parseDecimal(text, std::numeric_limits<std::uint64_t>::max() - 1);
}

// The entities of the country list in number order: the entries numbered from 1 up, the first
// entry of each number, each named by the text after its number (column 7 on in the shipped
// list, where every number is padded to six characters).
std::vector<AwardTables::Row> entityRows(const std::vector<std::string>& countries) {
  std::vector<AwardTables::Row> rows;
  for (const std::string& entry : countries) {
    const std::string_view number = lists::countryNumber(entry);
    const auto value = wholeNumber(number);
    if (!value || *value == 0) continue;
    rows.push_back(
        {*value, std::string(base::trim(std::string_view(entry).substr(number.size())))});
  }
  const auto byNumber = [](const auto& a, const auto& b) { return a.number < b.number; };
  const auto sameNumber = [](const auto& a, const auto& b) { return a.number == b.number; };
  std::stable_sort(rows.begin(), rows.end(), byNumber);
  rows.erase(std::unique(rows.begin(), rows.end(), sameNumber), rows.end());
  return rows;
}

// CQZ 1 to 40, digits only ("05" is zone 5; "5A", "0" and "41" are no zone).
int zoneRow(const adif::Record& record) {
  const auto cqz = adif::fieldValue(record, "CQZ");
  const auto zone = cqz ? wholeNumber(*cqz) : std::nullopt;
  if (!zone || *zone < 1 || *zone > kCqZoneCount) return -1;
  return static_cast<int>(*zone) - 1;
}

}  // namespace

AwardTables::AwardTables(const lists::ReferenceLists& lists)
    : m_lists(lists), m_bandIndex(lists.bands) {
  m_dxcc.rows = entityRows(lists.countriesByNumber);
  std::vector<std::string> names;
  names.reserve(m_dxcc.rows.size());
  for (const Row& row : m_dxcc.rows) names.push_back(row.name);
  m_entityByName = lists::ListIndex(names);
  for (int zone = 1; zone <= kCqZoneCount; ++zone) {
    m_zones.rows.push_back({static_cast<std::uint64_t>(zone), std::to_string(zone)});
  }
  reset();
}

void AwardTables::reset() {
  for (Grid* grid : {&m_dxcc, &m_zones}) {
    grid->cells.assign(grid->rows.size() * columns(), 0);
    grid->without = 0;
  }
}

// Logs stay on one band for a while: the name looked up last is tried first.
int AwardTables::bandPosition(std::string_view band) {
  if (band != m_lastBand) {
    m_lastBand.assign(band);
    m_lastBandPosition = m_bandIndex.find(band);
  }
  return m_lastBandPosition;
}

void AwardTables::mark(Grid& grid, int row, int band, std::uint8_t sources) {
  if (row < 0) {
    ++grid.without;
    return;
  }
  const auto bits = static_cast<std::uint8_t>(kAwardWorked | sources);
  std::uint8_t* const rowCells = grid.cells.data() + static_cast<std::size_t>(row) * columns();
  if (band >= 0) rowCells[band] |= bits;
  rowCells[columns() - 1] |= bits;
}

// DXCC when it is an entity of the list; else COUNTRY by name, unless DXCC says 0: the log then
// states that the station is in no entity.
int AwardTables::entityRow(const adif::Record& record) const {
  if (const auto dxcc = adif::fieldValue(record, "DXCC")) {
    if (const auto number = wholeNumber(*dxcc)) {
      if (*number == 0) return -1;
      const auto& rows = m_dxcc.rows;
      const auto hit = std::lower_bound(
          rows.begin(), rows.end(), *number,
          [](const Row& row, std::uint64_t wanted) { return row.number < wanted; });
      if (hit != rows.end() && hit->number == *number) return static_cast<int>(hit - rows.begin());
    }
  }
  const auto country = adif::fieldValue(record, "COUNTRY");
  return country ? m_entityByName.find(*country) : -1;
}

void AwardTables::count(const adif::Record& record, int band, std::uint8_t sources) {
  mark(m_dxcc, entityRow(record), band, sources);
  mark(m_zones, zoneRow(record), band, sources);
}

void AwardTables::addCounts(const AwardTables& other) {
  for (const AwardPage page : {AwardPage::Dxcc, AwardPage::CqZones}) {
    Grid& mine = page == AwardPage::Dxcc ? m_dxcc : m_zones;
    const Grid& theirs = other.grid(page);
    const std::size_t size = std::min(mine.cells.size(), theirs.cells.size());
    for (std::size_t i = 0; i < size; ++i) mine.cells[i] |= theirs.cells[i];
    mine.without += theirs.without;
  }
}

}  // namespace logsieve::stats
