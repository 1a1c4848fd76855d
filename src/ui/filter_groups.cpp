// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/filter_groups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace logsieve::ui {
namespace {

using filter::Criterion;
using F = filter::FilterSettings;

// Builds the filter groups as finished widgets. Each builder makes a box for its criterion, asks
// the shared SettingControls for the controls of that criterion's settings, and arranges them in a
// layout the box owns. The builders keep no pointer to what they make: the widget goes back to the
// caller with m_parent as its parent, and a button comes back through a reference parameter with
// no click handler connected. The controls are made with their box as parent, so they live and die
// with it.
constexpr const char* kPatternHint =
    "Use 'text*' to find all records with 'text' inside.\n"
    "Use '*' to find all records with not empty field.";
constexpr const char* kUniqueHint = "Save records with unique value for the selected field";

QLabel* label(const QString& text, QWidget* parent) {
  return new QLabel(text, parent);
}

// A field name over its box.
QVBoxLayout* titled(const QString& title, QWidget* field, QWidget* parent) {
  // The column has no parent yet. The caller's addLayout() gives it an owner, so each result has
  // to be added to a layout.
  auto* column = new QVBoxLayout;
  QLabel* heading = label(title, parent);
  // The buddy ties the heading to the field, so assistive tools can read it as the field's name.
  heading->setBuddy(field);
  column->addWidget(heading);
  column->addWidget(field);
  return column;
}

// The text box of a text criterion.
const filter::SettingRow& textRow(Criterion criterion) {
  // The first row holding text, plain or capital, wins. A criterion without one falls through to
  // its use row, which is a flag and not a text, so text() needs a criterion that has a text row.
  for (const filter::SettingRow& row : filter::rowsOf(criterion)) {
    if (row.type == filter::SettingType::Text || row.type == filter::SettingType::CapitalText)
      return row;
  }
  return filter::useRow(criterion);
}

}  // namespace

FilterGroupBox* FilterGroups::date() {
  auto* box = new FilterGroupBox(Criterion::Date, " Date ", m_controls, m_parent);
  auto* layout = new QHBoxLayout(box);
  layout->addWidget(box->use());
  layout->addStretch();
  // One pass makes one picker with its title: dateFrom gets "From:", dateTo "To:". The picker is
  // made first because setBuddy() needs it, but the title is added first, so it stands to the
  // left.
  for (const auto member : {&F::dateFrom, &F::dateTo}) {
    QDateEdit* picker = m_controls.date(member, box);
    QLabel* title = label(member == &F::dateFrom ? "From:" : "To:", box);
    title->setBuddy(picker);
    layout->addWidget(title);
    layout->addWidget(picker);
  }
  return box;
}

FilterGroupBox* FilterGroups::fields(QPushButton*& button) {
  FilterGroupBox* box =
      withDialog(Criterion::Fields, " ADIF Fields ", "Button10", "Fields selection", button);
  box->setToolTip("Select source file to enable fields selection");
  // Disabling the box also disables the use box and the button in it. The tool tip still shows
  // while the group is disabled and tells the user how to get it enabled; nothing in this class
  // enables it again.
  box->setEnabled(false);
  return box;
}

FilterGroupBox* FilterGroups::withDialog(Criterion criterion, const QString& title,
                                         const char* buttonName, const QString& buttonCaption,
                                         QPushButton*& button) {
  auto* box = new FilterGroupBox(criterion, title, m_controls, m_parent);
  // The box owns the button, so the pointer handed back is valid only as long as the box lives.
  // The caller connects the click that opens the dialog.
  button = new QPushButton(buttonCaption, box);
  button->setObjectName(buttonName);
  auto* layout = new QHBoxLayout(box);
  layout->addWidget(box->use());
  layout->addWidget(button);
  return box;
}

FilterGroupBox* FilterGroups::confirmation(Criterion criterion, const QString& title) {
  auto* box = new FilterGroupBox(criterion, title, m_controls, m_parent);
  auto* grid = new QGridLayout(box);
  // The use box spans all three columns: column 0 is for the row titles, columns 1 and 2 for the
  // flags.
  grid->addWidget(box->use(), 0, 0, 1, 3);
  grid->addWidget(label("Sent:", box), 1, 0);
  grid->addWidget(label("RCVD:", box), 2, 0);
  // After the use box: Y and N or Blank of the row "Sent:", then of the row "RCVD:".
  int place = 0;
  for (const filter::SettingRow& row : filter::rowsOf(criterion)) {
    if (row.role != filter::Role::Detail) continue;
    // Two flags to a row: places 0 and 1 go to row 1, columns 1 and 2; places 2 and 3 go to row 2,
    // columns 1 and 2. The order of the Detail rows in the settings table therefore decides which
    // flag stands beside which title, and a fifth one would land in row 3, which has none.
    grid->addWidget(m_controls.flag(row.member, box), 1 + place / 2, 1 + place % 2);
    ++place;
  }
  return box;
}

QWidget* FilterGroups::qslLotwJoin() {
  auto* column = new QWidget(m_parent);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  // This stretch and the one at the end share the spare height, which keeps the options centred
  // however tall the neighbouring groups are.
  layout->addStretch();
  layout->addWidget(label("AND", column), 0, Qt::AlignHCenter);
  // The first argument picks the option: false is the one under "AND", true the one under "OR".
  layout->addWidget(m_controls.qslLotwJoin(false, column), 0, Qt::AlignHCenter);
  layout->addWidget(label("OR", column), 0, Qt::AlignHCenter);
  layout->addWidget(m_controls.qslLotwJoin(true, column), 0, Qt::AlignHCenter);
  layout->addStretch();
  return column;
}

FilterGroupBox* FilterGroups::logger32Print() {
  auto* box =
      new FilterGroupBox(Criterion::Logger32Print, " QSL Print - Logger32", m_controls, m_parent);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(box->use());
  for (const filter::SettingRow& row : filter::rowsOf(Criterion::Logger32Print)) {
    // The use row is passed over because the group box has already made its control. The others
    // stand in table order, one below the other.
    if (row.role == filter::Role::Detail) layout->addWidget(m_controls.flag(row.member, box));
  }
  return box;
}

FilterGroupBox* FilterGroups::flagGrid(Criterion criterion, const QString& title,
                                       const QString& underUse, std::span<const GridPlace> places) {
  auto* box = new FilterGroupBox(criterion, title, m_controls, m_parent);
  auto* grid = new QGridLayout(box);
  // The use box and the text under it take column 0 of rows 0 and 1, so the places given must
  // start at column 1. Unlike in confirmation(), the position comes from the caller and not from
  // the table's order.
  grid->addWidget(box->use(), 0, 0);
  grid->addWidget(label(underUse, box), 1, 0);
  for (const GridPlace& place : places)
    grid->addWidget(m_controls.flag(place.member, box), place.row, place.column);
  return box;
}

FilterGroupBox* FilterGroups::continent() {
  // Member, row, column: four continents beside the use box, three beside the text "Filter".
  static constexpr GridPlace kPlaces[] = {{&F::continentAF, 0, 1}, {&F::continentAS, 0, 2},
                                          {&F::continentNA, 0, 3}, {&F::continentSA, 0, 4},
                                          {&F::continentAN, 1, 1}, {&F::continentEU, 1, 2},
                                          {&F::continentOC, 1, 3}};
  return flagGrid(Criterion::Continent, " Continent ", "Filter", kPlaces);
}

FilterGroupBox* FilterGroups::trxManagerPrint() {
  static constexpr GridPlace kPlaces[] = {{&F::trxManagerPrintL, 0, 1},
                                          {&F::trxManagerPrintN, 0, 2},
                                          {&F::trxManagerPrintA, 1, 1},
                                          {&F::trxManagerPrintBlank, 1, 2}};
  return flagGrid(Criterion::TrxManagerPrint, "QSL Print - TRX-Manager ", "Print Filter", kPlaces);
}

FilterGroupBox* FilterGroups::text(Criterion criterion, const QString& title, TextKind kind) {
  auto* box = new FilterGroupBox(criterion, title, m_controls, m_parent);
  // The setting comes from the criterion's text row and not its use row, which the group box
  // already shows as the use box.
  QLineEdit* edit = m_controls.text(textRow(criterion).member, kind, box);
  // The edit has no label of its own, so it borrows the group's title without the padding blanks:
  // " Date " would be read as "Date".
  edit->setAccessibleName(title.trimmed());
  if (kind != TextKind::Call) edit->setToolTip(kPatternHint);
  auto* layout = new QHBoxLayout(box);
  layout->addWidget(box->use());
  layout->addWidget(edit, 1);
  return box;
}

FilterGroupBox* FilterGroups::qsoCount() {
  auto* box = new FilterGroupBox(Criterion::QsoCount, " Number of QSOs with 1 station ", m_controls,
                                 m_parent);
  // Only the arrows (and the cursor keys) change the number.
  QSpinBox* count = m_controls.number(&F::qsoNumbers, box, true);
  QFont larger = count->font();
  // The size is scaled as a fraction, so the number grows with the user's font: 9 points become
  // 11.25.
  larger.setPointSizeF(larger.pointSizeF() * 1.25);
  count->setFont(larger);
  QLabel* title = label("Number of QSO(s)", box);
  title->setBuddy(count);
  auto* layout = new QHBoxLayout(box);
  layout->addWidget(box->use());
  layout->addStretch();
  layout->addWidget(title);
  layout->addWidget(count);
  return box;
}

FilterGroupBox* FilterGroups::country() {
  auto* box = new FilterGroupBox(Criterion::Country, " Country", m_controls, m_parent);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(box->use());
  layout->addWidget(m_controls.countryBox(box));
  layout->addWidget(m_controls.countryOrder(false, box));
  layout->addWidget(m_controls.countryOrder(true, box));
  return box;
}

FilterGroupBox* FilterGroups::userField() {
  auto* box =
      new FilterGroupBox(Criterion::UserField, " User defined field ", m_controls, m_parent);
  QComboBox* field = m_controls.fieldBox(&F::userField, box);
  QLineEdit* content = m_controls.text(&F::content, TextKind::Plain, box);
  content->setToolTip(kPatternHint);
  auto* layout = new QHBoxLayout(box);
  layout->addWidget(box->use());
  // Both columns have stretch 1 and share the spare width equally, while the use box keeps its
  // natural size.
  layout->addLayout(titled("Field Name", field, box), 1);
  layout->addLayout(titled("Contents", content, box), 1);
  return box;
}

FilterGroupBox* FilterGroups::uniqueValue() {
  auto* box =
      new FilterGroupBox(Criterion::UniqueValue, "Unique value in field ", m_controls, m_parent);
  box->use()->setToolTip(kUniqueHint);
  auto* layout = new QHBoxLayout(box);
  layout->addWidget(box->use());
  layout->addLayout(titled("Field Name", m_controls.fieldBox(&F::uniqueField, box), box), 1);
  return box;
}

FilterGroupBox* FilterGroups::externalData(QPushButton*& browse) {
  // With BesideUseBox the group box makes the caption label that is placed below; with the default
  // captionLabel() would be nullptr.
  auto* box = new FilterGroupBox(Criterion::ExternalData, "External data", m_controls, m_parent,
                                 FilterGroupBox::Caption::BesideUseBox);
  box->use()->setToolTip(kUniqueHint);
  QComboBox* field = m_controls.fieldBox(&F::fileField, box);
  QLineEdit* path = m_controls.text(&F::fileWithData, TextKind::Path, box);
  browse = new QPushButton("Browse", box);
  browse->setObjectName("Button11");

  auto* grid = new QGridLayout(box);
  auto* title = new QHBoxLayout;
  title->addWidget(box->use());
  title->addWidget(box->captionLabel(), 1);
  // The use box and its caption form one line across all three columns, above the field, the path
  // and the button.
  grid->addLayout(title, 0, 0, 1, 3);
  grid->addLayout(titled("Field Name", field, box), 1, 0);
  grid->addLayout(titled("File name with external data", path, box), 1, 1);
  // The two columns beside it have a heading on top, so bottom alignment puts the button level
  // with their boxes.
  grid->addWidget(browse, 1, 2, Qt::AlignBottom);
  // The spare width goes to the path, the longest content.
  grid->setColumnStretch(1, 1);
  return box;
}

FilterGroupBox* FilterGroups::duplicates() {
  auto* box = new FilterGroupBox(Criterion::Duplicates, " Duplicate QSOs ", m_controls, m_parent);
  box->use()->setToolTip(
      "Records of the same call that follow each other within the minutes given: all but one\n"
      "of each group pass (the first confirmed one, else the first, stays in the other file)");
  // The last argument is true in qsoCount(), where only the arrows change the number; here it is
  // false.
  QSpinBox* minutes = m_controls.number(&F::duplicateMinutes, box, false);
  const std::string_view caption = filter::rowOf(&F::duplicateMinutes).caption;
  // The caption is a string_view, which need not end in a zero byte, so its length is passed
  // along. The cast turns the unsigned size into Qt's signed one.
  QLabel* title =
      label(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), box);
  title->setBuddy(minutes);
  auto* layout = new QHBoxLayout(box);
  layout->addWidget(box->use());
  layout->addStretch();
  layout->addWidget(title);
  layout->addWidget(minutes);
  layout->addWidget(m_controls.flag(&F::duplicatesSameBand, box));
  layout->addWidget(m_controls.flag(&F::duplicatesSameMode, box));
  return box;
}

QWidget* FilterGroups::outputs() {
  auto* outputs = new QWidget(m_parent);
  auto* checks = new QVBoxLayout;
  for (const auto member : {&F::saveAsText, &F::saveAsCsv, &F::displayResults})
    checks->addWidget(m_controls.flag(member, outputs));
  // The separator choices get a group box of their own, as children of it and not of the outer
  // widget, which sets them apart from the three check boxes.
  auto* separator = new QGroupBox("CSV separator", outputs);
  separator->setObjectName("GroupBoxCsvSeparator");
  auto* separators = new QVBoxLayout(separator);
  separators->addWidget(m_controls.separator(';', separator));
  separators->addWidget(m_controls.separator(',', separator));
  auto* layout = new QHBoxLayout(outputs);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(checks);
  layout->addWidget(separator);
  return outputs;
}

QWidget* FilterGroups::displayErrors() {
  auto* row = new QWidget(m_parent);
  // Going by its caption, a tick here hides the message, the reverse of what the member's name
  // suggests.
  QCheckBox* hide = m_controls.flag(&F::displayErrors, row);
  QLabel* text = label("Don't display error message, if there isn't filtered field", row);
  // QCheckBox doesn't wrap its caption, so the long text stands in a label. The check box then
  // needs the same text as its accessible name.
  text->setWordWrap(true);
  hide->setAccessibleName(text->text());
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // Top alignment keeps the check box at the first line when the text wraps.
  layout->addWidget(hide, 0, Qt::AlignTop);
  layout->addWidget(text, 1);
  return row;
}

}  // namespace logsieve::ui
