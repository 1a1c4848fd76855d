// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/selection_list_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/display_text.h"
#include "ui/setting_controls.h"
#include "ui/toggle_list.h"

namespace logsieve::ui {

// Shows one of the model's selections as a list and writes each change straight back. Control runs
// in a circle: buttons call the model, its listener calls showSelection, and a click in the list
// reaches the model through takeSelection. showSelection blocks the list's signals, which keeps
// the circle from running on. Row n of the list stands for element n of the model's vector, so the
// entries must come in the model's order.
SelectionListDialog::SelectionListDialog(const SelectionListTexts& texts,
                                         const std::vector<std::string>& entries,
                                         settings::SettingsModel& model,
                                         filter::Criterion criterion, QWidget* parent)
    : QDialog(parent),
      m_model(model),
      m_criterion(criterion),
      m_list(new ToggleList(this)),
      m_layout(new QGridLayout(this)) {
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
  // Closing is enough: each change is in the model already, so there is nothing left to accept.
  connect(okButton, &QPushButton::clicked, this, &QDialog::close);
  connect(m_list, &QListWidget::itemSelectionChanged, this, &SelectionListDialog::takeSelection);
  // The criterion is compared whatever the topic, so a change that names the other list's
  // criterion leaves this one alone.
  m_model.listen([this](const settings::Change& change) {
    if (change.topic == settings::Topic::Everything || change.criterion == m_criterion)
      showSelection();
  });

  m_layout->addWidget(label, 0, 0);
  m_layout->addWidget(m_list, 1, 0, 5, 1);
  m_layout->addWidget(selectAllButton, 1, 1);
  m_layout->addWidget(reverseButton, 2, 1);
  m_layout->addWidget(clearAllButton, 3, 1);
  // Row 4 takes the spare height, which keeps OK at the bottom edge. addModeControls later puts
  // its group into that row.
  m_layout->setRowStretch(4, 1);
  m_layout->addWidget(okButton, 5, 1, Qt::AlignBottom);
  // Without a list file there is no entry to measure, and the program ends before it shows.
  if (m_list->count() > 0) m_list->setMinimumHeight(m_list->sizeHintForRow(0) * 16);
  showSelection();
}

// To be called once at most: a second call would lay another group over the first in the same grid
// cell.
void SelectionListDialog::addModeControls() {
  auto* groups = new QGroupBox("Add", this);
  auto* buttons = new QVBoxLayout(groups);
  const std::pair<const char*, filter::ModeGroup> kGroups[] = {
      {"CW", filter::ModeGroup::Cw},
      {"Phone", filter::ModeGroup::Phone},
      {"Digital", filter::ModeGroup::Digital}};
  for (const auto& [caption, group] : kGroups) {
    auto* add = new QPushButton(caption, groups);
    // The caption "Phone" gives the object name "PhoneModesButton" and a tool tip about "the phone
    // modes".
    add->setObjectName(QString(caption) + "ModesButton");
    add->setAutoDefault(false);
    add->setToolTip(QString("Selects the %1 modes as well").arg(QString(caption).toLower()));
    connect(add, &QPushButton::clicked, this, [this, group] { m_model.addModeGroup(group); });
    buttons->addWidget(add);
  }
  m_layout->addWidget(groups, 4, 1, Qt::AlignTop);
  // SettingControls does not listen to the model itself, so each change is passed on to it;
  // without that the check box would keep its first state.
  auto* controls = new SettingControls(m_model, this);
  m_model.listen([controls](const settings::Change& change) { controls->show(change); });
  QCheckBox* submode = controls->flag(&filter::FilterSettings::matchSubmode, this);
  submode->setToolTip("A record passes when its MODE or its SUBMODE is selected");
  m_layout->addWidget(submode, 6, 0, 1, 2);
}

// Any criterion other than Band is treated as Mode. The reference leads into the model's settings,
// so read it at once rather than keep it.
const std::vector<bool>& SelectionListDialog::selection() const {
  return m_criterion == filter::Criterion::Band ? m_model.filter().selectedBands
                                                : m_model.filter().selectedModes;
}

void SelectionListDialog::showSelection() {
  // Without the blocker the first row set would fire itemSelectionChanged, and takeSelection would
  // send a half-updated list back to the model.
  const QSignalBlocker block(m_list);
  const std::vector<bool>& selected = selection();
  for (int row = 0; row < m_list->count(); ++row) {
    const auto index = static_cast<std::size_t>(row);
    // The model's vector may be shorter than the list; rows past its end show as not selected.
    m_list->item(row)->setSelected(index < selected.size() && selected[index]);
  }
  m_list->viewport()->update();
}

// Sends the state of the whole list, not just the row clicked: with rows 0 and 2 of four selected,
// the model gets true, false, true, false.
void SelectionListDialog::takeSelection() {
  std::vector<bool> selected(static_cast<std::size_t>(m_list->count()), false);
  for (int row = 0; row < m_list->count(); ++row)
    selected[static_cast<std::size_t>(row)] = m_list->item(row)->isSelected();
  m_model.setSelection(m_criterion, std::move(selected));
}

}  // namespace logsieve::ui
