// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/records_found_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace logsieve::ui {

// Shows a caption and a count side by side in a sunken frame and turns a click on the caption into
// captionClicked. QLabel has no click signal, so the panel installs itself as the caption's event
// filter and waits for the mouse release there. The count is only styled here; its text is set
// from outside through count().
RecordsFoundPanel::RecordsFoundPanel(QWidget* parent)
    : QFrame(parent),
      m_caption(new QLabel("Records found:", this)),
      m_count(new QLabel("0", this)) {
  setObjectName("Panel1");
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  m_caption->setObjectName("Label12");
  m_caption->setCursor(Qt::PointingHandCursor);
  m_caption->installEventFilter(this);
  m_count->setObjectName("Label13");
  QFont large = m_count->font();
  large.setPointSize(13);
  large.setBold(true);
  m_count->setFont(large);
  QPalette highlight = m_count->palette();
  // Borrows the theme's selection colour for the digits, so they follow the desktop's colours.
  highlight.setColor(QPalette::WindowText, highlight.color(QPalette::Highlight));
  m_count->setPalette(highlight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 0, 6, 0);
  row->addWidget(m_caption);
  row->addStretch();
  row->addWidget(m_count);
}

bool RecordsFoundPanel::eventFilter(QObject* watched, QEvent* event) {
  // The release of any mouse button counts as a click.
  if (watched == m_caption && event->type() == QEvent::MouseButtonRelease) {
    emit captionClicked();
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

QLabel* versionLabel(const QString& text, QWidget* parent) {
  auto* version = new QLabel(text, parent);
  version->setObjectName("Label16");
  QFont small("Arial", 7);
  small.setItalic(true);
  version->setFont(small);
  QPalette blue = version->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  version->setPalette(blue);
  version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return version;
}

}  // namespace logsieve::ui
