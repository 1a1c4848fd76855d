// SPDX-License-Identifier: GPL-3.0-or-later
// The field extractor: which fields the filtered output keeps, and in which order. The right
// list is the settings' extractFields; the left list holds the other field names of the analysed
// source, always sorted ignoring case. Every move takes effect at once.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "settings/settings_model.h"

class QLabel;
class QListWidget;

namespace logsieve::ui {

class FieldExtractorDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FieldExtractorDialog(settings::SettingsModel& model, QWidget* parent = nullptr);

  void moveRight();
  void moveLeft();
  void moveUp();
  void moveDown();
  void minimumFields();

  QListWidget* leftList() const { return m_left; }
  QListWidget* rightList() const { return m_right; }
  QLabel* nameDisplay() const { return m_name; }
  const std::vector<std::string>& leftNames() const { return m_leftNames; }

 private:
  // The model keeps `fields`; the lists show it with the rows chosen.
  void keep(std::vector<std::string> fields, int leftRow, int rightRow);
  void showLists(int leftRow, int rightRow);
  void showName(QListWidget* list);
  const std::vector<std::string>& kept() const { return m_model.filter().extractFields; }

  settings::SettingsModel& m_model;
  std::vector<std::string> m_leftNames;
  QListWidget* m_left;
  QListWidget* m_right;
  QLabel* m_name;
};

}  // namespace logsieve::ui
