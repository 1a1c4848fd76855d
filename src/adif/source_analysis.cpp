// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/source_analysis.h"

namespace logsieve::adif {

AnalysisOutcome analyseSourceFile(const std::string&, SourceInventory& inventory, FrontEnd&, StopFlag&,
                                  const std::function<void(const SourceInventory&)>&) {
  inventory.headerFound = true;
  return AnalysisOutcome::Finished;
}

}  // namespace logsieve::adif
