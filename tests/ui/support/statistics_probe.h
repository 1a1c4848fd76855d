// SPDX-License-Identifier: GPL-3.0-or-later
// Reads what the statistics window shows (widget texts, gauge values and visibility, never
// pixels) in the shape of logsieve-cli --stats-json, and runs a log into a DesktopState.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "filter/filter_run.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "ui/gauge_widget.h"
#include "ui/statistics_grid.h"
#include "ui/statistics_window.h"

namespace logsieve::testing {

inline QJsonArray shownGrid(const QWidget& window, const char* name) {
  const auto* grid = window.findChild<ui::StatisticsGridWidget*>(name);
  QJsonArray rows;
  for (int row = 0; row < grid->rowCount(); ++row) {
    QJsonArray cells;
    for (int column = 0; column < grid->columnCount(); ++column) {
      cells.append(grid->cellText(row, column));
    }
    rows.append(cells);
  }
  return rows;
}

inline QJsonArray shownGauge(const ui::GaugeWidget& gauge) {
  return {gauge.maximum(), gauge.value(), !gauge.isHidden()};
}

// Every gauge named prefix1, prefix2, ... up to the first missing one.
inline QJsonArray shownGauges(const QWidget& window, const QString& prefix) {
  QJsonArray gauges;
  for (int k = 1;; ++k) {
    const auto* gauge = window.findChild<ui::GaugeWidget*>(prefix + QString::number(k));
    if (gauge == nullptr) return gauges;
    gauges.append(shownGauge(*gauge));
  }
}

inline QJsonObject shownStatistics(const QWidget& window) {
  const auto label = [&](const char* name) { return window.findChild<QLabel*>(name); };
  const auto shown = [&](const char* name) { return !label(name)->isHidden(); };
  return {
      {"band", shownGrid(window, "bandGrid")},
      {"mode", shownGrid(window, "modeGrid")},
      {"month", shownGrid(window, "monthGrid")},
      {"year", shownGrid(window, "yearGrid")},
      {"qsl", shownGrid(window, "qslGrid")},
      {"bars", QJsonObject{{"band", shownGauges(window, "bandBar")},
                           {"mode", shownGauges(window, "modeBar")},
                           {"month", shownGauges(window, "monthBar")},
                           {"year", shownGauges(window, "yearBar")}}},
      {"pies", shownGauges(window, "pie")},
      {"captions", QJsonObject{{"ratioRow", label("ratioRowCaption")->text()},
                               {"ratioRowVisible", shown("ratioRowCaption")},
                               {"sentTotalVisible", shown("sentTotalCaption")},
                               {"receivedTotalVisible", shown("receivedTotalCaption")},
                               {"paperVisible", shown("paperCaption")},
                               {"lotwVisible", shown("lotwCaption")},
                               {"eqslVisible", shown("eqslCaption")},
                               {"totalFiltered", label("totalFilteredLabel")->text()}}},
  };
}

// A run of the DesktopState's source as "Go!" starts it, then the window shows the tables.
inline filter::RunOutcome runAndShow(ui::DesktopState& state, ui::StatisticsWindow& window,
                                     ScriptedFrontEnd& frontEnd) {
  filter::FilterRun run(state.model.filter(), state.lists, state.model.inventory(),
                        &state.statistics, frontEnd, state.stopRequested);
  const filter::RunOutcome outcome = run.startRun(true);
  window.showTables();
  return outcome;
}

// A statistics window over a DesktopState of its own, with a source in a folder of its own.
struct StatisticsDesk {
  StatisticsDesk() : state(shippedLists(), '.'), window(state, prompter) {}

  // As "Browse" chooses a log: it is analysed first.
  void choose(const std::string& path) {
    state.model.chooseSource(
        path,
        [this](const std::string& source, adif::SourceInventory& inventory, const auto& restore) {
          return adif::analyseSourceFile(source, inventory, frontEnd, state.stopRequested, restore);
        },
        nullptr);
  }
  void run(const std::string& log) {
    choose(dir.write("log.adi", log));
    QCOMPARE(runAndShow(state, window, frontEnd), filter::RunOutcome::Finished);
  }
  template <typename Widget>
  Widget* find(const QString& name) const {
    auto* widget = window.findChild<Widget*>(name);
    if (widget == nullptr) qFatal("no widget %s", qPrintable(name));
    return widget;
  }
  QJsonArray modeRow(int row) const { return shownGrid(window, "modeGrid")[row].toArray(); }
  void click(const QString& button) const {
    QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);
  }

  TempDir dir;
  ui::DesktopState state;
  ScriptedPrompter prompter;
  ui::StatisticsWindow window;
  ScriptedFrontEnd frontEnd;
};

}  // namespace logsieve::testing
