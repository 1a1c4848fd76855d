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

constexpr int kCqZones = 40;
constexpr int kItuZones = 90;
constexpr int kRowsPerColumn = 10;

struct GroupShape {
  const char* caption;
  int first;  // position of zone 1 in the 130-position table
  int count;
};

GroupShape shapeOf(ZoneDialog::Group group) {
  return group == ZoneDialog::Group::Cq ? GroupShape{" CQ Zones ", 1, kCqZones}
                                        : GroupShape{" ITU Zones ", kCqZones + 1, kItuZones};
}

bool& flagAt(filter::FilterSettings& settings, int position) {
  return position <= kCqZones ? settings.cqZoneSelected[static_cast<std::size_t>(position - 1)]
                              : settings.ituZoneSelected[static_cast<std::size_t>(position - 41)];
}

}  // namespace

ZoneDialog::ZoneDialog(filter::FilterSettings& settings, QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_cqChoice(new QRadioButton("CQ Zones Filter", this)),
      m_ituChoice(new QRadioButton("ITU Zones Filter", this)) {
  setWindowTitle("Zones selection");
  auto* groups = new QHBoxLayout;
  groups->addWidget(zoneGroup(Group::Cq), 4);
  groups->addWidget(zoneGroup(Group::Itu), 9);

  connect(m_cqChoice, &QRadioButton::toggled, this, [this] {
    m_settings.cqZones = m_cqChoice->isChecked();
    m_settings.ituZones = m_ituChoice->isChecked();
  });
  connect(m_ituChoice, &QRadioButton::toggled, this, [this] {
    m_settings.cqZones = m_cqChoice->isChecked();
    m_settings.ituZones = m_ituChoice->isChecked();
  });
  auto* okButton = new QPushButton("OK", this);
  connect(okButton, &QPushButton::clicked, this, &QDialog::close);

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

QWidget* ZoneDialog::zoneGroup(Group group) {
  const GroupShape shape = shapeOf(group);
  auto* box = new QGroupBox(shape.caption, this);
  auto* grid = new QGridLayout(box);
  // Zones run down the columns: 1 to 10 in the first column.
  for (int zone = 1; zone <= shape.count; ++zone) {
    const int position = shape.first + zone - 1;
    auto* check = new QCheckBox(QString::number(zone), box);
    check->setObjectName(QString("checkbox%1").arg(position));
    connect(check, &QCheckBox::toggled, this,
            [this, position](bool checked) { zoneToggled(position, checked); });
    m_zones[static_cast<std::size_t>(position - 1)] = check;
    grid->addWidget(check, (zone - 1) % kRowsPerColumn, (zone - 1) / kRowsPerColumn);
  }
  auto* clearAll = new QPushButton("Clear all", box);
  auto* selectAll = new QPushButton("Select all", box);
  connect(clearAll, &QPushButton::clicked, this, [this, group] { setAll(group, false); });
  connect(selectAll, &QPushButton::clicked, this, [this, group] { setAll(group, true); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(clearAll);
  buttons->addWidget(selectAll);
  grid->addLayout(buttons, kRowsPerColumn, 0, 1, grid->columnCount());
  return box;
}

void ZoneDialog::setAll(Group group, bool value) {
  const GroupShape shape = shapeOf(group);
  for (int position = shape.first; position < shape.first + shape.count; ++position)
    m_zones[static_cast<std::size_t>(position - 1)]->setChecked(value);
}

// toggled comes only when the state really changed: exactly when the box chooses its group.
void ZoneDialog::zoneToggled(int position, bool checked) {
  flagAt(m_settings, position) = checked;
  const bool cq = position <= kCqZones;
  m_settings.cqZones = cq;
  m_settings.ituZones = !cq;
  showGroupChoice();
}

void ZoneDialog::showGroupChoice() {
  showOptionPair(m_cqChoice, m_ituChoice, m_settings.cqZones, m_settings.ituZones);
}

void ZoneDialog::showSelection() {
  for (int position = 1; position <= kCqZones + kItuZones; ++position) {
    QCheckBox* check = m_zones[static_cast<std::size_t>(position - 1)];
    const QSignalBlocker block(check);
    check->setChecked(flagAt(m_settings, position));
  }
  showGroupChoice();
}

}  // namespace logsieve::ui
