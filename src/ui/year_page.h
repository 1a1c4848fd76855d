// SPDX-License-Identifier: GPL-3.0-or-later
// The year area of the statistics window: the year grid with one bar per year, scrolling
// vertically when the years do not fit the page.
#pragma once

#include <QScrollArea>
#include <span>

#include "stats/statistics_tables.h"
#include "ui/bar_column.h"
#include "ui/statistics_grid.h"

namespace logsieve::ui {

class YearPage : public QScrollArea {
  Q_OBJECT
 public:
  explicit YearPage(QWidget* parent = nullptr);

  void showYears(const stats::StatisticsGrid& grid, std::span<const stats::Gauge> bars);
  StatisticsGridWidget* grid() const { return m_grid; }
  BarColumn* bars() const { return m_bars; }

  QSize sizeHint() const override;

 private:
  QWidget* m_content;
  StatisticsGridWidget* m_grid;
  BarColumn* m_bars;
};

// The fill of the bar beside year row `row` (from 1); the colours repeat after forty years.
QColor yearColour(int row);

}  // namespace logsieve::ui
