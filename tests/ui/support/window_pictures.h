// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the statistics window's pages, for looking at them (not compared by any test).
#pragma once

#include <QString>

namespace logsieve::ui {
class StatisticsWindow;
}

namespace logsieve::testing {

// Shows the window and saves each page and the digital modes dialog as PREFIX-band.png,
// PREFIX-mode.png, PREFIX-month.png, PREFIX-year.png, PREFIX-qsl.png, PREFIX-dxcc.png,
// PREFIX-cq-zones.png and PREFIX-digital-modes.png in `folder`; false when a picture could not
// be written.
bool saveStatisticsPictures(ui::StatisticsWindow& window, const QString& folder,
                            const QString& prefix);

}  // namespace logsieve::testing
