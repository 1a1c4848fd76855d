// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/list_index.h"

#include "lists/reference_lists.h"

namespace logsieve::lists {

ListIndex::ListIndex(const std::vector<std::string>& list) {
  m_first.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].empty()) m_first.emplace(list[i], static_cast<int>(i));  // keeps the first
  }
}

int ListIndex::find(std::string_view name) const {
  if (name.empty()) return -1;
  const auto found = m_first.find(name);
  return found == m_first.end() ? -1 : found->second;
}

}  // namespace logsieve::lists
