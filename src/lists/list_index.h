// SPDX-License-Identifier: GPL-3.0-or-later
// A hashed form of indexOfName for the long lists looked up once per record.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lists/name_set.h"

namespace logsieve::lists {

// The position of the first entry of each name in one list, with the rule of indexOfName
// (ASCII letters compared without regard to case, an empty name never found).
class ListIndex {
 public:
  ListIndex() = default;
  explicit ListIndex(const std::vector<std::string>& list);
  // The position indexOfName gives for the list the index was built from.
  int find(std::string_view name) const;

 private:
  std::unordered_map<std::string, int, FoldedHash, FoldedEqual> m_first;
};

}  // namespace logsieve::lists
