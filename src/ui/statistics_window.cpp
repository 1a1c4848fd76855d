// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/statistics_window.h"

namespace logsieve::ui {

StatisticsWindow::StatisticsWindow(Session& session, Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(session), m_prompter(prompter) {
  setWindowTitle("Statistics");
}

void StatisticsWindow::showTables() {}

void StatisticsWindow::showOptions() {}

}  // namespace logsieve::ui
