// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/screen_fitted_area.h"

#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include "ui/placement.h"

namespace logsieve::ui {

// Fills the window with a scroll area around the content and keeps the window at a fixed size that
// suits its screen. That size is worked out again when the content is resized and when the window
// is shown, moved or changes screen. One event filter watches both the content and the window.
ScreenFittedArea::ScreenFittedArea(QWidget* content, QWidget& window)
    : QScrollArea(&window), m_window(window) {
  setObjectName("ScrollArea");
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setWidget(content);
  auto* fill = new QVBoxLayout(&window);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(this);
  content->installEventFilter(this);
  window.installEventFilter(this);
  fitToScreen();
}

void ScreenFittedArea::fitToScreen() {
  const QScreen* screen = m_window.screen();
  if (screen == nullptr) return;
  // The frame counts against the screen: a free area of 1366 x 728 with a frame of 2 x 30 leaves
  // 1364 x 698.
  const QSize room = screen->availableGeometry().size() - frameAround(m_window);
  m_window.setFixedSize(fittedSize(
      widget()->sizeHint(), room, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)));
}

bool ScreenFittedArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::Resize) fitToScreen();
  if (watched == &m_window && event->type() == QEvent::Show) {
    fitToScreen();
    // The native window may not exist before the first show, so the connection waits until then;
    // being unique, it is not doubled by later shows.
    if (const QWindow* handle = m_window.windowHandle())
      connect(handle, &QWindow::screenChanged, this, &ScreenFittedArea::fitToScreen,
              Qt::UniqueConnection);
  }
  // Once the window manager has framed the window its frame is known: the window may have to
  // be smaller to fit the screen, and placed anew.
  if (watched == &m_window && event->type() == QEvent::Move) {
    // Centres only after a change of size, or the user could never move the window. The move that
    // centring causes finds the size settled and ends there.
    const QSize before = m_window.size();
    fitToScreen();
    if (m_window.size() != before) centreOnScreen(m_window);
  }
  return QScrollArea::eventFilter(watched, event);
}

}  // namespace logsieve::ui
