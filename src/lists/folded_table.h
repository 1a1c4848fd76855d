// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace logsieve::lists {

// A hashed table of byte strings, each with a small count, with the lookup rule of indexOfName:
// ASCII letters compared without regard to case; an empty key is never stored.
//
// Built for logs with millions of distinct calls, in little memory: the upper-cased keys lie one
// after another in an arena of large blocks (a count byte, the length, the bytes), and an
// open-addressed index of 6-byte slots holds each key's place in the arena with eight bits of
// its hash, so that a look-up reads the arena only where those bits match. About 16 to 25 bytes
// per call of a log. prefetch() lets a caller start the index's memory access early.
class FoldedTable {
 public:
  FoldedTable();
  ~FoldedTable();
  FoldedTable(const FoldedTable& other);
  FoldedTable& operator=(const FoldedTable& other);
  FoldedTable(FoldedTable&&) noexcept;
  FoldedTable& operator=(FoldedTable&&) noexcept;

  // The hash a key is placed by. A caller that looks one key up in several steps computes it
  // once and passes it to the overloads that take one.
  static std::uint64_t hashOf(std::string_view key);

  // The count of the key, or nullptr when the key is not there (an empty key never is).
  const std::uint8_t* find(std::string_view key) const;
  // The count of the key, added with count 0 when new; `added` tells which. The key must not be
  // empty. The reference stays valid until clear().
  std::uint8_t& insert(std::string_view key, bool& added) {
    return insert(key, hashOf(key), added);
  }
  // The same with the key's hashOf.
  std::uint8_t& insert(std::string_view key, std::uint64_t hash, bool& added);
  // Starts loading the slot where the key belongs into the cache.
  void prefetch(std::string_view key) const {
    if (!key.empty()) prefetch(hashOf(key));
  }
  // The same with the key's hashOf.
  void prefetch(std::uint64_t hash) const;
  // Starts loading the key's count and bytes into the cache, found through its slot: best when
  // prefetch(hash) was called a while before.
  void prefetchEntry(std::uint64_t hash) const;

  // Calls visit(upperKey, count) for every key, in the order they were added (not in the order
  // of the slots: keys handed to another table that way would fill it in runs that make every
  // look-up there long).
  template <typename Visit>
  void forEach(Visit visit) const {
    walk([&](std::uint64_t, const Entry& entry) { visit(entry.key, *entry.count); });
  }

  std::size_t size() const { return m_size; }
  void clear();

 private:
  // A slot: eight bits of the key's hash above kPlaceBits, its place in the arena plus one below;
  // 0 for a free slot.
  static constexpr int kPlaceBits = 40;
  static constexpr std::uint64_t kPlaceMask = (std::uint64_t{1} << kPlaceBits) - 1;
  static constexpr std::size_t kSlotBytes = 6;
  static constexpr int kBlockBits = 20;

  struct Entry {
    std::uint8_t* count;
    std::string_view key;
  };

  static std::uint64_t placeOf(std::uint64_t slot) { return (slot & kPlaceMask) - 1; }
  Entry entryAt(std::uint64_t place) const;
  // Calls visit(place, entry) for every key in the arena, in the order they were added.
  template <typename Visit>
  void walk(Visit visit) const {
    for (std::size_t block = 0; block < m_blocks.size(); ++block) {
      for (std::uint64_t at = 0; at < m_blockEnds[block];) {
        const std::uint64_t place = (std::uint64_t{block} << kBlockBits) + at;
        const Entry entry = entryAt(place);
        visit(place, entry);
        at =
            static_cast<std::uint64_t>(entry.key.data() + entry.key.size() - m_blocks[block].get());
      }
    }
  }
  // Copies count and key into the arena; where they stand.
  std::uint64_t store(std::string_view key);
  // The slot holding the key, or the free slot where it belongs.
  std::size_t findSlot(std::string_view key, std::uint64_t hash) const;
  std::uint64_t slot(std::size_t i) const;
  void setSlot(std::size_t i, std::uint64_t value);
  static std::uint64_t tagOf(std::uint64_t hash) { return (hash >> 56) << kPlaceBits; }
  void grow();

  std::vector<unsigned char> m_slots;  // m_slotCount slots and eight bytes to read the last
  std::size_t m_slotCount = 0;         // a power of two, or 0
  std::vector<std::unique_ptr<char[]>> m_blocks;  // the arena; a large key has blocks of its own
  std::vector<std::uint64_t> m_blockEnds;  // the bytes used in each block (0: none of its own)
  std::uint64_t m_used = 0;                // where the next key goes in the arena
  std::size_t m_size = 0;
};

}  // namespace logsieve::lists
