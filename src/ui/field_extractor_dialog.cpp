// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/field_extractor_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "lists/reference_lists.h"
#include "ui/display_text.h"

namespace logsieve::ui {
namespace {

// Splits the field names between a left list of those dropped and a right list of those kept,
// whose order the user can change. The model holds the result: an arrow copies the kept names,
// edits the copy by row number and passes it to keep(), which stores it and fills both lists
// again. Changes made elsewhere arrive through the model's listener, which also refills them. Row
// numbers index m_leftNames and the kept names directly, so the lists must be refilled after each
// change.
constexpr const char* kMinimumFields[] = {"CALL", "QSO_DATE", "TIME_ON", "BAND", "MODE"};

QToolButton* arrowButton(Qt::ArrowType arrow, const char* name, const QString& tip,
                         QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setObjectName(name);
  button->setToolTip(tip);
  // The button shows an arrow and no text, so a screen reader needs the tip as its name.
  button->setAccessibleName(tip);
  // A tool button takes the focus by Tab alone unless told otherwise; this adds the click.
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

// Row -1 leaves the list with neither a current nor a selected entry. Any other row becomes both,
// which the arrows require before they act.
void showNames(QListWidget* list, const std::vector<std::string>& names, int row) {
  list->clear();
  for (const std::string& name : names) list->addItem(displayText(name));
  list->setCurrentRow(row,
                      row < 0 ? QItemSelectionModel::Clear : QItemSelectionModel::ClearAndSelect);
}

// The entry at `row` after the one there was removed: the next, or the new last one.
int rowAfterRemoval(int row, std::size_t size) {
  // Removing row 3 of four leaves size 3 and gives row 2; removing row 1 gives 1 again, where the
  // next entry now stands. With nothing left there is no row to mark.
  if (size == 0) return -1;
  return std::min(row, static_cast<int>(size) - 1);
}

}  // namespace

FieldExtractorDialog::FieldExtractorDialog(settings::SettingsModel& model, QWidget* parent)
    : QDialog(parent),
      m_model(model),
      m_left(new QListWidget(this)),
      m_right(new QListWidget(this)),
      m_name(new QLabel(this)) {
  setWindowTitle("Fields selection");
  m_left->setObjectName("ListBox1");
  m_right->setObjectName("ListBox2");
  m_name->setObjectName("Label3");
  QPalette blue = m_name->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  m_name->setPalette(blue);
  for (QListWidget* list : {m_left, m_right})
    list->setSelectionMode(QAbstractItemView::SingleSelection);

  auto* leftLabel = new QLabel("Fields to be deleted", this);
  leftLabel->setBuddy(m_left);
  auto* rightLabel = new QLabel("Fields to be extracted", this);
  rightLabel->setBuddy(m_right);
  QToolButton* right = arrowButton(Qt::RightArrow, "RightArrow", "Extract the field", this);
  QToolButton* left = arrowButton(Qt::LeftArrow, "LeftArrow", "Delete the field", this);
  QToolButton* up = arrowButton(Qt::UpArrow, "UpArrow", "Move the field up", this);
  QToolButton* down = arrowButton(Qt::DownArrow, "DownArrow", "Move the field down", this);
  auto* minimum = new QPushButton("Minimum fields", this);
  auto* ok = new QPushButton("OK", this);
  connect(right, &QToolButton::clicked, this, &FieldExtractorDialog::moveRight);
  connect(left, &QToolButton::clicked, this, &FieldExtractorDialog::moveLeft);
  connect(up, &QToolButton::clicked, this, &FieldExtractorDialog::moveUp);
  connect(down, &QToolButton::clicked, this, &FieldExtractorDialog::moveDown);
  connect(minimum, &QPushButton::clicked, this, &FieldExtractorDialog::minimumFields);
  connect(ok, &QPushButton::clicked, this, [this] {
    // close() hides the dialog without deleting it, so the name would still be there when it is
    // shown again.
    m_name->clear();
    close();
  });
  connect(m_left, &QListWidget::currentRowChanged, this, [this] { showName(m_left); });
  connect(m_right, &QListWidget::currentRowChanged, this, [this] { showName(m_right); });
  // A press on the entry that is already current changes no row, so currentRowChanged alone would
  // miss it.
  connect(m_left, &QListWidget::itemPressed, this, [this] { showName(m_left); });
  connect(m_right, &QListWidget::itemPressed, this, [this] { showName(m_right); });

  auto* arrows = new QVBoxLayout;
  arrows->addStretch(1);
  arrows->addWidget(right);
  arrows->addWidget(left);
  arrows->addStretch(2);
  arrows->addWidget(up);
  arrows->addWidget(down);
  arrows->addStretch(1);
  auto* layout = new QGridLayout(this);
  layout->addWidget(leftLabel, 0, 0);
  layout->addWidget(rightLabel, 0, 2, 1, 2);
  layout->addWidget(m_left, 1, 0);
  layout->addLayout(arrows, 1, 1);
  layout->addWidget(m_right, 1, 2, 1, 2);
  layout->addWidget(m_name, 2, 0);
  layout->addWidget(minimum, 2, 2);
  layout->addWidget(ok, 2, 3, Qt::AlignRight);
  m_left->setMinimumHeight(m_left->fontMetrics().height() * 20);
  // The size is fixed last, because the hint depends on the layout and on the list height set
  // above.
  setFixedSize(sizeHint());
  // A new source was analysed, the fields kept restored, or the settings loaded.
  m_model.listen([this](const settings::Change& change) {
    // The names may have changed altogether, so old row numbers mean nothing and no entry is
    // marked.
    if (change.topic == settings::Topic::FieldBoxes ||
        change.topic == settings::Topic::ExtractFields ||
        change.topic == settings::Topic::Everything)
      showLists(-1, -1);
  });
}

// The model is set first, as showLists() reads the names back from it. Showing the lists comes
// last, so the rows given here stand even if the listener has filled them without marks.
void FieldExtractorDialog::keep(std::vector<std::string> fields, int leftRow, int rightRow) {
  m_model.setExtractFields(std::move(fields));
  showLists(leftRow, rightRow);
}

void FieldExtractorDialog::moveRight() {
  const int row = m_left->currentRow();
  if (row < 0 || !m_left->item(row)->isSelected()) return;
  std::vector<std::string> fields = kept();
  fields.push_back(m_leftNames[static_cast<std::size_t>(row)]);
  // The field goes to the end of the right list, so the rows there do not shift and a selected one
  // can stay selected.
  const int rightRow = m_right->selectedItems().isEmpty() ? -1 : m_right->currentRow();
  // m_leftNames still contains the moved field at this point, hence the size less one.
  keep(std::move(fields), rowAfterRemoval(row, m_leftNames.size() - 1), rightRow);
  // showLists() blocks the signals that would run showName(), so the label is set here.
  // m_leftNames has been refilled by now, and if it is not empty a row was marked and
  // currentItem() exists.
  if (!m_leftNames.empty()) m_name->setText(m_left->currentItem()->text());
}

void FieldExtractorDialog::moveLeft() {
  const int row = m_right->currentRow();
  if (row < 0 || !m_right->item(row)->isSelected()) return;
  std::vector<std::string> fields = kept();
  fields.erase(fields.begin() + row);
  const int leftRow = m_left->selectedItems().isEmpty() ? -1 : m_left->currentRow();
  // Worked out before the call to keep(): its arguments are evaluated in no fixed order, and
  // fields may already have been moved from when its size is read.
  const int rightRow = rowAfterRemoval(row, fields.size());
  keep(std::move(fields), leftRow, rightRow);
  if (!kept().empty()) m_name->setText(m_right->currentItem()->text());
}

void FieldExtractorDialog::moveUp() {
  const int row = m_right->currentRow();
  // This covers both no current row, -1, and the top row, which has nothing above it.
  if (row <= 0 || !m_right->item(row)->isSelected()) return;
  std::vector<std::string> fields = kept();
  std::swap(fields[static_cast<std::size_t>(row)], fields[static_cast<std::size_t>(row - 1)]);
  // The mark follows the field: moving row 2 of A, B, C gives A, C, B with row 1 selected, so a
  // further click moves C on.
  keep(std::move(fields), -1, row - 1);
}

void FieldExtractorDialog::moveDown() {
  const int row = m_right->currentRow();
  std::vector<std::string> fields = kept();
  // The last row cannot go down: with three fields, row 2 gives 3 >= 3 and nothing changes.
  if (row < 0 || row + 1 >= static_cast<int>(fields.size()) || !m_right->item(row)->isSelected())
    return;
  std::swap(fields[static_cast<std::size_t>(row)], fields[static_cast<std::size_t>(row + 1)]);
  keep(std::move(fields), -1, row + 1);
}

void FieldExtractorDialog::minimumFields() {
  // Emptying the kept fields first puts them back among the names offered, so a minimum field that
  // was already kept is found too.
  m_model.setExtractFields({});
  const std::vector<std::string> offered = m_model.namesNotKept();
  std::vector<std::string> fields;
  for (const char* name : kMinimumFields) {
    const int index = lists::indexOfName(offered, name);
    // Fields the source does not offer are left out, and the order is that of the table: without
    // BAND the result is CALL, QSO_DATE, TIME_ON, MODE.
    if (index >= 0) fields.push_back(offered[static_cast<std::size_t>(index)]);
  }
  keep(std::move(fields), -1, -1);
}

void FieldExtractorDialog::showLists(int leftRow, int rightRow) {
  // The names are kept as bytes beside the list, since the text displayed cannot always be turned
  // back into them.
  m_leftNames = m_model.namesNotKept();
  // Filling a list changes its current row, and showName() would then clear the selection of the
  // other list.
  const QSignalBlocker blockLeft(m_left);
  const QSignalBlocker blockRight(m_right);
  showNames(m_left, m_leftNames, leftRow);
  showNames(m_right, kept(), rightRow);
}

// A click or a keyboard move in one list: its name is shown, the other list loses its selection.
// A list that takes the focus marks an entry as current without selecting it: that shows nothing.
void FieldExtractorDialog::showName(QListWidget* list) {
  QListWidgetItem* item = list->currentItem();
  if (item == nullptr || !item->isSelected()) return;
  m_name->setText(item->text());
  QListWidget* other = list == m_left ? m_right : m_left;
  const QSignalBlocker block(other);
  other->clearSelection();
  // With no current row in the other list, the arrows that act on it do nothing.
  other->setCurrentRow(-1, QItemSelectionModel::Clear);
}

}  // namespace logsieve::ui
