// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/text.h"

namespace logsieve::adif {

// The field names of a log as its text spells them (in upper or lower case, say), each with the
// place of the name in the analysis's list, looked up by their bytes as they stand: a log has
// few names in few spellings, met over and over. Only names of up to sixteen bytes are kept,
// with sixteen bytes to read from their start.
//
// It also remembers which two spellings followed each spelling last: a logger writes its fields
// in the same order record after record, so most names are found by comparing them with the
// one expected, without a look-up.
class NameCache {
  struct Expected;

 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // A spelling found: the name's place in the list (kNone: not found), and where the spellings
  // that followed it are remembered.
  struct Found {
    std::size_t index = kNone;
    const Expected* next = nullptr;
  };

  NameCache()
      : m_slots(kSize),
        m_expected(kWaysExpected * (kSize + 1)),
        m_recordStart{kNone, m_expected.data()} {}
  // Found holds places in the table.
  NameCache(const NameCache&) = delete;
  NameCache& operator=(const NameCache&) = delete;

  // The spelling of `length` bytes at `start`, `end` being where the text ends.
  Found find(const char* start, std::size_t length, const char* end) const {
    Key key;
    const std::size_t set = setOf(start, length, end, key);
    if (set == kNone) return {};
    for (std::size_t slot = set; slot < set + kWays; ++slot) {
      if (m_slots[slot].key == key) return {m_slots[slot].index, expectedAfter(slot)};
    }
    return {};
  }
  // Keeps the spelling of the name with place `index`, unless it is too long or too near `end`.
  // The newest spelling takes the first slot of its set; the one in the last leaves the cache.
  void add(const char* start, std::size_t length, const char* end, std::size_t index);

  // What stands "before" a record's first name.
  const Found* recordStart() const { return &m_recordStart; }
  // The spelling at `start` when it is one of those that followed `previous` last; else nullptr.
  // Sixteen bytes from `start` on must be readable.
  const Found* expected(const Found* previous, const char* start, std::size_t length) const {
    const Expected* const ways = previous->next;
    const std::uint64_t first = base::loadWord(start);
    const std::uint64_t second = base::loadWord(start + 8);
    for (std::size_t way = 0; way < kWaysExpected; ++way) {
      const Expected& e = ways[way];
      if (length == e.key.length && (first & e.firstMask) == e.key.first &&
          (second & e.secondMask) == e.key.second) {
        return &e.found;
      }
    }
    return nullptr;
  }
  // Remembers that `found`, what find() gave for the bytes at `start`, followed `previous`.
  // Returns where it is kept now.
  const Found* expect(const Found* previous, const Found& found, const char* start,
                      std::size_t length);

 private:
  static constexpr std::size_t kSize = 1024;
  // Sets of four slots: the spellings of a log's names seldom meet five to a set, where they
  // would keep pushing each other out.
  static constexpr std::size_t kWays = 4;
  // A field left out now and then gives a spelling two that follow it.
  static constexpr std::size_t kWaysExpected = 2;

  // A name of up to sixteen bytes as it stands: two words, zero-padded, and its length.
  struct Key {
    std::uint64_t first = 0;   // bytes 0..7
    std::uint64_t second = 0;  // bytes 8..15
    std::size_t length = 0;    // 0: an empty slot (an empty name is never looked up)
    bool operator==(const Key&) const = default;
  };
  struct Slot {
    Key key;
    std::size_t index = 0;
  };
  struct Expected {
    Key key{0, 0, kNone};  // kNone: none (no name is that long)
    std::uint64_t firstMask = 0;
    std::uint64_t secondMask = 0;
    Found found;
  };

  // Which bytes of the two words of a key belong to a name of `length` bytes.
  static std::uint64_t firstMaskOf(std::size_t length) {
    return length >= 8 ? ~0ull : (1ull << (8 * length)) - 1;
  }
  static std::uint64_t secondMaskOf(std::size_t length) {
    return length <= 8 ? 0 : length == 16 ? ~0ull : (1ull << (8 * (length - 8))) - 1;
  }
  // The first slot of the name's set (its key set in `key`), or kNone.
  static std::size_t setOf(const char* start, std::size_t length, const char* end, Key& key) {
    if (std::endian::native != std::endian::little || length > 16 || length == 0 ||
        end == nullptr || end - start < 16) {
      return kNone;
    }
    key = {base::loadWord(start) & firstMaskOf(length),
           base::loadWord(start + 8) & secondMaskOf(length), length};
    const std::uint64_t mixed =
        (key.first * 0x9E3779B97F4A7C15ull) ^ (key.second * 0xC2B2AE3D27D4EB4Full) ^ key.length;
    return static_cast<std::size_t>(mixed >> 48) % (kSize / kWays) * kWays;
  }

  const Expected* expectedAfter(std::size_t slot) const {
    return m_expected.data() + kWaysExpected * (slot + 1);
  }

  std::vector<Slot> m_slots;
  // kWaysExpected for each slot and, first, for a record's start; the newest first.
  std::vector<Expected> m_expected;
  Found m_recordStart;
};

}  // namespace logsieve::adif
