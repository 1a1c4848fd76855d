// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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

  // One more record with this call: the call moves up from list n to list n + 1, and stays in
  // list 11 once there. An empty call is never found afterwards, so it is not kept.
  void countCall(std::string_view call);
  void clearCalls() { m_callCounts.clear(); }

 private:
  // Keyed by the upper-cased call; the count saturates at 11, the number of the last list.
  std::unordered_map<std::string, std::uint8_t> m_callCounts;
};

}  // namespace logsieve::adif
