// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/recent_logs_menu.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "ui/display_text.h"

namespace logsieve::ui {
namespace {

// The arrow the style draws on a drop-down box.
QIcon dropDownArrow(const QWidget& box) {
  const int side = box.fontMetrics().height();
  // The pixmap is sized in device pixels and then told its ratio, so the drawing below works in
  // logical units: a side of 16 at ratio 2 gives 32 sharp pixels.
  QPixmap arrow(QSize(side, side) * box.devicePixelRatio());
  arrow.setDevicePixelRatio(box.devicePixelRatio());
  arrow.fill(Qt::transparent);
  QPainter painter(&arrow);
  QStyleOption option;
  option.initFrom(&box);
  // The arrow takes the middle half of the square: with a side of 16, an 8 by 8 box at (4, 4).
  option.rect = QRect(side / 4, side / 4, side / 2, side / 2);
  box.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, &box);
  return QIcon(arrow);
}

// A caption in a menu: "&" would mark the key that picks the entry.
QString menuText(const std::string& path) {
  return displayText(path).replace('&', "&&");
}

}  // namespace

RecentLogsMenu::RecentLogsMenu(settings::SettingsModel& model, QLineEdit& box)
    : QObject(&box),
      m_model(model),
      m_box(box),
      m_arrow(box.addAction(dropDownArrow(box), QLineEdit::TrailingPosition)),
      m_menu(new QMenu(&box)) {
  m_arrow->setObjectName("RecentLogs");
  m_arrow->setToolTip("Recent logs (Alt+Down)");
  m_arrow->setVisible(false);
  m_menu->setObjectName("RecentLogsMenu");
  connect(m_arrow, &QAction::triggered, this, &RecentLogsMenu::open);
  box.installEventFilter(this);
  // The arrow is on show only while there is a log to offer; it starts hidden and this listener
  // brings it out.
  m_model.listen([this](const settings::Change& change) {
    if (change.topic == settings::Topic::RecentLogs || change.topic == settings::Topic::Everything)
      m_arrow->setVisible(!m_model.recentLogs().empty());
  });
}

void RecentLogsMenu::setEnabled(bool enabled) {
  m_arrow->setEnabled(enabled);
}

// Builds the menu anew at each opening, after the missing logs have been dropped. With none left,
// no empty menu pops up.
void RecentLogsMenu::open() {
  m_model.dropMissingRecentLogs();
  m_menu->clear();
  for (const std::string& path : m_model.recentLogs()) {
    // Each entry keeps its own copy of the path, because the model's list may change while the
    // menu is open.
    connect(m_menu->addAction(menuText(path)), &QAction::triggered, this,
            [this, path] { pick(path); });
  }
  if (!m_menu->isEmpty()) m_menu->popup(m_box.mapToGlobal(m_box.rect().bottomLeft()));
}

// A log gone since the menu opened is dropped too, without a message.
void RecentLogsMenu::pick(const std::string& path) {
  m_model.dropMissingRecentLogs();
  const auto& logs = m_model.recentLogs();
  if (std::find(logs.begin(), logs.end(), path) != logs.end()) emit chosen(path);
}

bool RecentLogsMenu::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Alt must be the only modifier. The key is consumed even while the arrow is hidden or
    // disabled, so the box never acts on it; otherwise it triggers the arrow, the same way in as a
    // click.
    if (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) {
      if (m_arrow->isEnabled() && m_arrow->isVisible()) m_arrow->trigger();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace logsieve::ui
