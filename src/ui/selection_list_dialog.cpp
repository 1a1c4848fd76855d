// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/selection_list_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "ui/display_text.h"
#include "ui/toggle_list.h"

namespace logsieve::ui {

SelectionListDialog::SelectionListDialog(const SelectionListTexts& texts,
                                         const std::vector<std::string>& entries,
                                         settings::SettingsModel& model,
                                         filter::Criterion criterion, QWidget* parent)
    : QDialog(parent), m_model(model), m_criterion(criterion), m_list(new ToggleList(this)) {
  setWindowTitle(texts.caption);
  m_list->setObjectName(texts.listName);
  for (const std::string& entry : entries) m_list->addItem(displayText(entry));

  auto* label = new QLabel(texts.listLabel, this);
  label->setBuddy(m_list);
  auto* selectAllButton = new QPushButton("Select all", this);
  auto* reverseButton = new QPushButton("Reverse", this);
  auto* clearAllButton = new QPushButton("Clear all", this);
  auto* okButton = new QPushButton("OK", this);
  // Enter closes the dialog as OK does; no key press selects or clears the list.
  for (QPushButton* button : {selectAllButton, reverseButton, clearAllButton})
    button->setAutoDefault(false);
  okButton->setDefault(true);
  connect(selectAllButton, &QPushButton::clicked, this, [this] { m_model.selectAll(m_criterion); });
  connect(reverseButton, &QPushButton::clicked, this, [this] { m_model.reverse(m_criterion); });
  connect(clearAllButton, &QPushButton::clicked, this, [this] { m_model.clearAll(m_criterion); });
  connect(okButton, &QPushButton::clicked, this, &QDialog::close);
  connect(m_list, &QListWidget::itemSelectionChanged, this, &SelectionListDialog::takeSelection);
  m_model.listen([this](const settings::Change& change) {
    if (change.topic == settings::Topic::Everything || change.criterion == m_criterion)
      showSelection();
  });

  auto* layout = new QGridLayout(this);
  layout->addWidget(label, 0, 0);
  layout->addWidget(m_list, 1, 0, 5, 1);
  layout->addWidget(selectAllButton, 1, 1);
  layout->addWidget(reverseButton, 2, 1);
  layout->addWidget(clearAllButton, 3, 1);
  layout->setRowStretch(4, 1);
  layout->addWidget(okButton, 5, 1, Qt::AlignBottom);
  // Without a list file there is no entry to measure, and the program ends before it shows.
  if (m_list->count() > 0) m_list->setMinimumHeight(m_list->sizeHintForRow(0) * 16);
  showSelection();
}

const std::vector<bool>& SelectionListDialog::selection() const {
  return m_criterion == filter::Criterion::Band ? m_model.filter().selectedBands
                                                : m_model.filter().selectedModes;
}

void SelectionListDialog::showSelection() {
  const QSignalBlocker block(m_list);
  const std::vector<bool>& selected = selection();
  for (int row = 0; row < m_list->count(); ++row) {
    const auto index = static_cast<std::size_t>(row);
    m_list->item(row)->setSelected(index < selected.size() && selected[index]);
  }
  m_list->viewport()->update();
}

void SelectionListDialog::takeSelection() {
  std::vector<bool> selected(static_cast<std::size_t>(m_list->count()), false);
  for (int row = 0; row < m_list->count(); ++row)
    selected[static_cast<std::size_t>(row)] = m_list->item(row)->isSelected();
  m_model.setSelection(m_criterion, std::move(selected));
}

}  // namespace logsieve::ui
