// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/tag_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "adif/field_readers.h"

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
  const std::size_t size = upperRecord.size();
  // Every '<' waits for the next ':'; one pass hands the colon to all '<' before it.
  std::size_t pending[64];
  std::size_t pendingCount = 0;
  std::size_t knownColon = 0;  // a ':' found ahead for a full `pending`, while > the position
  bool stop = false;
  const auto flushTo = [&](std::size_t colon) {
    if (m_entries.size() + pendingCount > kMaxEntries) {
      m_complete = false;  // no real record has this many tags: find() searches the text
      stop = true;
      return;
    }
    for (std::size_t k = 0; k < pendingCount; ++k) {
      const std::size_t lt = pending[k];
      m_entries.push_back({headAt(base, size, lt + 1, colon - lt - 1), lt, colon - lt - 1});
    }
    pendingCount = 0;
  };
  const auto onByte = [&](std::size_t i) {
    if (base[i] == '<') {
      if (pendingCount == std::size(pending)) {
        // Very many '<' without a ':' between them: hand them the next colon now.
        if (knownColon <= i) {
          const void* found = std::memchr(base + i, ':', size - i);
          if (found == nullptr) {  // no '<' from here on has a ':' after it
            stop = true;
            return;
          }
          knownColon = static_cast<std::size_t>(static_cast<const char*>(found) - base);
        }
        flushTo(knownColon);
        if (stop) return;
      }
      pending[pendingCount++] = i;
    } else if (pendingCount > 0) {
      flushTo(i);
    }
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: a mask of the '<' and ':' among them, then only those are visited.
  const __m128i lessThan = _mm_set1_epi8('<');
  const __m128i colon = _mm_set1_epi8(':');
  for (; i + 16 <= size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, lessThan), _mm_cmpeq_epi8(bytes, colon))));
    while (mask != 0 && !stop) {
      onByte(i + static_cast<std::size_t>(__builtin_ctz(mask)));
      mask &= mask - 1;
    }
    if (stop) return;
  }
#endif
  for (; i < size && !stop; ++i) {
    if (base[i] == '<' || base[i] == ':') onByte(i);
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
