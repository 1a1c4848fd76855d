// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop_state.h"

#include <utility>

namespace logsieve::ui {

DesktopState::DesktopState(lists::ReferenceLists referenceLists, char decimalSeparator)
    : lists(std::move(referenceLists)),
      statisticsOptions(stats::startStatisticsOptions(lists)),
      statistics(statisticsOptions, lists, decimalSeparator) {
  settings.resizeSelections(lists);
}

}  // namespace logsieve::ui
