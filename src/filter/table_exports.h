// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "filter/filter_settings.h"
#include "filter/front_end.h"

namespace logsieve::filter {

// Writes the text table and/or the CSV file from the filtered output, beside it. Row 0 holds the
// field names in order of first appearance, each further row one record; the text table pads
// every column to its widest cell, the CSV file quotes every trimmed cell. False when the run
// must end (the message has been shown).
bool writeTableExports(const std::string& filteredPath, const FilterSettings& settings,
                       FrontEnd& frontEnd);

}  // namespace logsieve::filter
