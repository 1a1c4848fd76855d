// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/selection_list_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/display_text.h"
#include "ui/toggle_list.h"

namespace logsieve::ui {

SelectionListDialog::SelectionListDialog(const SelectionListTexts& texts,
                                         const std::vector<std::string>& entries,
                                         std::vector<bool>& selection, QWidget* parent)
    : QDialog(parent), m_selection(selection), m_list(new ToggleList(this)) {
  setWindowTitle(texts.caption);
  m_list->setObjectName(texts.listName);
  for (const std::string& entry : entries) m_list->addItem(displayText(entry));
  m_selection.resize(entries.size(), false);

  auto* label = new QLabel(texts.listLabel, this);
  label->setBuddy(m_list);
  auto* selectAllButton = new QPushButton("Select all", this);
  auto* reverseButton = new QPushButton("Reverse", this);
  auto* clearAllButton = new QPushButton("Clear all", this);
  auto* okButton = new QPushButton("OK", this);
  connect(selectAllButton, &QPushButton::clicked, this, &SelectionListDialog::selectAll);
  connect(reverseButton, &QPushButton::clicked, this, &SelectionListDialog::reverse);
  connect(clearAllButton, &QPushButton::clicked, this, &SelectionListDialog::clearAll);
  connect(okButton, &QPushButton::clicked, this, &QDialog::close);
  connect(m_list, &QListWidget::itemSelectionChanged, this, &SelectionListDialog::takeSelection);

  auto* layout = new QGridLayout(this);
  layout->addWidget(label, 0, 0);
  layout->addWidget(m_list, 1, 0, 5, 1);
  layout->addWidget(selectAllButton, 1, 1);
  layout->addWidget(reverseButton, 2, 1);
  layout->addWidget(clearAllButton, 3, 1);
  layout->setRowStretch(4, 1);
  layout->addWidget(okButton, 5, 1, Qt::AlignBottom);
  m_list->setMinimumHeight(m_list->sizeHintForRow(0) * 16);
  showSelection();
}

void SelectionListDialog::selectAll() {
  setAll(std::vector<bool>(m_selection.size(), true));
}

void SelectionListDialog::clearAll() {
  setAll(std::vector<bool>(m_selection.size(), false));
}

void SelectionListDialog::reverse() {
  std::vector<bool> flags = m_selection;
  flags.flip();
  setAll(flags);
}

void SelectionListDialog::setAll(const std::vector<bool>& flags) {
  m_selection = flags;
  showSelection();
}

void SelectionListDialog::showSelection() {
  m_showing = true;
  for (int row = 0; row < m_list->count(); ++row) {
    const auto index = static_cast<std::size_t>(row);
    m_list->item(row)->setSelected(index < m_selection.size() && m_selection[index]);
  }
  m_showing = false;
}

void SelectionListDialog::takeSelection() {
  if (m_showing) return;
  for (int row = 0; row < m_list->count(); ++row)
    m_selection[static_cast<std::size_t>(row)] = m_list->item(row)->isSelected();
}

}  // namespace logsieve::ui
