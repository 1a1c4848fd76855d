// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace logsieve::lists {

// A hashed table of byte strings, each with a small count, with the lookup rule of indexOfName:
// ASCII letters compared without regard to case; an empty key is never stored.
//
// Built for logs with millions of records: an open-addressed array of 24-byte slots in which
// keys of up to 16 bytes (nearly every call) lie in the slot itself, so a look-up touches one
// cache line, and prefetch() lets a caller start that memory access well before it needs it.
class FoldedTable {
 public:
  // The count of the key, or nullptr when the key is not there (an empty key never is).
  const std::uint8_t* find(std::string_view key) const;
  // The count of the key, added with count 0 when new; `added` tells which. The key must not be
  // empty.
  std::uint8_t& insert(std::string_view key, bool& added);
  // Starts loading the slot where the key belongs into the cache.
  void prefetch(std::string_view key) const;

  // Calls visit(upperKey, count) for every key, in no particular order.
  template <typename Visit>
  void forEach(Visit visit) const {
    for (const Slot& slot : m_slots) {
      if (slot.length != 0) visit(keyOf(slot), slot.count);
    }
  }

  std::size_t size() const { return m_size; }
  void clear();

 private:
  static constexpr std::size_t kInlineKey = 16;
  struct Slot {
    std::uint32_t length = 0;  // 0: a free slot
    std::uint8_t count = 0;
    char key[kInlineKey];  // the upper-cased key when it fits, else its offset in m_longKeys
  };

  std::string_view keyOf(const Slot& slot) const;
  // The slot holding the key, or the free slot where it belongs.
  std::size_t findSlot(std::string_view key, std::uint64_t hash) const;
  void grow();

  std::vector<Slot> m_slots;  // a power of two in size, or empty
  std::size_t m_size = 0;
  std::string m_longKeys;  // upper-cased keys longer than kInlineKey, one after another
};

}  // namespace logsieve::lists
