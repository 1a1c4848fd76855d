// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>

namespace logsieve::ui {

// A list in which a click toggles the entry under the mouse and nothing else: no selection by
// dragging, no ranges with Shift or Ctrl. Space toggles the current entry.
class ToggleList : public QListWidget {
  Q_OBJECT
 public:
  explicit ToggleList(QWidget* parent = nullptr);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
};

}  // namespace logsieve::ui
