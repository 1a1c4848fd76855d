// SPDX-License-Identifier: GPL-3.0-or-later
// Where the tags of one record stand, so that reading many fields does not search the whole
// record for each of them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace logsieve::adif {

// Every '<' of the upper-cased record with the eight bytes after it: a search for "<" NAME ":"
// compares those bytes of each '<' in turn, and only for a match the rest of the name and the
// ':', so it finds what a search of the whole text finds at a fraction of the cost.
class TagIndex {
 public:
  // More '<' than this, and the record is searched as a whole instead: the index stays small
  // whatever the record holds.
  static constexpr std::size_t kMaxEntries = 1 << 16;

  // Indexes another record.
  void build(std::string_view upperRecord);
  // Position of the '<' of the first "<" NAME ":" in the record, or npos. The record must be the
  // one given to build().
  std::size_t find(std::string_view upperRecord, std::string_view name) const;

 private:
  struct Entry {
    std::uint64_t head;    // the eight bytes after the '<', zero-padded past the record's end
    std::size_t position;  // of the '<'
  };

  std::vector<Entry> m_entries;  // the first m_count hold the record's '<'; more may follow
  std::size_t m_count = 0;
  bool m_complete = true;  // false: too many '<', find() searches the text
};

}  // namespace logsieve::adif
