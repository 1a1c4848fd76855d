// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/year_page.h"

#include <QHBoxLayout>
#include <QScrollBar>

namespace logsieve::ui {
namespace {

constexpr int kYearColours = 40;
constexpr int kBarWidth = 280;
// Rows the page shows before it scrolls, header and total row included.
constexpr int kVisibleRows = 16;

}  // namespace

QColor yearColour(int row) {
  // Neighbouring years get hues far apart: steps of 137 degrees go round without repeating soon.
  const int k = (row - 1) % kYearColours;
  const int hue = (k * 137) % 360;
  const int saturation = k % 2 == 0 ? 200 : 140;
  const int value = k % 3 == 0 ? 200 : (k % 3 == 1 ? 160 : 230);
  return QColor::fromHsv(hue, saturation, value);
}

YearPage::YearPage(QWidget* parent) : QScrollArea(parent), m_content(new QWidget) {
  m_grid = new StatisticsGridWidget({7, 7, 6}, 1, m_content);
  m_grid->setObjectName("yearGrid");
  m_bars = new BarColumn(*m_grid, kBarWidth, yearColour, "yearBar", m_content);
  auto* layout = new QHBoxLayout(m_content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_grid, 0, Qt::AlignTop);
  layout->addWidget(m_bars, 0, Qt::AlignTop);
  layout->addStretch();
  layout->setSizeConstraint(QLayout::SetFixedSize);

  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidget(m_content);
  // The page shows through, as on the other pages.
  m_content->setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
}

void YearPage::showYears(const stats::StatisticsGrid& grid, std::span<const stats::Gauge> bars) {
  m_grid->showGrid(grid);
  m_bars->showBars(bars);
}

// Wide enough for the grid, the bars and a scroll bar, so nothing is cut when it scrolls.
QSize YearPage::sizeHint() const {
  const int width = m_grid->width() + m_bars->width() + verticalScrollBar()->sizeHint().width();
  return {width, kVisibleRows * m_grid->rowHeight() + 2 * m_grid->frameWidth()};
}

}  // namespace logsieve::ui
