// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window is placed when it is first shown.
#pragma once

#include <QPoint>

class QWidget;

namespace logsieve::ui {

// Moves `window` so that its frame is centred on `centre`, kept within the free area of its
// screen; a window larger than that area shows its top left corner, title bar included.
void centreOn(QWidget& window, const QPoint& centre);
// The same, centred on the screen.
void centreOnScreen(QWidget& window);

}  // namespace logsieve::ui
