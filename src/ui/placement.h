// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window is placed when it is first shown, and how large it may be there.
#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace logsieve::ui {

// Moves `window` so that its frame is centred on `centre`, kept within the free area of its
// screen; a window larger than that area shows its top left corner, title bar included.
void centreOn(QWidget& window, const QPoint& centre);
// The same, centred on the screen.
void centreOnScreen(QWidget& window);

// The size of a window that shows `content` within `room`: the content's own where it fits;
// else no more than the room, with room for a scroll bar `scrollBar` wide across each direction
// the content overflows.
QSize fittedSize(QSize content, QSize room, int scrollBar);

// What the window manager puts around `window`: its frame once known, else about a title bar.
QSize frameAround(const QWidget& window);

}  // namespace logsieve::ui
