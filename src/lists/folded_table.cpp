// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/folded_table.h"

#include <cstring>

#include "base/text.h"

namespace logsieve::lists {
namespace {

// The bytes of key[at..at+n) (n <= 8) as a word, upper-cased, zero-padded.
std::uint64_t upperChunk(std::string_view key, std::size_t at, std::size_t n) {
  std::uint64_t word = 0;
  std::memcpy(&word, key.data() + at, n);
  return base::upperWord(word);
}

// Over the upper-cased key, eight bytes at a time: calls are short, so a few multiplications.
std::uint64_t foldedHash(std::string_view key) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  std::uint64_t hash = key.size() * kMultiplier;
  std::size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) {
    hash = (hash ^ upperChunk(key, i, 8)) * kMultiplier;
    hash ^= hash >> 29;
  }
  if (i < key.size()) hash = (hash ^ upperChunk(key, i, key.size() - i)) * kMultiplier;
  hash ^= hash >> 32;
  hash *= 0xD6E8FEB86659FD93ull;
  hash ^= hash >> 32;
  return hash;
}

// Whether `key` upper-cased equals `upperKey` (of the same length).
bool sameUpper(std::string_view key, std::string_view upperKey) {
  std::size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) {
    std::uint64_t stored = 0;
    std::memcpy(&stored, upperKey.data() + i, 8);
    if (upperChunk(key, i, 8) != stored) return false;
  }
  if (i == key.size()) return true;
  std::uint64_t stored = 0;
  std::memcpy(&stored, upperKey.data() + i, key.size() - i);
  return upperChunk(key, i, key.size() - i) == stored;
}

}  // namespace

std::string_view FoldedTable::keyOf(const Slot& slot) const {
  if (slot.length <= kInlineKey) return {slot.key, slot.length};
  std::size_t offset = 0;
  std::memcpy(&offset, slot.key, sizeof offset);
  return {m_longKeys.data() + offset, slot.length};
}

std::size_t FoldedTable::findSlot(std::string_view key, std::uint64_t hash) const {
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = m_slots[i];
    if (slot.length == 0) return i;
    if (slot.length == key.size() && sameUpper(key, keyOf(slot))) return i;
  }
}

const std::uint8_t* FoldedTable::find(std::string_view key) const {
  if (key.empty() || m_slots.empty()) return nullptr;
  const Slot& slot = m_slots[findSlot(key, foldedHash(key))];
  return slot.length == 0 ? nullptr : &slot.count;
}

void FoldedTable::prefetch(std::string_view key) const {
  if (key.empty() || m_slots.empty()) return;
  __builtin_prefetch(&m_slots[foldedHash(key) & (m_slots.size() - 1)]);
}

std::uint8_t& FoldedTable::insert(std::string_view key, bool& added) {
  // Kept at most seven tenths full, so a look-up ends after a few slots.
  if ((m_size + 1) * 10 > m_slots.size() * 7) grow();
  const std::uint64_t hash = foldedHash(key);
  Slot& slot = m_slots[findSlot(key, hash)];
  added = slot.length == 0;
  if (added) {
    slot.length = static_cast<std::uint32_t>(key.size());
    slot.count = 0;
    char* stored = slot.key;
    if (key.size() > kInlineKey) {
      const std::size_t offset = m_longKeys.size();
      std::memcpy(slot.key, &offset, sizeof offset);
      m_longKeys.resize(offset + key.size());
      stored = m_longKeys.data() + offset;
    }
    for (std::size_t i = 0; i < key.size(); ++i) stored[i] = base::upperAscii(key[i]);
    ++m_size;
  }
  return slot.count;
}

void FoldedTable::grow() {
  std::vector<Slot> old(m_slots.empty() ? 1024 : m_slots.size() * 2);
  old.swap(m_slots);
  const std::size_t mask = m_slots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.length == 0) continue;
    std::size_t i = foldedHash(keyOf(slot)) & mask;
    while (m_slots[i].length != 0) i = (i + 1) & mask;
    m_slots[i] = slot;
  }
}

void FoldedTable::clear() {
  m_slots.clear();
  m_size = 0;
  m_longKeys.clear();
}

}  // namespace logsieve::lists
