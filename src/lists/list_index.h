// SPDX-License-Identifier: GPL-3.0-or-later
// A hashed form of indexOfName for the long lists looked up once per record.
#pragma once

#include <cstdint>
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
  // Names of up to eight bytes (bands, modes), letters upper-cased, as one number each: looking
  // one up costs a multiplication and a comparison or two.
  struct ShortName {
    std::uint64_t folded = 0;
    std::uint32_t length = 0;  // 0: the slot is free
    int position = -1;
  };
  // The slot of the name, or the free one where it would go.
  std::size_t slotOf(std::uint64_t folded, std::size_t length) const;
  void addShort(std::string_view name, int position);

  std::vector<ShortName> m_short;  // a power of two of slots, at most half of them taken
  std::unordered_map<std::string, int, FoldedHash, FoldedEqual> m_long;
};

}  // namespace logsieve::lists
