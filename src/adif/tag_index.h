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
//
// The index grows as far as the names asked for need: the tags a filter reads mostly stand in
// the first part of a record, so the rest of it is often never indexed.
class TagIndex {
 public:
  // More '<' than this with a ':' after them, and the record is searched as a whole instead:
  // the index stays small whatever the record holds.
  static constexpr std::size_t kMaxEntries = 1 << 16;

  // Starts the index of another record (nothing of it is indexed yet).
  void reset();
  // Position of the '<' of the first "<" NAME ":" in the record, or npos. The record must be the
  // same from reset() on.
  std::size_t find(std::string_view upperRecord, std::string_view name);

 private:
  struct Entry {
    std::uint64_t head;    // the name's first eight bytes, zero-padded
    std::size_t position;  // of the '<'
    std::size_t length;    // of the name
  };
  // Indexes the tags after the last one indexed until one holds the name; its entry, or npos
  // when the record ends first (or holds too many tags).
  std::size_t extendTo(std::string_view upperRecord, std::uint64_t head, std::string_view name);

  std::vector<Entry> m_entries;
  std::size_t m_scanFrom = 0;  // where the search for the next '<' goes on
  std::size_t m_colon = 0;     // the ':' the last '<' indexed took (several '<' may share it)
  bool m_ended = false;        // every tag of the record is indexed
  bool m_complete = true;      // false: too many tags, find() searches the text
};

}  // namespace logsieve::adif
