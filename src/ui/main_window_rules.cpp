// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's rules: controls bound to the settings, the colouring and auto-tick rules,
// the print-filter exclusion, switching all filters off, the country order, and showing loaded
// settings without any reaction.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "lists/reference_lists.h"
#include "ui/display_text.h"
#include "ui/main_window.h"
#include "ui/option_pair.h"
#include "ui/selection_list_dialog.h"
#include "ui/text_boxes.h"
#include "ui/zone_dialog.h"

namespace logsieve::ui {
namespace {

// The entry a box has chosen: its current entry while it shows that entry's text; in a box
// that can be typed into, otherwise the entry whose text was typed, or none.
int chosenIndex(const QComboBox* box) {
  const int current = box->currentIndex();
  if (!box->isEditable()) return current;
  const QString shown = box->currentText();
  // Looked at first because two entries may read the same: with such a pair at 3 and 7, and 7
  // current, findText would answer 3.
  if (current >= 0 && box->itemText(current) == shown) return current;
  return box->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

QDate shownDate(filter::CalendarDate date) {
  return QDate(date.year, date.month, date.day);
}

}  // namespace

FilterGroup& MainWindow::addGroup(int useNumber, QGroupBox* box, const char* useCaption, Flag use) {
  box->setObjectName(QString("GroupBox%1").arg(useNumber));
  FilterGroup& group = m_groups[useNumber];
  group.box = box;
  group.use = new QCheckBox(useCaption, box);
  group.use->setObjectName(QString("CheckBox%1").arg(useNumber));
  m_flags.emplace_back(group.use, use);
  connect(group.use, &QCheckBox::toggled, this, [this, use, useNumber](bool on) {
    if (m_showing) return;
    // Stored before useBoxToggled, which may untick another group and so run that group's handler
    // inside this one.
    m_settings.*use = on;
    useBoxToggled(useNumber, on);
  });
  return group;
}

// A tickGroup of 0 means that no group is ticked. Otherwise a change either way ticks the group,
// also when this flag is switched off.
QCheckBox* MainWindow::addFlag(QWidget* parent, int number, const char* caption, Flag field,
                               int tickGroup) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString("CheckBox%1").arg(number));
  m_flags.emplace_back(box, field);
  connect(box, &QCheckBox::toggled, this, [this, field, tickGroup](bool on) {
    if (m_showing) return;
    m_settings.*field = on;
    if (tickGroup != 0) autoTick(tickGroup);
  });
  return box;
}

void MainWindow::bindText(QLineEdit* edit, Text field, int tickGroup) {
  m_texts.emplace_back(edit, field);
  connect(edit, &QLineEdit::textChanged, this, [this, field, tickGroup](const QString& text) {
    if (m_showing) return;
    m_settings.*field = typedBytes(text);
    if (tickGroup != 0) autoTick(tickGroup);
  });
}

// The handler keeps a reference to entries, so the vector must live as long as the box, and its
// order must match the box's, because the index in one is used in the other. Text that matches no
// entry is stored as an empty string.
void MainWindow::bindChoice(QComboBox* box, const std::vector<std::string>& entries, Choice field) {
  const auto take = [this, box, &entries, field] {
    if (m_showing) return;
    const int index = chosenIndex(box);
    m_settings.*field = index < 0 ? std::string() : entries[static_cast<std::size_t>(index)];
  };
  connect(box, &QComboBox::currentIndexChanged, this, take);
  // Typing can change the text without changing the current index, so an editable box needs this
  // signal as well.
  if (box->isEditable()) connect(box, &QComboBox::editTextChanged, this, take);
}

// A country picked or typed ticks the country filter; one set by the program does not.
void MainWindow::bindCountryBox() {
  // The setting is a position in the order now shown, not a name, so it has to be worked out anew
  // when the order changes; countryOrderChosen does that.
  const auto take = [this] {
    if (!m_showing) m_settings.country = chosenIndex(m_country);
  };
  connect(m_country, &QComboBox::currentIndexChanged, this, take);
  connect(m_country, &QComboBox::editTextChanged, this, take);
  // activated and textEdited come only from what the user does, unlike the two signals above,
  // which setCurrentIndex and clear can also send.
  connect(m_country, &QComboBox::activated, this, [this] { autoTick(30); });
  connect(m_country->lineEdit(), &QLineEdit::textEdited, this, [this] { autoTick(30); });
  for (QRadioButton* order : {m_adifOrder, m_alphabeticalOrder}) {
    connect(order, &QRadioButton::toggled, this, [this](bool on) {
      if (on) countryOrderChosen();
    });
  }
}

// The colouring rule, and what a use box does besides.
void MainWindow::useBoxToggled(int useNumber, bool on) {
  paintGroup(m_groups.at(useNumber));
  if (on) {
    // The two print-flag filters exclude each other.
    if (useNumber == 26) m_groups.at(40).use->setChecked(false);
    // The unticking comes back here with on false and goes past this branch, so the two cannot set
    // each other off in a loop.
    if (useNumber == 40) m_groups.at(26).use->setChecked(false);
    return;
  }
  if (useNumber == 4 && m_partners.bands) m_partners.bands->clearAll();
  if (useNumber == 5 && m_partners.modes) m_partners.modes->clearAll();
  if (useNumber == 28 && m_partners.zones) {
    m_partners.zones->setAll(ZoneDialog::Group::Cq, false);
    m_partners.zones->setAll(ZoneDialog::Group::Itu, false);
  }
}

// setChecked does the rest through the group's own handler: the setting, the colour and the
// exclusion of 26 and 40. A box already ticked sends nothing, so nothing is repeated.
void MainWindow::autoTick(int useNumber) {
  if (m_showing) return;
  m_groups.at(useNumber).use->setChecked(true);
}

void MainWindow::switchAllFiltersOff() {
  // Goes through the handlers, so the dialogs' selections are emptied too, but only for groups
  // that were on, since a box already off sends no signal.
  for (auto& [number, group] : m_groups) group.use->setChecked(false);
}

// The country box gets the other order; the chosen country stays chosen, at its place there.
void MainWindow::countryOrderChosen() {
  if (m_showing) return;
  const lists::ReferenceLists& lists = m_state.lists;
  // Position and number are read before the two order flags change, as shownCountries goes by
  // those settings. The number then finds the country again: chosen at 2 in one order, it may be
  // at 57 in the other, and 57 is stored.
  const int chosen = chosenIndex(m_country);
  const std::vector<std::string>& before = m_settings.shownCountries(lists);
  std::string number;
  if (chosen >= 0) number = lists::countryNumber(before[static_cast<std::size_t>(chosen)]);
  m_settings.adifOrder = m_adifOrder->isChecked();
  m_settings.alphabeticalOrder = m_alphabeticalOrder->isChecked();

  const std::vector<std::string>& after = m_settings.shownCountries(lists);
  m_settings.country = -1;
  for (std::size_t i = 0; chosen >= 0 && i < after.size(); ++i) {
    if (lists::countryNumber(after[i]) == number) {
      m_settings.country = static_cast<int>(i);
      break;
    }
  }
  const QString typed = m_country->currentText();
  // clear() and addItem() can move the current index, and without the block the bound handler
  // would store those passing positions over m_settings.country.
  const QSignalBlocker block(m_country);
  m_country->clear();
  for (const std::string& entry : after) m_country->addItem(displayText(entry));
  m_country->setCurrentIndex(m_settings.country);
  if (m_settings.country < 0) m_country->setEditText(typed);
}

void MainWindow::showChoices(QComboBox* box, const std::vector<std::string>& entries, Choice field,
                             const std::string& chosen) {
  const QSignalBlocker block(box);
  box->clear();
  for (const std::string& entry : entries) box->addItem(displayText(entry));
  // chosen may refer to the very field written at the end, as it does in showSettings, so it must
  // be used before that.
  const int index = lists::indexOfName(entries, chosen);
  box->setCurrentIndex(index);
  if (index < 0 && box->isEditable()) box->setEditText(QString());
  // A name that is not in the list becomes empty in the settings too, so they agree with the box.
  m_settings.*field = index < 0 ? std::string() : entries[static_cast<std::size_t>(index)];
}

void MainWindow::showSettings() {
  // Makes the bound handlers return at once; otherwise ticking both 26 and 40 would untick one of
  // them, and filling in a text could tick its group.
  m_showing = true;
  for (const auto& [button, field] : m_flags) button->setChecked(m_settings.*field);
  for (const auto& [edit, field] : m_texts) {
    const QString text = displayText(m_settings.*field);
    // Only the box shows capitals; the setting keeps its bytes, as the handler does nothing now.
    edit->setText(qobject_cast<CapitalsEdit*>(edit) ? capitals(text) : text);
  }
  m_fileWithData->setText(displayText(m_settings.fileWithData));
  m_dateFrom->setDate(shownDate(m_settings.dateFrom));
  m_dateTo->setDate(shownDate(m_settings.dateTo));
  m_qsoNumbers->setValue(m_settings.qsoNumbers);
  showOptionPair(m_and, m_or, !m_settings.qslLotwOr, m_settings.qslLotwOr);
  showOptionPair(m_semicolon, m_comma, m_settings.csvSeparator != ',',
                 m_settings.csvSeparator == ',');
  showOptionPair(m_adifOrder, m_alphabeticalOrder, m_settings.adifOrder,
                 m_settings.alphabeticalOrder);
  m_country->clear();
  for (const std::string& entry : m_settings.shownCountries(m_state.lists))
    m_country->addItem(displayText(entry));
  m_country->setCurrentIndex(m_settings.country);
  m_showing = false;

  showChoices(m_userField, m_userFields, &filter::FilterSettings::userField, m_settings.userField);
  showChoices(m_uniqueField, m_uniqueFields, &filter::FilterSettings::uniqueField,
              m_settings.uniqueField);
  showChoices(m_fileField, m_fileFields, &filter::FilterSettings::fileField, m_settings.fileField);
  // The handlers returned early above, so they have not repainted the groups.
  for (const auto& [number, group] : m_groups) paintGroup(group);
  if (m_partners.bands) m_partners.bands->showSelection();
  if (m_partners.modes) m_partners.modes->showSelection();
  if (m_partners.zones) m_partners.zones->showSelection();
}

}  // namespace logsieve::ui
