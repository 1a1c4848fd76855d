// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop_state.h"

#include <utility>

namespace logsieve::ui {

// Builds the shared state in the order of declaration: the model needs the lists, the statistics
// need both.
DesktopState::DesktopState(lists::ReferenceLists referenceLists, char decimalSeparator)
    : lists(std::move(referenceLists)),
      model(lists),
      statistics(model.statisticsOptions(), lists, decimalSeparator) {}

}  // namespace logsieve::ui
