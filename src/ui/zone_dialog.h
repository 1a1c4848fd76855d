// SPDX-License-Identifier: GPL-3.0-or-later
// The zone selection dialog: 40 CQ and 90 ITU zone boxes ("checkbox1" ... "checkbox130") and the
// choice of the group the run tests. A zone box that really changes chooses its own group.
#pragma once

#include <QDialog>
#include <array>

#include "filter/filter_settings.h"

class QCheckBox;
class QRadioButton;

namespace logsieve::ui {

class ZoneDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ZoneDialog(filter::FilterSettings& settings, QWidget* parent = nullptr);

  enum class Group { Cq, Itu };
  // Sets every flag of the group one by one by zone number, each as a click would.
  void setAll(Group group, bool value);
  // Shows the flags and the group choice as the settings hold them, without reacting.
  void showSelection();

 private:
  QWidget* zoneGroup(Group group);
  void zoneToggled(int position, bool checked);
  void showGroupChoice();

  filter::FilterSettings& m_settings;
  std::array<QCheckBox*, 130> m_zones{};  // positions 1..130 at 0..129
  QRadioButton* m_cqChoice;
  QRadioButton* m_ituChoice;
};

}  // namespace logsieve::ui
