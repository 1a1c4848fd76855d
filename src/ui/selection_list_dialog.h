// SPDX-License-Identifier: GPL-3.0-or-later
// The band and the mode selection dialogs: a list in which a click toggles one entry, with
// "Select all", "Reverse" and "Clear all". Changes apply at once; there is no cancel.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "settings/settings_model.h"

class QGridLayout;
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
  // The selection of `criterion` (Band or Mode) over `entries`, kept by the model.
  SelectionListDialog(const SelectionListTexts& texts, const std::vector<std::string>& entries,
                      settings::SettingsModel& model, filter::Criterion criterion,
                      QWidget* parent = nullptr);

  QListWidget* list() const { return m_list; }
  // The mode dialog's own controls: buttons that add the CW, phone or digital modes to the
  // selection, and "Match SUBMODE".
  void addModeControls();

 private:
  // Shows the selection as the model holds it, without reacting.
  void showSelection();
  void takeSelection();
  const std::vector<bool>& selection() const;

  settings::SettingsModel& m_model;
  filter::Criterion m_criterion;
  QListWidget* m_list;
  QGridLayout* m_layout;
};

}  // namespace logsieve::ui
