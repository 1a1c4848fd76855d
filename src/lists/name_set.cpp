// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/name_set.h"

#include "base/text.h"

namespace logsieve::lists {

// Hash and equality both disregard ASCII case, because names that compare equal must also hash
// equal in an unordered container; NameSet leaves its own folding to FoldedTable.
std::size_t FoldedHash::operator()(std::string_view text) const noexcept {
  std::size_t hash = 14695981039346656037ull;  // FNV-1a over the upper-cased bytes
  for (char c : text) {
    hash ^= static_cast<unsigned char>(base::upperAscii(c));
    hash *= 1099511628211ull;
  }
  return hash;
}

bool FoldedEqual::operator()(std::string_view a, std::string_view b) const noexcept {
  return base::equalsNoCase(a, b);
}

bool NameSet::contains(std::string_view name) const {
  return m_names.find(name) != nullptr;
}

bool NameSet::insert(std::string_view name) {
  // Stops before the table, whose insert needs a non-empty key.
  if (name.empty()) return true;
  bool added = false;
  m_names.insert(name, added);
  return added;
}

}  // namespace logsieve::lists
