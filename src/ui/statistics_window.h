// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window: five pages of counts with bars and pies, and its options.
#pragma once

#include <QWidget>

#include "ui/prompter.h"
#include "ui/session.h"

namespace logsieve::ui {

class StatisticsWindow : public QWidget {
  Q_OBJECT
 public:
  StatisticsWindow(Session& session, Prompter& prompter, QWidget* parent = nullptr);

  // Shows the tables, bars and pies as they stand (at the run's event throttle and after a run).
  void showTables();
  // Sets the option controls from the session's statistics options, without reacting to them
  // (after the settings file was loaded).
  void showOptions();

 private:
  Session& m_session;
  Prompter& m_prompter;
};

}  // namespace logsieve::ui
