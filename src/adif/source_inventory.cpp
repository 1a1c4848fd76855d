// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/source_inventory.h"

#include <cstring>

#include "adif/text.h"

namespace logsieve::adif {
namespace {

constexpr std::uint8_t kLastList = 11;

// Eight bytes at a time: calls are short, so this is a few multiplications per call.
std::uint64_t hashKey(std::string_view key) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  std::uint64_t hash = key.size() * kMultiplier;
  std::size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, key.data() + i, 8);
    hash = (hash ^ chunk) * kMultiplier;
    hash ^= hash >> 29;
  }
  if (i < key.size()) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, key.data() + i, key.size() - i);
    hash = (hash ^ chunk) * kMultiplier;
  }
  hash ^= hash >> 32;
  hash *= 0xD6E8FEB86659FD93ull;
  hash ^= hash >> 32;
  return hash;
}

}  // namespace

std::size_t SourceInventory::findSlot(std::string_view upperCall, std::uint64_t hash) const {
  const std::size_t mask = m_callSlots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const CallSlot& slot = m_callSlots[i];
    if (slot.length == 0) return i;
    if (slot.hash == hash && slot.length == upperCall.size() &&
        std::memcmp(m_callText.data() + slot.offset, upperCall.data(), upperCall.size()) == 0) {
      return i;
    }
  }
}

void SourceInventory::grow() {
  std::vector<CallSlot> old(m_callSlots.empty() ? 1024 : m_callSlots.size() * 2);
  old.swap(m_callSlots);
  const std::size_t mask = m_callSlots.size() - 1;
  for (const CallSlot& slot : old) {
    if (slot.length == 0) continue;
    std::size_t i = slot.hash & mask;
    while (m_callSlots[i].length != 0) i = (i + 1) & mask;
    m_callSlots[i] = slot;
  }
}

bool SourceInventory::callInList(std::string_view call, int n) const {
  if (call.empty() || n < 1 || n > kLastList || m_callSlots.empty()) return false;
  std::string key;
  toUpperInto(call, key);
  const CallSlot& slot = m_callSlots[findSlot(key, hashKey(key))];
  return slot.length != 0 && slot.count == n;
}

void SourceInventory::countCall(std::string_view call) {
  if (call.empty()) return;
  // Kept at most seven tenths full, so a look-up ends after a few slots.
  if ((m_callCount + 1) * 10 > m_callSlots.size() * 7) grow();
  toUpperInto(call, m_key);
  const std::uint64_t hash = hashKey(m_key);
  CallSlot& slot = m_callSlots[findSlot(m_key, hash)];
  if (slot.length == 0) {
    slot.hash = hash;
    slot.offset = m_callText.size();
    slot.length = m_key.size();
    m_callText += m_key;
    ++m_callCount;
  }
  if (slot.count < kLastList) ++slot.count;
}

void SourceInventory::clearCalls() {
  m_callSlots.clear();
  m_callCount = 0;
  m_callText.clear();
}

}  // namespace logsieve::adif
