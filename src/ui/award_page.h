// SPDX-License-Identifier: GPL-3.0-or-later
// An award page of the statistics window: the DXCC entities (or CQ zones) worked down the side,
// a column per band worked and "All", each cell "C" or "W" in a colour of its own, the Worked and
// Confirmed rows below, and the boxes that choose the confirming sources and the rows shown.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <array>

#include "stats/award_tables.h"
#include "stats/award_view.h"
#include "stats/statistics_options.h"
#include "ui/prompter.h"

namespace logsieve::ui {

class AwardModel;

class AwardPageWidget : public QWidget {
  Q_OBJECT
 public:
  // The page shows `tables` as `options` say; its boxes change `options`. Its widgets are named
  // after `name`: NAMETable, NAMETotals, NAMEPaperBox, ...
  AwardPageWidget(stats::AwardPage page, const QString& name, const stats::AwardTables& tables,
                  stats::StatisticsOptions& options, Prompter& prompter, QWidget* parent = nullptr);
  ~AwardPageWidget() override;

  // Shows the tables as they stand: at once when the page can be seen, else when it is shown
  // next, so that a run pays nothing for a page nobody looks at.
  void showAwards();
  // The boxes as the options stand, without their reactions.
  void showOptionControls();

  // "Save as CSV...", for the window's row of buttons.
  QPushButton* csvButton() const { return m_csvButton; }
  // Writes the view as shown to `path`; false, after an error box, when it cannot be written.
  bool saveCsv(const QString& path);

 signals:
  // A box changed the options, which both award pages show.
  void optionsChanged();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* createBoxes(const QString& name);
  void createTables(const QString& name);
  void pickOption(bool stats::StatisticsOptions::*option, bool on);
  void askCsvPath();
  stats::AwardView shownView() const;
  void refresh();
  // The header column as wide as the widest row title, in both tables alike.
  void fitTitles();

  stats::AwardPage m_page;
  const stats::AwardTables& m_tables;
  stats::StatisticsOptions& m_options;
  Prompter& m_prompter;
  bool m_stale = true;

  AwardModel* m_rowsModel;
  AwardModel* m_totalsModel;
  QTableView* m_rows = nullptr;
  QTableView* m_totals = nullptr;
  QLabel* m_without = nullptr;
  QPushButton* m_csvButton = nullptr;
  // Paper, LoTW, eQSL, Needed only.
  std::array<QCheckBox*, 4> m_boxes{};
};

}  // namespace logsieve::ui
