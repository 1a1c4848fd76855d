// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "adif/source_inventory.h"
#include "base/front_end.h"
#include "base/two_core_split.h"

namespace logsieve::adif {

enum class AnalysisOutcome {
  Finished,       // the header end was found; the inventory is complete
  HeaderMissing,  // no "<EOH>": the message was shown; the inventory holds what was gathered
  Stopped,        // the stop flag was set; field names emptied, call lists kept as gathered
  NoFile,         // nothing exists at the path: nothing changed, nothing shown
  Failed,         // the file could not be read, or is not a regular file (a folder, a FIFO, a
                  // device): the message was shown, the inventory is empty
};

inline constexpr const char* kHeaderMissingText = "<EOH> not found - no valid ADIF file!";

// Reads the whole source once and fills the inventory (field names, calls by number of QSOs).
// `restoreFieldSelection` runs when the header end was found, before the banner is hidden: the
// front end restores the saved choice of fields to keep there. The front end is called between
// lines throughout, the line count for the progress bar included, and a stop honoured there.
AnalysisOutcome analyseSourceFile(
    const std::string& path, SourceInventory& inventory, FrontEnd& frontEnd,
    StopFlag& stopRequested,
    const std::function<void(const SourceInventory&)>& restoreFieldSelection = {},
    const base::SplitOptions& options = {});

}  // namespace logsieve::adif
