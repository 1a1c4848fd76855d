// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace logsieve::adif {

// What the analysis of a source file found: the field names of its records and, for every
// call, in how many records it occurs.
struct SourceInventory {
  std::vector<std::string> fieldNames;  // upper case, alphabetical, each once
  bool headerFound = false;

  // Whether `call` stands in call list n (1..11): met in exactly n records, or in 11 or more
  // for n = 11. Letter case is ignored; an empty call is never found.
  bool callInList(std::string_view call, int n) const;
};

}  // namespace logsieve::adif
