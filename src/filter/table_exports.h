// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "base/front_end.h"
#include "base/output_file.h"
#include "filter/filter_settings.h"

namespace logsieve::filter {

// Writes the text table and/or the CSV file from the filtered output, read at `readPath`, into
// `text` and `csv`, which the caller puts in place beside `filteredPath`. Row 0 holds the field
// names in order of first appearance, each further row one record; the text table pads every
// column to its widest cell, the CSV file quotes every trimmed cell. A table of more than
// kMaxTableColumns columns is not written. `keepGoing` is called after every line read (it lets
// events run); when it returns false the writing stops.
inline constexpr std::size_t kMaxTableColumns = 1000;
enum class ExportOutcome {
  Written,
  Failed,   // the message has been shown
  Stopped,  // `keepGoing` said no; what was written stays
};
ExportOutcome writeTableExports(const std::string& filteredPath, const std::string& readPath,
                                const FilterSettings& settings, FrontEnd& frontEnd,
                                const std::function<bool()>& keepGoing, base::OutputFile& text,
                                base::OutputFile& csv);

}  // namespace logsieve::filter
