// SPDX-License-Identifier: GPL-3.0-or-later
// The band and the mode selection dialogs: a list in which a click toggles one entry, with
// "Select all", "Reverse" and "Clear all". Changes apply at once; there is no cancel.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace logsieve::ui {

struct SelectionListTexts {
  const char* caption;    // "Band selection"
  const char* listLabel;  // "Bands:"
  const char* listName;   // object name of the list
};

class SelectionListDialog : public QDialog {
  Q_OBJECT
 public:
  // `selection` holds one flag per entry and lives as long as the dialog.
  SelectionListDialog(const SelectionListTexts& texts, const std::vector<std::string>& entries,
                      std::vector<bool>& selection, QWidget* parent = nullptr);

  void selectAll();
  void clearAll();
  void reverse();
  // Shows the selection as the flags hold it (after the settings were loaded).
  void showSelection();
  QListWidget* list() const { return m_list; }

 private:
  void setAll(const std::vector<bool>& flags);
  void takeSelection();

  std::vector<bool>& m_selection;
  QListWidget* m_list;
  bool m_showing = false;
};

}  // namespace logsieve::ui
