// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/zone_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/option_pair.h"

namespace logsieve::ui {
namespace {

using settings::ZoneGroup;

// Builds the boxes of both zone groups and keeps them in step with the settings model. A toggled
// box or a pressed button is handed to the model, and the listener answers a change of the zones
// or of everything by showing all boxes and the group choice again. Showing blocks the signals of
// the zone boxes, so it does not write back into the model. One position runs through both groups,
// and the object names and array slots follow from it.
constexpr int kCqZones = 40;
constexpr int kRowsPerColumn = 10;

struct GroupShape {
  const char* caption;
  int first;  // position of zone 1 among the 130 zone boxes, from 1
  int count;
};

GroupShape shapeOf(ZoneGroup group) {
  // The ITU zones start at position 41, and 90 of them end at 130, the size of m_zones.
  return group == ZoneGroup::Cq ? GroupShape{" CQ Zones ", 1, kCqZones}
                                : GroupShape{" ITU Zones ", kCqZones + 1, 90};
}

}  // namespace

ZoneDialog::ZoneDialog(settings::SettingsModel& model, QWidget* parent)
    : QDialog(parent),
      m_model(model),
      m_cqChoice(new QRadioButton("CQ Zones Filter", this)),
      m_ituChoice(new QRadioButton("ITU Zones Filter", this)) {
  setWindowTitle("Zones selection");
  auto* groups = new QHBoxLayout;
  // Both groups must be built before showSelection() runs, since it uses each slot of m_zones
  // without a null check.
  groups->addWidget(zoneGroup(ZoneGroup::Cq), 4);
  groups->addWidget(zoneGroup(ZoneGroup::Itu), 9);

  connect(m_cqChoice, &QRadioButton::toggled, this, [this](bool on) {
    // Choosing one button switches the other off, which emits toggled(false) there; only the
    // button going on may report its group.
    if (on) m_model.chooseZoneGroup(ZoneGroup::Cq);
  });
  connect(m_ituChoice, &QRadioButton::toggled, this, [this](bool on) {
    if (on) m_model.chooseZoneGroup(ZoneGroup::Itu);
  });
  auto* okButton = new QPushButton("OK", this);
  // Enter closes the dialog as OK does; no key press selects or clears a group.
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &QDialog::close);
  m_model.listen([this](const settings::Change& change) {
    if (change.topic == settings::Topic::Everything || change.criterion == filter::Criterion::Zones)
      showSelection();
  });

  auto* choices = new QHBoxLayout;
  choices->addWidget(m_cqChoice);
  choices->addWidget(m_ituChoice);
  choices->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addLayout(choices);
  layout->addWidget(okButton);
  showSelection();
}

QWidget* ZoneDialog::zoneGroup(ZoneGroup group) {
  const GroupShape shape = shapeOf(group);
  auto* box = new QGroupBox(shape.caption, this);
  auto* grid = new QGridLayout(box);
  // Zones run down the columns: 1 to 10 in the first column.
  for (int zone = 1; zone <= shape.count; ++zone) {
    // CQ zone 40 has position 40 and slot 39; ITU zone 1 has position 41 + 1 - 1 = 41 and slot 40.
    const int position = shape.first + zone - 1;
    auto* check = new QCheckBox(QString::number(zone), box);
    check->setObjectName(QString("checkbox%1").arg(position));
    connect(check, &QCheckBox::toggled, this,
            [this, group, zone](bool checked) { m_model.setZone(group, zone, checked); });
    m_zones[static_cast<std::size_t>(position - 1)] = check;
    // Zone 11 lands in row 0 of column 1, zone 90 in row 9 of column 8.
    grid->addWidget(check, (zone - 1) % kRowsPerColumn, (zone - 1) / kRowsPerColumn);
  }
  auto* clearAll = new QPushButton("Clear all", box);
  auto* selectAll = new QPushButton("Select all", box);
  // Buttons in a dialog are auto-default unless told otherwise, and would take Enter from OK while
  // they have the focus.
  clearAll->setAutoDefault(false);
  selectAll->setAutoDefault(false);
  connect(clearAll, &QPushButton::clicked, this,
          [this, group] { m_model.setAllZones(group, false); });
  connect(selectAll, &QPushButton::clicked, this,
          [this, group] { m_model.setAllZones(group, true); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(clearAll);
  buttons->addWidget(selectAll);
  // Row 10 lies just below the zones. The column count is read after they are placed, so the
  // buttons span 4 columns for CQ and 9 for ITU.
  grid->addLayout(buttons, kRowsPerColumn, 0, 1, grid->columnCount());
  return box;
}

void ZoneDialog::showSelection() {
  const filter::FilterSettings& settings = m_model.filter();
  for (std::size_t at = 0; at < m_zones.size(); ++at) {
    const QSignalBlocker block(m_zones[at]);
    // Slots past the CQ flags go on with the ITU flags from 0, so the number of CQ flags must
    // match the number of CQ boxes.
    m_zones[at]->setChecked(at < settings.cqZoneSelected.size()
                                ? settings.cqZoneSelected[at]
                                : settings.ituZoneSelected[at - settings.cqZoneSelected.size()]);
  }
  showOptionPair(m_cqChoice, m_ituChoice, settings.cqZones, settings.ituZones);
}

}  // namespace logsieve::ui
