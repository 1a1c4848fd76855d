// SPDX-License-Identifier: GPL-3.0-or-later
// One award page as the statistics window shows it: the rows worked, a mark per band, and the
// totals per band, for a choice of confirmation sources.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "stats/award_tables.h"

namespace logsieve::stats {

// The sources whose confirmations count, and whether only the rows still needed are shown.
struct AwardViewOptions {
  bool paper = true;
  bool lotw = true;
  bool eqsl = true;
  bool neededOnly = false;  // only the rows with a "W" cell
  bool operator==(const AwardViewOptions&) const = default;
};

enum class AwardMark : std::uint8_t { None, Worked, Confirmed };

// "", "W" or "C".
std::string_view markText(AwardMark mark);

struct AwardViewRow {
  std::uint64_t number = 0;
  std::string name;
  std::vector<AwardMark> marks;  // one per column
  bool operator==(const AwardViewRow&) const = default;
};

struct AwardView {
  std::vector<std::string> columns;  // the bands worked on the page in band-list order, "All"
  std::vector<AwardViewRow> rows;    // in number order
  // Per column, the rows marked "W" or "C" and the rows marked "C". Rows that "Needed only"
  // leaves out count as well: the totals are the page's, not the window's.
  std::vector<std::int64_t> worked;
  std::vector<std::int64_t> confirmed;
  std::int64_t without = 0;  // passing records with no entity (no zone)
};

AwardView awardView(const AwardTables& tables, AwardPage page, const AwardViewOptions& options);

// The view as CSV: ';' between cells (names hold commas), every cell in double quotes with a
// quote inside doubled, CR LF after each line. A header line ("DXCC" or "CQ zone", "Name", the
// columns), one line per row, then the lines "Worked" and "Confirmed" with their counts and
// "Without DXCC" (or "Without CQ zone") with its count, each with an empty first cell.
std::string awardCsv(const AwardView& view, AwardPage page);

// "DXCC" or "CQ zones": the page's caption.
std::string_view awardPageTitle(AwardPage page);

}  // namespace logsieve::stats
