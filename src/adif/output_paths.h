// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace logsieve::adif {

struct OutputPaths {
  std::string filtered;
  std::string unfiltered;
};

// "log.adi" -> "log_filtered.adi" / "log_unfiltered.adi" (the extension keeps its letter case);
// another extension gets the same insertion before it ("log.adif" -> "log_filtered.adif"); a name
// without one gets the suffix appended. Nothing when an output would equal the source.
std::optional<OutputPaths> outputPaths(const std::string& sourcePath);

// The text or CSV export beside the filtered output: its extension replaced by `extension`
// ("txt" or "csv"), or "." and `extension` appended when there is none or when that would
// replace the output ("log_filtered" -> "log_filtered.csv", "x.txt" -> "x.txt.txt").
std::string exportPath(const std::string& filteredPath, const std::string& extension);

}  // namespace logsieve::adif
