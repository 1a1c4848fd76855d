// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "base/front_end.h"
#include "filter/filter_settings.h"

namespace logsieve::filter {

// Writes the text table and/or the CSV file from the filtered output, beside it. Row 0 holds the
// field names in order of first appearance, each further row one record; the text table pads
// every column to its widest cell, the CSV file quotes every trimmed cell. `keepGoing` is called
// after every line read (it lets events run); when it returns false the writing stops.
enum class ExportOutcome {
  Written,
  Failed,   // the message has been shown
  Stopped,  // `keepGoing` said no; what was written stays
};
ExportOutcome writeTableExports(const std::string& filteredPath, const FilterSettings& settings,
                                FrontEnd& frontEnd, const std::function<bool()>& keepGoing);

}  // namespace logsieve::filter
