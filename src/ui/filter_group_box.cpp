// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/filter_group_box.h"

#include <QCheckBox>
#include <QLabel>

#include "ui/setting_controls.h"

namespace logsieve::ui {
namespace {

const QColor kSilver(192, 192, 192);

// An empty palette gives the widget its parent's colours back.
void colour(QWidget* widget, bool on, bool text) {
  if (!on) {
    widget->setPalette(QPalette());
    return;
  }
  QPalette colours = widget->palette();
  colours.setColor(QPalette::Window, kSilver);
  if (text) colours.setColor(QPalette::WindowText, Qt::red);
  widget->setPalette(colours);
}

}  // namespace

FilterGroupBox::FilterGroupBox(filter::Criterion criterion, const QString& title,
                               SettingControls& controls, QWidget* parent, Caption caption)
    : QGroupBox(title, parent) {
  const filter::SettingRow& useRow = filter::useRow(criterion);
  m_use = controls.flag(useRow.member, this);
  // "CheckBox4" is in "GroupBox4"; a newer use box's group takes its name and "Group".
  const QString useName = m_use->objectName();
  setObjectName(useName.startsWith("CheckBox") ? QString(useName).replace("CheckBox", "GroupBox")
                                               : useName + "Group");
  if (caption == Caption::BesideUseBox) {
    m_captionLabel = new QLabel(m_use->text(), this);
    m_captionLabel->setObjectName(m_use->objectName().replace("CheckBox", "Label"));
    m_use->setAccessibleName(m_use->text());
    m_use->setText(QString());
  }
  controls.onShow(criterion, [this] { paint(); });
}

void FilterGroupBox::paint() {
  const bool on = m_use->isChecked();
  colour(this, on, false);
  setAutoFillBackground(on);
  // The controls show the group's silver through their own background: one filled by itself
  // would stand out from the shade the style gives the group's frame.
  colour(m_use, on, m_captionLabel == nullptr);
  if (m_captionLabel != nullptr) colour(m_captionLabel, on, true);
}

}  // namespace logsieve::ui
