// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/placement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace logsieve::ui {
namespace {

// From `wanted` as far into [first, last] as a span of `length` goes, its start first.
int within(int wanted, int length, int first, int last) {
  return std::max(first, std::min(wanted, last - length + 1));
}

}  // namespace

void centreOn(QWidget& window, const QPoint& centre) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QRect room = screen->availableGeometry();
  const QSize frame = window.frameGeometry().size();
  const int x = centre.x() - frame.width() / 2;
  const int y = centre.y() - frame.height() / 2;
  window.move(within(x, frame.width(), room.left(), room.right()),
              within(y, frame.height(), room.top(), room.bottom()));
}

void centreOnScreen(QWidget& window) {
  if (const QScreen* screen = window.screen())
    centreOn(window, screen->availableGeometry().center());
}

}  // namespace logsieve::ui
