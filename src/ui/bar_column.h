// SPDX-License-Identifier: GPL-3.0-or-later
// The bars beside the rows of a statistics grid, one per row from row 1 on.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <span>
#include <vector>

#include "stats/statistics_tables.h"
#include "ui/gauge_widget.h"
#include "ui/statistics_grid.h"

namespace logsieve::ui {

class BarColumn : public QWidget {
  Q_OBJECT
 public:
  // `colourOfRow` gives the fill of the bar beside grid row 1, 2, ...; `namePrefix` and the row
  // number name each bar ("bandBar1").
  BarColumn(const StatisticsGridWidget& grid, int barWidth, std::function<QColor(int)> colourOfRow,
            QString namePrefix, QWidget* parent = nullptr);

  // Bar k takes bars[k - 1] beside grid row k; the column grows or shrinks to bars.size().
  void showBars(std::span<const stats::Gauge> bars);
  int barCount() const { return static_cast<int>(m_bars.size()); }
  GaugeWidget* bar(int row) const { return m_bars[static_cast<std::size_t>(row - 1)]; }

 private:
  void setBarCount(int count);
  QString describeRow(int row) const;

  const StatisticsGridWidget& m_grid;
  int m_barWidth;
  std::function<QColor(int)> m_colourOfRow;
  QString m_namePrefix;
  std::vector<GaugeWidget*> m_bars;
};

}  // namespace logsieve::ui
