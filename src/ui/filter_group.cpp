// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/filter_group.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace logsieve::ui {
namespace {

// Colours a filter group by the state of its use box, which is read once; the group box, the use
// box and any separate caption then take the "on" colours or go back to inherited ones.
const QColor kSilver(192, 192, 192);

// An empty palette gives the widget its parent's colours back.
void paint(QWidget* widget, bool on, bool background, bool text) {
  if (!on) {
    widget->setPalette(QPalette());
    widget->setAutoFillBackground(false);
    return;
  }
  QPalette colours = widget->palette();
  if (background) colours.setColor(QPalette::Window, kSilver);
  if (text) colours.setColor(QPalette::WindowText, Qt::red);
  widget->setPalette(colours);
  widget->setAutoFillBackground(background);
}

}  // namespace

void paintGroup(const FilterGroup& group) {
  const bool on = group.use->isChecked();
  paint(group.box, on, true, false);
  // Just one text turns red: the separate caption if there is one, else the use box's own.
  paint(group.use, on, true, group.caption == nullptr);
  if (group.caption != nullptr) paint(group.caption, on, false, true);
}

}  // namespace logsieve::ui
