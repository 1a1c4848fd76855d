// SPDX-License-Identifier: GPL-3.0-or-later
// The non-modal dialog in which the user picks the digital modes, the set that "Count all
// digital Modes as one " gathers in one row.
#pragma once

#include <QDialog>
#include <QListWidget>
#include <vector>

#include "ui/desktop_state.h"

namespace logsieve::ui {

class DigitalModesDialog : public QDialog {
  Q_OBJECT
 public:
  explicit DigitalModesDialog(DesktopState& state, QWidget* parent = nullptr);

  // Selects the chosen digital set in the list without rebuilding anything.
  void showSelection();
  // One flag per entry of the mode list: selected or not.
  std::vector<bool> selection() const;
  // Shows the dialog centred over `window`, or raises it when it is open already.
  void showOver(const QWidget* window);

 signals:
  // The digital set was taken from the list and the mode rows laid out anew (and zeroed).
  void modeRowsRebuilt();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void changeAll(QItemSelectionModel::SelectionFlags how);
  void rebuild();

  DesktopState& m_state;
  QListWidget* m_list;
};

}  // namespace logsieve::ui
