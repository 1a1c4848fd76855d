// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bar_column.h"

namespace logsieve::ui {
namespace {

// Blank rows between a bar and the grid lines above and below it.
constexpr int kBarInset = 3;
// Blank pixels at the column's left edge, counted in its fixed width.
constexpr int kGap = 6;

}  // namespace

BarColumn::BarColumn(const StatisticsGridWidget& grid, int barWidth,
                     std::function<QColor(int)> colourOfRow, QString namePrefix, QWidget* parent)
    : QWidget(parent),
      m_grid(grid),
      m_barWidth(barWidth),
      m_colourOfRow(std::move(colourOfRow)),
      m_namePrefix(std::move(namePrefix)) {
  setFixedSize(kGap + m_barWidth, m_grid.height());
}

void BarColumn::showBars(std::span<const stats::Gauge> bars) {
  // As long as the count and the grid's height stay the same, the bars are kept and only take new
  // gauges.
  if (bars.size() != m_bars.size() || height() != m_grid.height())
    setBarCount(static_cast<int>(bars.size()));
  for (std::size_t i = 0; i < bars.size(); ++i) m_bars[i]->showGauge(bars[i]);
}

void BarColumn::setBarCount(int count) {
  while (barCount() > count) {
    // Deleting a child widget also takes it out of its parent; the vector must then drop the dead
    // pointer.
    delete m_bars.back();
    m_bars.pop_back();
  }
  while (barCount() < count) {
    // Grid row 0 has no bar, so with three bars present the next one belongs to row 4.
    const int row = barCount() + 1;
    auto* bar = new GaugeWidget(GaugeWidget::Shape::Bar, m_colourOfRow(row),
                                palette().color(QPalette::Base), this);
    bar->setObjectName(m_namePrefix + QString::number(row));
    // With rows 20 pixels high the bar is 20 - 2 * 3 = 14 high.
    bar->setGeometry(kGap, m_grid.rowTop(row) + kBarInset, m_barWidth,
                     m_grid.rowHeight() - 2 * kBarInset);
    bar->setDescription([this, row] { return describeRow(row); });
    m_bars.push_back(bar);
  }
  setFixedSize(kGap + m_barWidth, m_grid.height());
}

// "20M: 1234 QSOs, 12.3 %", from the cells as they are shown.
QString BarColumn::describeRow(int row) const {
  const QString title = m_grid.cellText(row, 0).trimmed();
  const QString count = m_grid.cellText(row, 1).trimmed();
  const QString share = m_grid.cellText(row, 2).trimmed();
  // One arg() call with all three texts fills them in a single pass, so a "%2" inside a cell's
  // text is not replaced in turn.
  return QStringLiteral("%1: %2 QSOs, %3 %").arg(title, count, share);
}

}  // namespace logsieve::ui
