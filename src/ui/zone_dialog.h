// SPDX-License-Identifier: GPL-3.0-or-later
// The zone selection dialog: 40 CQ and 90 ITU zone boxes ("checkbox1" ... "checkbox130") and the
// choice of the group the run tests. A zone box that really changes chooses its own group.
#pragma once

#include <QDialog>
#include <array>

#include "settings/settings_model.h"

class QCheckBox;
class QRadioButton;

namespace logsieve::ui {

class ZoneDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ZoneDialog(settings::SettingsModel& model, QWidget* parent = nullptr);

 private:
  QWidget* zoneGroup(settings::ZoneGroup group);
  // Shows the flags and the group choice as the model holds them, without reacting.
  void showSelection();

  settings::SettingsModel& m_model;
  std::array<QCheckBox*, 130> m_zones{};  // CQ zones 1..40 at 0..39, ITU zones 1..90 after them
  QRadioButton* m_cqChoice;
  QRadioButton* m_ituChoice;
};

}  // namespace logsieve::ui
