// SPDX-License-Identifier: GPL-3.0-or-later
// Reads what the statistics window shows (widget texts, gauge values and visibility, never
// pixels) in the shape of logsieve-cli --stats-json, and runs a log into a DesktopState.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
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

// An award page in the shape of "awards" in --stats-json, read from its tables and labels.
inline QJsonObject shownAwardPage(const QWidget& window, const QString& name) {
  const QAbstractItemModel& rows = *window.findChild<QTableView*>(name + "Table")->model();
  const QAbstractItemModel& totals = *window.findChild<QTableView*>(name + "Totals")->model();
  QStringList columns;
  QJsonArray bands;
  for (int column = 0; column < rows.columnCount(); ++column) {
    columns << rows.headerData(column, Qt::Horizontal).toString();
    if (columns.back() != "All") bands.append(columns.back());
  }
  QJsonArray shownRows;
  for (int row = 0; row < rows.rowCount(); ++row) {
    // "291  UNITED STATES OF AMERICA", a zone "  5"
    const QString title = rows.headerData(row, Qt::Vertical).toString().trimmed();
    const QString number = title.section(' ', 0, 0);
    const QString entity = title.section(' ', 1).trimmed();
    QJsonObject marks;
    for (int column = 0; column < rows.columnCount(); ++column) {
      const QString mark = rows.index(row, column).data().toString();
      if (!mark.isEmpty()) marks[columns[column]] = mark;
    }
    shownRows.append(QJsonArray{number.toLongLong(), entity.isEmpty() ? number : entity, marks});
  }
  const auto counts = [&](int row) {
    QJsonObject byColumn;
    for (int column = 0; column < totals.columnCount(); ++column)
      byColumn[columns[column]] = totals.index(row, column).data().toString().toLongLong();
    return byColumn;
  };
  const QString without = window.findChild<QLabel*>(name + "Without")->text();
  return {{"bands", bands},
          {"rows", shownRows},
          {"worked", counts(0)},
          {"confirmed", counts(1)},
          {"without", without.section(' ', -1).toLongLong()}};
}

// Both award pages, each looked at: a page fills its tables when it is shown.
inline QJsonObject shownAwards(ui::StatisticsWindow& window) {
  window.show();
  auto* pages = window.findChild<QTabWidget*>("pages");
  const int before = pages->currentIndex();
  QJsonObject awards;
  const struct {
    const char* tab;
    const char* name;  // of the widgets, and the key in --stats-json
  } awardPages[] = {{"DXCC", "dxcc"}, {"CQ zones", "cqZones"}};
  for (const auto& page : awardPages) {
    for (int tab = 0; tab < pages->count(); ++tab) {
      if (pages->tabText(tab) == page.tab) pages->setCurrentIndex(tab);
    }
    awards[page.name] = shownAwardPage(window, page.name);
  }
  pages->setCurrentIndex(before);
  return awards;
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
