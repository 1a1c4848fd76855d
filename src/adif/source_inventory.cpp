// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/source_inventory.h"

#include "adif/text.h"

namespace logsieve::adif {
namespace {

constexpr std::uint8_t kLastList = 11;

// The call as it is kept, upper case. A call fits the string's own buffer, so building the key
// costs no allocation; a std::string key also lets the table keep each entry's hash, which makes
// a look-up among a million calls notably faster than hashing a view.
std::string upperKey(std::string_view call) {
  std::string key;
  toUpperInto(call, key);
  return key;
}

}  // namespace

bool SourceInventory::callInList(std::string_view call, int n) const {
  if (call.empty() || n < 1 || n > kLastList) return false;
  const auto found = m_callCounts.find(upperKey(call));
  return found != m_callCounts.end() && found->second == n;
}

void SourceInventory::countCall(std::string_view call) {
  if (call.empty()) return;
  std::uint8_t& count = m_callCounts[upperKey(call)];
  if (count < kLastList) ++count;
}

}  // namespace logsieve::adif
