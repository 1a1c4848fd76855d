// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/tag_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "adif/field_readers.h"
#include "adif/text.h"

namespace logsieve::adif {
namespace {

// The first eight bytes of a name as a number, byte k in bits 8k to 8k+7, zero-padded.
std::uint64_t headOf(const char* name, std::size_t length) {
  std::uint64_t head = 0;
  const std::size_t n = std::min<std::size_t>(length, 8);
  for (std::size_t k = 0; k < n; ++k)
    head |= std::uint64_t{static_cast<unsigned char>(name[k])} << (8 * k);
  return head;
}

// As headOf, for a name inside `text` at `pos`: one load when eight bytes are there to read.
std::uint64_t headAt(const char* text, std::size_t size, std::size_t pos, std::size_t length) {
  if constexpr (std::endian::native == std::endian::little) {
    if (pos + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, text + pos, 8);
      return length >= 8 ? word : word & ((std::uint64_t{1} << (8 * length)) - 1);
    }
  }
  return headOf(text + pos, length);
}

}  // namespace

void TagIndex::build(std::string_view upperRecord) {
  m_entries.clear();
  m_complete = true;
  const char* const base = upperRecord.data();
  const char* const end = base + upperRecord.size();
  // Every '<' takes the next ':' after it; several '<' before one ':' share it.
  const char* colon = base;
  for (ByteScanner lt(upperRecord, '<'); lt.next();) {
    const char* const name = base + lt.position() + 1;
    if (colon < name) {
      colon = findNear(name, end, ':');
      if (colon == end) return;  // no '<' from here on has a ':' after it
    }
    if (m_entries.size() == kMaxEntries) {
      m_complete = false;  // no real record has this many tags: find() searches the text
      return;
    }
    const auto length = static_cast<std::size_t>(colon - name);
    m_entries.push_back(
        {headAt(base, upperRecord.size(), lt.position() + 1, length), lt.position(), length});
  }
}

std::size_t TagIndex::find(std::string_view upperRecord, std::string_view name) const {
  if (!m_complete || name.find(':') != std::string_view::npos)
    return findFieldTag(upperRecord, name);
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
