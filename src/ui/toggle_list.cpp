// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/toggle_list.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace logsieve::ui {

ToggleList::ToggleList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::MultiSelection);
  setDragEnabled(false);
}

// The second click of a double click toggles again, as a click of its own would.
void ToggleList::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
}

QItemSelectionModel::SelectionFlags ToggleList::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
  if (event == nullptr || !index.isValid()) return QItemSelectionModel::NoUpdate;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton
                 ? QItemSelectionModel::Toggle
                 : QItemSelectionModel::NoUpdate;
    case QEvent::KeyPress:
      return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Space
                 ? QItemSelectionModel::Toggle
                 : QItemSelectionModel::NoUpdate;
    default:  // a move with the button held would select every entry passed over
      return QItemSelectionModel::NoUpdate;
  }
}

}  // namespace logsieve::ui
