// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/folded_table.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"

namespace logsieve::lists {
namespace {

constexpr std::uint64_t kBlockSize = std::uint64_t{1} << 20;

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

// A length as seven bits a byte, the high bit telling that more follow: one byte for a call.
std::size_t lengthBytes(std::size_t length) {
  std::size_t bytes = 1;
  while (length >= 0x80) {
    length >>= 7;
    ++bytes;
  }
  return bytes;
}

}  // namespace

FoldedTable::FoldedTable() = default;
FoldedTable::~FoldedTable() = default;
FoldedTable::FoldedTable(FoldedTable&&) noexcept = default;
FoldedTable& FoldedTable::operator=(FoldedTable&&) noexcept = default;

FoldedTable::FoldedTable(const FoldedTable& other) {
  other.forEach([this](std::string_view key, std::uint8_t count) {
    bool added = false;
    insert(key, added) = count;
  });
}

FoldedTable& FoldedTable::operator=(const FoldedTable& other) {
  if (this != &other) *this = FoldedTable(other);
  return *this;
}

FoldedTable::Entry FoldedTable::entryAt(std::uint64_t place) const {
  auto* at = reinterpret_cast<std::uint8_t*>(m_blocks[place >> kBlockBits].get() +
                                             (place & (kBlockSize - 1)));
  std::uint8_t* const count = at++;
  std::size_t length = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t byte = *at++;
    length |= static_cast<std::size_t>(byte & 0x7f) << shift;
    if (byte < 0x80) break;
  }
  return {count, std::string_view(reinterpret_cast<const char*>(at), length)};
}

std::uint64_t FoldedTable::store(std::string_view key) {
  const std::uint64_t size = 1 + lengthBytes(key.size()) + key.size();
  const std::uint64_t room = m_used == 0 ? 0 : kBlockSize - (m_used & (kBlockSize - 1));
  if (size > room || (m_used & (kBlockSize - 1)) == 0) {
    // A new block, at the next block boundary; a key larger than a block has blocks of its own.
    const std::uint64_t first = (m_used + kBlockSize - 1) >> kBlockBits;
    const std::uint64_t blocks = size > kBlockSize ? (size + kBlockSize - 1) >> kBlockBits : 1;
    m_blocks.resize(first);
    m_blocks.emplace_back(new char[blocks == 1 ? kBlockSize : size]);
    m_blocks.resize(first + blocks);
    m_blockEnds.resize(first + blocks);
    m_used = first << kBlockBits;
  }
  const std::uint64_t place = m_used;
  auto* at = reinterpret_cast<std::uint8_t*>(m_blocks[place >> kBlockBits].get() +
                                             (place & (kBlockSize - 1)));
  *at++ = 0;
  for (std::size_t length = key.size();; length >>= 7) {
    *at++ = static_cast<std::uint8_t>((length & 0x7f) | (length >= 0x80 ? 0x80 : 0));
    if (length < 0x80) break;
  }
  for (std::size_t i = 0; i < key.size(); i += 8) {
    const std::size_t n = std::min<std::size_t>(8, key.size() - i);
    const std::uint64_t word = upperChunk(key, i, n);
    std::memcpy(at + i, &word, n);
  }
  m_blockEnds[place >> kBlockBits] = (place & (kBlockSize - 1)) + size;
  m_used = size > kBlockSize ? m_blocks.size() << kBlockBits : place + size;
  return place;
}

std::uint64_t FoldedTable::slot(std::size_t i) const {
  std::uint64_t value = 0;
  std::memcpy(&value, m_slots.data() + i * kSlotBytes, sizeof value);
  return value & ((std::uint64_t{1} << (8 * kSlotBytes)) - 1);
}

void FoldedTable::setSlot(std::size_t i, std::uint64_t value) {
  std::memcpy(m_slots.data() + i * kSlotBytes, &value, kSlotBytes);
}

std::size_t FoldedTable::findSlot(std::string_view key, std::uint64_t hash) const {
  const std::size_t mask = m_slotCount - 1;
  const std::uint64_t tag = tagOf(hash);
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint64_t value = slot(i);
    if (value == 0) return i;
    if ((value & ~kPlaceMask) != tag) continue;
    const std::string_view stored = entryAt(placeOf(value)).key;
    if (stored.size() == key.size() && sameUpper(key, stored)) return i;
  }
}

std::uint64_t FoldedTable::hashOf(std::string_view key) {
  return foldedHash(key);
}

const std::uint8_t* FoldedTable::find(std::string_view key) const {
  if (key.empty() || m_slotCount == 0) return nullptr;
  const std::uint64_t value = slot(findSlot(key, foldedHash(key)));
  return value == 0 ? nullptr : entryAt(placeOf(value)).count;
}

void FoldedTable::prefetch(std::uint64_t hash) const {
  if (m_slotCount == 0) return;
  __builtin_prefetch(m_slots.data() + (hash & (m_slotCount - 1)) * kSlotBytes);
}

void FoldedTable::prefetchEntry(std::uint64_t hash) const {
  if (m_slotCount == 0) return;
  // The first slot only: the key is mostly there, and looking further would wait for memory.
  const std::uint64_t value = slot(hash & (m_slotCount - 1));
  if (value == 0 || (value & ~kPlaceMask) != tagOf(hash)) return;
  const std::uint64_t place = placeOf(value);
  __builtin_prefetch(m_blocks[place >> kBlockBits].get() + (place & (kBlockSize - 1)));
}

std::uint8_t& FoldedTable::insert(std::string_view key, std::uint64_t hash, bool& added) {
  // Kept at most four fifths full: the hash bits in each slot keep the probes short.
  if ((m_size + 1) * 5 > m_slotCount * 4) grow();
  const std::size_t i = findSlot(key, hash);
  std::uint64_t value = slot(i);
  added = value == 0;
  if (added) {
    value = tagOf(hash) | (store(key) + 1);
    setSlot(i, value);
    ++m_size;
  }
  return *entryAt(placeOf(value)).count;
}

// The keys are placed anew from the arena, read in the order it was written: reading them in
// the order of the old slots would take a cache miss for every key.
void FoldedTable::grow() {
  m_slotCount = m_slotCount == 0 ? 1024 : m_slotCount * 2;
  std::vector<unsigned char>(m_slotCount * kSlotBytes + sizeof(std::uint64_t)).swap(m_slots);
  const std::size_t mask = m_slotCount - 1;
  walk([&](std::uint64_t place, const Entry& entry) {
    const std::uint64_t hash = foldedHash(entry.key);
    std::size_t i = hash & mask;
    while (slot(i) != 0) i = (i + 1) & mask;
    setSlot(i, tagOf(hash) | (place + 1));
  });
}

void FoldedTable::clear() {
  std::vector<unsigned char>().swap(m_slots);
  m_slotCount = 0;
  std::vector<std::unique_ptr<char[]>>().swap(m_blocks);
  std::vector<std::uint64_t>().swap(m_blockEnds);
  m_used = 0;
  m_size = 0;
}

}  // namespace logsieve::lists
