// SPDX-License-Identifier: GPL-3.0-or-later
// The logs opened last, offered again from an arrow at the end of the source box (or Alt+Down
// in it). A log that is gone is left out without a word.
#pragma once

#include <QObject>
#include <string>

#include "settings/settings_model.h"

class QAction;
class QLineEdit;
class QMenu;

namespace logsieve::ui {

class RecentLogsMenu : public QObject {
  Q_OBJECT
 public:
  RecentLogsMenu(settings::SettingsModel& model, QLineEdit& box);

  // While an analysis or a run goes on no log can be picked.
  void setEnabled(bool enabled);

 signals:
  void chosen(const std::string& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void open();
  void pick(const std::string& path);

  settings::SettingsModel& m_model;
  QLineEdit& m_box;
  QAction* m_arrow;
  QMenu* m_menu;
};

}  // namespace logsieve::ui
