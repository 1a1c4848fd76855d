// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon, in the sizes the desktop installs, built into the program so every window
// carries it wherever the program runs from.
#pragma once

#include <QIcon>

namespace logsieve::ui {

QIcon programIcon();

}  // namespace logsieve::ui
