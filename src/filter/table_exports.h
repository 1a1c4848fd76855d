// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "filter/filter_settings.h"
#include "filter/front_end.h"

namespace logsieve::filter {

// Writes the text table and/or the CSV file from the filtered output. False when the run must
// end (the message has been shown).
bool writeTableExports(const std::string& filteredPath, const FilterSettings& settings, FrontEnd& frontEnd);

}  // namespace logsieve::filter
