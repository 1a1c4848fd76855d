// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's content, shown whole where the screen has room for it; on a small screen,
// or at a large scale, in a scroll area the size of the screen's room, every control in reach.
#pragma once

#include <QScrollArea>

namespace logsieve::ui {

class ScreenFittedArea : public QScrollArea {
  Q_OBJECT
 public:
  // Fills `window`, whose size it fixes from then on; `content` has a fixed size of its own.
  ScreenFittedArea(QWidget* content, QWidget& window);

  // The window's size: the content's, or the screen's room where that is smaller.
  void fitToScreen();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& m_window;
};

}  // namespace logsieve::ui
