// SPDX-License-Identifier: GPL-3.0-or-later
// Where the field tags of one record stand, so that reading many fields does not search the
// whole record for each of them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace logsieve::adif {

// For every '<' of the upper-cased record that has a ':' after it: the text between them and
// where the '<' stands. A name without ':' stands as "<" NAME ":" at a position exactly when the
// entry there holds NAME, so the first such entry answers what a search for "<" NAME ":" would.
class TagIndex {
 public:
  // More '<' than this with a ':' after them, and the record is searched as a whole instead:
  // the index stays small whatever the record holds.
  static constexpr std::size_t kMaxEntries = 1 << 16;

  void build(std::string_view upperRecord);
  // Position of the '<' of the first "<" NAME ":" in the record the index was built from, or npos.
  std::size_t find(std::string_view upperRecord, std::string_view name) const;

 private:
  struct Entry {
    std::uint64_t head;    // the name's first eight bytes, zero-padded
    std::size_t position;  // of the '<'
    std::size_t length;    // of the name
  };
  std::vector<Entry> m_entries;
  bool m_complete = true;  // false: too many tags, find() searches the text
};

}  // namespace logsieve::adif
