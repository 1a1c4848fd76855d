// SPDX-License-Identifier: GPL-3.0-or-later
// A grid of the statistics window: fixed-pitch text, a fixed-looking title column and header
// row, no scroll bars, no selection, no editing, sized to its rows.
#pragma once

#include <QTableWidget>
#include <string>
#include <vector>

#include "stats/statistics_tables.h"

namespace logsieve::ui {

class StatisticsGridWidget : public QTableWidget {
  Q_OBJECT
 public:
  // `columnCharacters`: the width of each column in characters of the fixed-pitch font; `rows`:
  // the rows until a grid is shown, the header row included.
  StatisticsGridWidget(const std::vector<int>& columnCharacters, int rows,
                       QWidget* parent = nullptr);

  // Shows the cells of `grid` (row 0 the header row), taking its number of rows. Only cells
  // whose text changed are touched, so showing the same tables again costs a few comparisons.
  void showGrid(const stats::StatisticsGrid& grid);
  QString cellText(int row, int column) const;

  // The top edge of `row` in this widget and the height of every row, to place things beside.
  int rowTop(int row) const;
  int rowHeight() const { return m_rowHeight; }

 private:
  void setRows(int rows);

  int m_rowHeight;
  std::vector<std::vector<std::string>> m_shown;
};

}  // namespace logsieve::ui
