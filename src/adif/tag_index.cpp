// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/tag_index.h"

#include <algorithm>
#include <cstring>

#include "adif/field_readers.h"

namespace logsieve::adif {
namespace {

std::uint64_t headOf(const char* name, std::size_t length) {
  std::uint64_t head = 0;
  std::memcpy(&head, name, std::min<std::size_t>(length, sizeof head));
  return head;
}

}  // namespace

void TagIndex::build(std::string_view upperRecord) {
  m_entries.clear();
  const char* const base = upperRecord.data();
  const std::size_t size = upperRecord.size();
  std::size_t colon = 0;  // the first ':' after the last '<', found once for many '<'
  for (std::size_t lt = 0; lt < size; ++lt) {
    const void* hit = std::memchr(base + lt, '<', size - lt);
    if (hit == nullptr) break;
    lt = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
    if (colon <= lt) {
      const void* found = std::memchr(base + lt + 1, ':', size - lt - 1);
      if (found == nullptr) break;  // no later '<' has a ':' after it either
      colon = static_cast<std::size_t>(static_cast<const char*>(found) - base);
    }
    const std::size_t length = colon - lt - 1;
    m_entries.push_back({headOf(base + lt + 1, length), lt, length});
  }
}

std::size_t TagIndex::find(std::string_view upperRecord, std::string_view name) const {
  if (name.find(':') != std::string_view::npos) return findFieldTag(upperRecord, name);
  const std::uint64_t head = headOf(name.data(), name.size());
  for (const Entry& entry : m_entries) {
    if (entry.head != head || entry.length != name.size()) continue;
    if (name.size() <= sizeof head ||
        std::memcmp(upperRecord.data() + entry.position + 1 + sizeof head,
                    name.data() + sizeof head, name.size() - sizeof head) == 0) {
      return entry.position;
    }
  }
  return std::string_view::npos;
}

}  // namespace logsieve::adif
