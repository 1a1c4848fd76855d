// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/list_index.h"

#include <array>

#include "lists/reference_lists.h"

namespace logsieve::lists {

ListIndex::ListIndex(const std::vector<std::string>& list) {
  m_first.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].empty()) m_first.emplace(list[i], static_cast<int>(i));  // keeps the first
  }
}

int ListIndex::find(std::string_view name) const {
  if (name.empty()) return -1;
  const auto found = m_first.find(name);
  return found == m_first.end() ? -1 : found->second;
}

namespace {

struct CachedList {
  const std::string* data = nullptr;
  std::size_t size = 0;
  std::vector<std::string> entries;  // as indexed, to notice an entry changed in place
  ListIndex index;
};

// A run looks up the bands and the modes; a few more slots cover lists side by side.
constexpr std::size_t kSlots = 4;

struct ListCache {
  std::array<CachedList, kSlots> slots;
  std::size_t nextSlot = 0;

  CachedList& forList(const std::vector<std::string>& list) {
    for (CachedList& slot : slots) {
      if (slot.data == list.data() && slot.size == list.size()) return slot;
    }
    CachedList& slot = slots[nextSlot];
    nextSlot = (nextSlot + 1) % kSlots;
    rebuild(slot, list);
    return slot;
  }

  static void rebuild(CachedList& slot, const std::vector<std::string>& list) {
    slot.data = list.data();
    slot.size = list.size();
    slot.entries = list;
    slot.index = ListIndex(list);
  }
};

}  // namespace

int cachedIndexOfName(const std::vector<std::string>& list, std::string_view name) {
  if (name.empty()) return -1;
  thread_local ListCache cache;
  CachedList& slot = cache.forList(list);
  const int position = slot.index.find(name);
  if (position >= 0) {
    const auto at = static_cast<std::size_t>(position);
    if (slot.entries[at] == list[at]) return position;
  } else {
    const int direct = indexOfName(list, name);
    if (direct < 0) return -1;
  }
  // The list changed since it was indexed.
  ListCache::rebuild(slot, list);
  return indexOfName(list, name);
}

}  // namespace logsieve::lists
