// SPDX-License-Identifier: GPL-3.0-or-later
// Before a run that takes nothing from the analysis of its source (no field names, no calls by
// number of QSOs), the source need not be read twice: it is enough to know that the analysis
// would have found nothing wrong with it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "adif/source_analysis.h"
#include "base/line_reader.h"

namespace logsieve::adif {

// Whether the analysis would finish on the source at `path` without a message: its header ends
// (found line by line as the analysis finds it) and no line is longer than `maxLineLength`.
// Past the header only a few bytes are read about every `maxLineLength` bytes: line breaks found
// no further apart leave no room for a longer line between them. False wherever either is in
// doubt: a header without end, a stretch without a line break that long, a file that cannot be
// read.
bool headerEndsAndLinesFit(const std::string& path,
                           std::size_t maxLineLength = base::kMaxLineLength);

// In the place of analyseSourceFile for such a run: Finished as soon as headerEndsAndLinesFit
// says so, the inventory holding no field names and no calls, and `restoreFieldSelection`
// called with it. Otherwise the analysis itself, so that a source it stops at gets its own
// message and outcome.
AnalysisOutcome checkHeaderOnly(
    const std::string& path, SourceInventory& inventory, FrontEnd& frontEnd,
    StopFlag& stopRequested,
    const std::function<void(const SourceInventory&)>& restoreFieldSelection = {},
    const base::SplitOptions& options = {});

}  // namespace logsieve::adif
