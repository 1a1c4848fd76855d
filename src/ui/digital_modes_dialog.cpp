// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/digital_modes_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "ui/list_text.h"
#include "ui/placement.h"

namespace logsieve::ui {
namespace {

// Keeps a list of modes with multiple selection in step with the digital set in the statistics
// options. A change in the list or by a button ends in rebuild(), which gives the selection to the
// statistics and then tells the listeners. showSelection() goes the other way, from the options to
// the list, with the list's signals blocked so that no counts are lost. Row n of the list stands
// for entry n of the modes and flag n of the set, so the entries must stay in that order.
constexpr int kVisibleModes = 12;

// A click toggles one entry. Qt's multiple selection would also toggle every entry the pointer
// is dragged over; that is left out.
class ToggleList : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    // The base class never sees a move with the left button held, so it cannot extend the
    // selection by dragging.
    if (event->buttons() & Qt::LeftButton) return;
    QListWidget::mouseMoveEvent(event);
  }
};

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
  auto* pushButton = new QPushButton(text, parent);
  pushButton->setObjectName(name);
  // Push buttons in a QDialog are auto-default, and Enter pressed in the list would trigger one of
  // them.
  pushButton->setAutoDefault(false);
  return pushButton;
}

}  // namespace

DigitalModesDialog::DigitalModesDialog(DesktopState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_state(state),
      m_list(new ToggleList(this)) {
  setWindowTitle("Digital Modes Selection");
  setModal(false);

  m_list->setObjectName("modesList");
  m_list->setSelectionMode(QAbstractItemView::MultiSelection);
  m_list->setDragEnabled(false);
  int widest = 0;
  for (const std::string& mode : m_state.lists.modes) {
    const QString text = textFromBytes(mode);
    m_list->addItem(text);
    widest = std::max(widest, m_list->fontMetrics().horizontalAdvance(text));
  }
  const int line = m_list->fontMetrics().height() + 2;
  // With a line of 18 pixels the list is at least 12 * 18 = 216 high; the width leaves room for
  // the longest mode and the scroll bar.
  m_list->setMinimumSize(widest + m_list->verticalScrollBar()->sizeHint().width() + 4 * line,
                         kVisibleModes * line);
  m_list->installEventFilter(this);

  auto* selectAll = button("Select all", "selectAllButton", this);
  auto* reverse = button("Reverse", "reverseButton", this);
  auto* clearAll = button("Clear all", "clearAllButton", this);
  auto* ok = button("OK", "okButton", this);

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel("Modes:", this), 0, 0);
  layout->addWidget(m_list, 1, 0, 5, 1);
  layout->addWidget(selectAll, 1, 1);
  layout->addWidget(reverse, 2, 1);
  layout->addWidget(clearAll, 3, 1);
  // The empty row 4 takes the spare height, which keeps OK at the lower end of the list beside it.
  layout->setRowStretch(4, 1);
  layout->addWidget(ok, 5, 1);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(m_list, &QListWidget::itemSelectionChanged, this, &DigitalModesDialog::rebuild);
  connect(selectAll, &QPushButton::clicked, this,
          [this] { changeAll(QItemSelectionModel::Select); });
  connect(reverse, &QPushButton::clicked, this, [this] { changeAll(QItemSelectionModel::Toggle); });
  connect(clearAll, &QPushButton::clicked, this,
          [this] { changeAll(QItemSelectionModel::Deselect); });
  connect(ok, &QPushButton::clicked, this, &QDialog::hide);

  // The selection signal is connected by now, but showSelection() blocks it, so creating the
  // dialog rebuilds nothing.
  showSelection();
}

void DigitalModesDialog::showSelection() {
  // This silences the list widget only. Its selection model still signals the view, which repaints
  // the entries.
  const QSignalBlocker block(m_list);
  const std::vector<bool>& digital = m_state.model.statisticsOptions().digitalModes;
  QItemSelection selected;
  for (int row = 0; row < m_list->count(); ++row) {
    const auto at = static_cast<std::size_t>(row);
    // A set shorter than the list leaves the remaining entries unselected: with 3 flags for 5
    // modes, rows 3 and 4 stay clear.
    if (at < digital.size() && digital[at]) {
      const QModelIndex index = m_list->model()->index(row, 0);
      selected.select(index, index);
    }
  }
  m_list->selectionModel()->select(selected, QItemSelectionModel::ClearAndSelect);
}

std::vector<bool> DigitalModesDialog::selection() const {
  // The flags start as false and are set by row number, because selected indexes come in no fixed
  // order.
  std::vector<bool> selected(static_cast<std::size_t>(m_list->count()), false);
  for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes()) {
    selected[static_cast<std::size_t>(index.row())] = true;
  }
  return selected;
}

void DigitalModesDialog::showOver(const QWidget* window) {
  // An open dialog is only raised, so it stays where the user has moved it and keeps its scroll
  // position.
  if (!isVisible()) {
    adjustSize();
    centreOn(*this, window->frameGeometry().center());
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (!selected.isEmpty())
      m_list->scrollToItem(selected.front(), QAbstractItemView::PositionAtTop);
  }
  show();
  raise();
  activateWindow();
}

// Changes all the entries in one step with the signals blocked, then rebuilds once. Toggle turns a
// selection of rows 0 and 2 out of four into rows 1 and 3. An empty list has no valid corner
// indexes, so the selection step is skipped.
void DigitalModesDialog::changeAll(QItemSelectionModel::SelectionFlags how) {
  if (m_list->count() > 0) {
    const QSignalBlocker block(m_list);
    const QAbstractItemModel* model = m_list->model();
    const QItemSelection all(model->index(0, 0), model->index(m_list->count() - 1, 0));
    m_list->selectionModel()->select(all, how);
  }
  rebuild();
}

void DigitalModesDialog::rebuild() {
  // The statistics are changed before the signal goes out, so that its receivers find the new
  // rows.
  stats::setDigitalModes(m_state.model.statisticsOptions(), m_state.statistics, selection());
  emit modeRowsRebuilt();
}

// Every change rebuilds at once; leaving the list rebuilds only what a change left behind, so
// a finished run's mode counts survive a mere change of focus.
bool DigitalModesDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_list && event->type() == QEvent::FocusOut &&
      selection() != m_state.model.statisticsOptions().digitalModes) {
    rebuild();
  }
  // The event is passed on in either case, so the list still handles its own loss of focus.
  return QDialog::eventFilter(watched, event);
}

}  // namespace logsieve::ui
