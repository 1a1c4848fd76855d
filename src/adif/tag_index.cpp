// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/tag_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "adif/field_readers.h"
#include "base/scan.h"
#include "base/text.h"

namespace logsieve::adif {
namespace {

// The first eight bytes of a name as a number, byte k in bits 8k to 8k+7, zero-padded.
std::uint64_t headOf(const char* name, std::size_t length) {
  if constexpr (std::endian::native == std::endian::little) {
    if (length >= 8) return base::loadWord(name);
    if (length >= 4) {  // two loads of four bytes, overlapping where the name is shorter than 8
      std::uint32_t low;
      std::uint32_t high;
      std::memcpy(&low, name, 4);
      std::memcpy(&high, name + length - 4, 4);
      return low | std::uint64_t{high} << (8 * (length - 4));
    }
  }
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

void TagIndex::reset() {
  m_entries.clear();
  m_scanFrom = 0;
  m_colon = 0;
  m_ended = false;
  m_complete = true;
}

namespace {

bool holdsName(const char* upperRecord, std::size_t position, std::size_t length,
               std::uint64_t entryHead, std::uint64_t head, std::string_view name) {
  constexpr std::size_t kHead = sizeof head;
  return entryHead == head && length == name.size() &&
         (name.size() <= kHead || std::memcmp(upperRecord + position + 1 + kHead,
                                              name.data() + kHead, name.size() - kHead) == 0);
}

}  // namespace

std::size_t TagIndex::find(std::string_view upperRecord, std::string_view name) {
  if (!m_complete) return findFieldTag(upperRecord, name);
  const std::uint64_t head = headOf(name.data(), name.size());
  for (const Entry& entry : m_entries) {
    if (holdsName(upperRecord.data(), entry.position, entry.length, entry.head, head, name))
      return entry.position;
  }
  if (!m_ended) {
    const std::size_t found = extendTo(upperRecord, head, name);
    if (!m_complete) return findFieldTag(upperRecord, name);
    if (found != std::string_view::npos) return m_entries[found].position;
  }
  // No entry holds a ':' (each name ends at one): a name with one is searched for in the text.
  return name.find(':') == std::string_view::npos ? std::string_view::npos
                                                  : findFieldTag(upperRecord, name);
}

std::size_t TagIndex::extendTo(std::string_view upperRecord, std::uint64_t head,
                               std::string_view name) {
  const char* const base = upperRecord.data();
  const std::size_t size = upperRecord.size();
  // Every '<' takes the next ':' after it; several '<' before one ':' share it.
  for (base::ByteScanner lt(upperRecord.substr(m_scanFrom), '<'); lt.next();) {
    const std::size_t position = m_scanFrom + lt.position();
    if (m_colon <= position) {
      m_colon =
          static_cast<std::size_t>(base::findNear(base + position + 1, base + size, ':') - base);
      if (m_colon == size) break;  // no '<' from here on has a ':' after it
    }
    if (m_entries.size() == kMaxEntries) {
      m_complete = false;  // no real record has this many tags: find() searches the text
      break;
    }
    const std::size_t length = m_colon - position - 1;
    const std::uint64_t entryHead = headAt(base, size, position + 1, length);
    m_entries.push_back({entryHead, position, length});
    if (holdsName(base, position, length, entryHead, head, name)) {
      m_scanFrom = position + 1;
      return m_entries.size() - 1;
    }
  }
  m_ended = true;
  return std::string_view::npos;
}

}  // namespace logsieve::adif
