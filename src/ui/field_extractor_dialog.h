// SPDX-License-Identifier: GPL-3.0-or-later
// The field extractor: which fields the filtered output keeps, and in which order. The right
// list is the settings' extractFields; the left list holds the other field names of the analysed
// source, always sorted ignoring case. Every move takes effect at once.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "filter/filter_settings.h"

class QLabel;
class QListWidget;

namespace logsieve::ui {

class FieldExtractorDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FieldExtractorDialog(filter::FilterSettings& settings, QWidget* parent = nullptr);

  // After an analysis that found the header: the left list receives `fieldNames` less the names
  // already in extractFields (restored from the settings file just before).
  void fill(const std::vector<std::string>& fieldNames);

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
  void addToLeft(const std::string& name);
  void showLists(int leftRow, int rightRow);
  void showName(QListWidget* list);

  filter::FilterSettings& m_settings;
  std::vector<std::string> m_leftNames;
  QListWidget* m_left;
  QListWidget* m_right;
  QLabel* m_name;
  bool m_showing = false;
};

}  // namespace logsieve::ui
