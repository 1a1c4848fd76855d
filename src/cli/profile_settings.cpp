// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/profile.h"

namespace logsieve::cli {

void restoreProfileFieldSelection(const std::string&, const adif::SourceInventory&, filter::FilterSettings&) {}

std::optional<std::string> applyProfile(const std::string&, const lists::ReferenceLists&, const adif::SourceInventory&,
                                        filter::FilterSettings&, stats::StatisticsOptions&) {
  return std::nullopt;
}

}  // namespace logsieve::cli
