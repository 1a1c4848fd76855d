// SPDX-License-Identifier: GPL-3.0-or-later
// The confirmation page of the statistics window: the total, the QSL grid with its notes, and
// the nine pies with their captions.
#pragma once

#include <QLabel>
#include <QWidget>
#include <array>
#include <span>

#include "stats/statistics_tables.h"
#include "ui/gauge_widget.h"
#include "ui/statistics_grid.h"

namespace logsieve::ui {

class QslPage : public QWidget {
  Q_OBJECT
 public:
  explicit QslPage(QWidget* parent = nullptr);

  void showQsl(const stats::StatisticsGrid& grid, std::span<const stats::Gauge, 9> pies,
               const stats::QslCaptions& captions);

  StatisticsGridWidget* grid() const { return m_grid; }
  // Row by row (ratio, sent/total, received/total), in each row Paper, LOTW, eQSL.
  GaugeWidget* pie(int index) const { return m_pies[static_cast<std::size_t>(index)]; }

 private:
  QWidget* createNotes();
  QWidget* createPies();
  QString describePie(int index) const;

  QLabel* m_total;
  StatisticsGridWidget* m_grid;
  std::array<QLabel*, 3> m_rowCaptions{};     // ratio, sent/total, received/total
  std::array<QLabel*, 3> m_columnCaptions{};  // Paper, LOTW, eQSL
  std::array<GaugeWidget*, 9> m_pies{};
};

// "QSLs Sent", "QSLs Received" and "Total QSOs" beside swatches of their pie colours.
QWidget* createQslLegend(QWidget* parent);

}  // namespace logsieve::ui
