// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/program_icon.h"

namespace logsieve::ui {

// Gathers seven square PNG images, 16 to 256 pixels, from the Qt resources into one icon.
QIcon programIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/logsieve-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace logsieve::ui
