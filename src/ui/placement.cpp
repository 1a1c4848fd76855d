// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/placement.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace logsieve::ui {
namespace {

// From `wanted` as far into [first, last] as a span of `length` goes, its start first.
int within(int wanted, int length, int first, int last) {
  // With room from 0 to 1919 and a length of 800 the last start is 1120, so 1500 becomes 1120 and
  // -50 becomes 0. A span longer than the room starts at first.
  return std::max(first, std::min(wanted, last - length + 1));
}

}  // namespace

void centreOn(QWidget& window, const QPoint& centre) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QRect room = screen->availableGeometry();
  // The frame's size counts, since move() places the window with its title bar and borders.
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

QSize fittedSize(QSize content, QSize room, int scrollBar) {
  // Content of 1000 by 900 in a room of 1010 by 800 with a 16-pixel bar becomes 1016 wide, then
  // 916 high, and is cut to 1010 by 800.
  if (content.height() > room.height()) content.rwidth() += scrollBar;
  // Also when only the bar above makes it too wide.
  if (content.width() > room.width()) content.rheight() += scrollBar;
  return content.boundedTo(room);
}

QSize frameAround(const QWidget& window) {
  const QSize frame = window.frameGeometry().size() - window.size();
  // Until the window system has framed the window the difference is empty, and the style's
  // measures stand in: a border of 4 and a title of 24 give 8 by 32.
  if (!frame.isEmpty()) return frame;
  const QStyle* style = window.style();
  const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
  const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  return {2 * border, title + 2 * border};
}

}  // namespace logsieve::ui
