// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/award_view.h"

namespace logsieve::stats {
namespace {

// Turns the award tables' slot bytes into a page ready to show, and that page into CSV text.
// awardView picks the columns, gives each slot a mark from the chosen confirmation sources, and
// gathers the rows and the totals per column. awardCsv works from the finished view alone, so the
// file holds the same columns and rows as the view it is given. Nothing is kept between calls: a
// change of options needs a new view but no new count, since the slots keep every source.
std::uint8_t confirmingBits(const AwardViewOptions& options) {
  return static_cast<std::uint8_t>((options.paper ? kAwardPaper : 0) |
                                   (options.lotw ? kAwardLotw : 0) |
                                   (options.eqsl ? kAwardEqsl : 0));
}

// The confirmation bits are tested first because a confirmed slot carries the worked bit too. Slot
// 5 (worked 1 + LoTW 4) is Confirmed when the LoTW source is chosen and Worked when only paper (2)
// is. With no source chosen `confirming` is 0 and nothing is Confirmed.
AwardMark markOf(std::uint8_t slot, std::uint8_t confirming) {
  if ((slot & confirming) != 0) return AwardMark::Confirmed;
  if ((slot & kAwardWorked) != 0) return AwardMark::Worked;
  return AwardMark::None;
}

// The band columns that hold a worked slot on the page, then "All".
std::vector<std::size_t> shownColumns(const AwardTables& tables, AwardPage page) {
  const std::size_t all = tables.columns() - 1;
  std::vector<std::size_t> shown;
  for (std::size_t column = 0; column < all; ++column) {
    for (std::size_t row = 0; row < tables.rows(page).size(); ++row) {
      if ((tables.slot(page, row, column) & kAwardWorked) != 0) {
        shown.push_back(column);
        break;
      }
    }
  }
  // "All" is added even when no band was worked, so a view has at least this one column.
  shown.push_back(all);
  return shown;
}

void appendCsvLine(std::string& text, const std::vector<std::string>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) text += ';';
    text += '"';
    for (const char c : cells[i]) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  text += "\r\n";
}

}  // namespace

std::string_view markText(AwardMark mark) {
  switch (mark) {
    case AwardMark::Worked:
      return "W";
    case AwardMark::Confirmed:
      return "C";
    case AwardMark::None:
      break;
  }
  return "";
}

std::string_view awardPageTitle(AwardPage page) {
  return page == AwardPage::Dxcc ? "DXCC" : "CQ zones";
}

AwardView awardView(const AwardTables& tables, AwardPage page, const AwardViewOptions& options) {
  const std::uint8_t confirming = confirmingBits(options);
  const std::vector<std::size_t> shown = shownColumns(tables, page);
  const std::size_t all = tables.columns() - 1;

  AwardView view;
  // The position of "All" is one past the end of bands(), so it must be told apart before the list
  // is indexed.
  for (const std::size_t column : shown)
    view.columns.push_back(column == all ? "All" : tables.bands()[column]);
  view.worked.assign(shown.size(), 0);
  view.confirmed.assign(shown.size(), 0);
  view.without = tables.without(page);

  const auto& rows = tables.rows(page);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    // Counting sets the worked bit in "All" whatever the band, so this one slot tells whether the
    // row was worked at all, also by records without a known band.
    if ((tables.slot(page, row, all) & kAwardWorked) == 0) continue;
    AwardViewRow line{rows[row].number, rows[row].name, {}};
    bool needed = false;
    // `shown`, the row's marks and both total vectors share the index i.
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const AwardMark mark = markOf(tables.slot(page, row, shown[i]), confirming);
      line.marks.push_back(mark);
      if (mark != AwardMark::None) ++view.worked[i];
      if (mark == AwardMark::Confirmed) ++view.confirmed[i];
      // One "W" is enough: a row confirmed on 20M but only worked on 40M is still needed, though
      // its "All" cell shows "C".
      if (mark == AwardMark::Worked) needed = true;
    }
    // The row is dropped only here, after the loop has added its marks to the totals.
    if (needed || !options.neededOnly) view.rows.push_back(std::move(line));
  }
  return view;
}

std::string awardCsv(const AwardView& view, AwardPage page) {
  const bool dxcc = page == AwardPage::Dxcc;
  std::string text;
  std::vector<std::string> cells = {dxcc ? "DXCC" : "CQ zone", "Name"};
  cells.insert(cells.end(), view.columns.begin(), view.columns.end());
  appendCsvLine(text, cells);
  for (const AwardViewRow& row : view.rows) {
    cells = {std::to_string(row.number), row.name};
    for (const AwardMark mark : row.marks) cells.emplace_back(markText(mark));
    appendCsvLine(text, cells);
  }
  // Two leading cells stand before the counts, as in the row lines, so each count falls under its
  // own column.
  for (const auto& [title, counts] :
       {std::pair{"Worked", &view.worked}, std::pair{"Confirmed", &view.confirmed}}) {
    cells = {"", title};
    for (const std::int64_t count : *counts) cells.push_back(std::to_string(count));
    appendCsvLine(text, cells);
  }
  appendCsvLine(text,
                {"", dxcc ? "Without DXCC" : "Without CQ zone", std::to_string(view.without)});
  return text;
}

}  // namespace logsieve::stats
