// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "lists/folded_table.h"

namespace logsieve::lists {

// Hash and equality with the lookup rule of indexOfName: ASCII letters compared without regard
// to case. Transparent, so a view can be looked up without building a string.
struct FoldedHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept;
};
struct FoldedEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept;
};

// A hashed set of names with the lookup rule of indexOfName: ASCII letters compared without
// regard to case, an empty name never found.
class NameSet {
 public:
  bool contains(std::string_view name) const;
  // Adds the name; returns false when it was already there. An empty name is never stored and
  // never "already there".
  bool insert(std::string_view name);
  void clear() { m_names.clear(); }
  std::size_t size() const { return m_names.size(); }
  void prefetch(std::string_view name) const { m_names.prefetch(name); }

 private:
  FoldedTable m_names;
};

}  // namespace logsieve::lists
