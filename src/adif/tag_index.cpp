// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/tag_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#include "adif/field_readers.h"
#include "base/scan.h"
#include "base/text.h"

namespace logsieve::adif {
namespace {

constexpr std::size_t kHead = sizeof(std::uint64_t);
constexpr std::size_t kChunk = 64;

// Up to eight bytes from `text` as a number, byte k in bits 8k to 8k+7, zero-padded.
std::uint64_t headOf(const char* text, std::size_t length) {
  if constexpr (std::endian::native == std::endian::little) {
    if (length >= kHead) return base::loadWord(text);
    std::uint64_t head = 0;
    std::memcpy(&head, text, length);  // the end tag, mostly
    return head;
  }
  std::uint64_t head = 0;
  const std::size_t n = std::min(length, kHead);
  for (std::size_t k = 0; k < n; ++k)
    head |= std::uint64_t{static_cast<unsigned char>(text[k])} << (8 * k);
  return head;
}

// Where '<' stands among the sixty-four bytes of `text` from `at` on (fewer at its end).
std::uint64_t lessThanSigns(std::string_view text, std::size_t at) {
  const std::size_t left = text.size() - at;
  if (left >= kChunk) return base::hits64(text.data() + at, '<');
  if (text.size() >= kChunk)  // the last sixty-four bytes, those before `at` shifted out
    return base::hits64(text.data() + text.size() - kChunk, '<') >> (kChunk - left);
  char padded[kChunk] = {};
  std::memcpy(padded, text.data() + at, left);
  return base::hits64(padded, '<');
}

}  // namespace

void TagIndex::build(std::string_view upperRecord) {
  m_count = 0;
  m_complete = true;
  const char* const base = upperRecord.data();
  const std::size_t size = upperRecord.size();
  for (std::size_t chunk = 0; chunk < size; chunk += kChunk) {
    // Room for every byte of the chunk to be a '<': no check for each one.
    if (m_entries.size() < m_count + kChunk) m_entries.resize(2 * (m_count + kChunk));
    Entry* entry = m_entries.data() + m_count;
    for (std::uint64_t lts = lessThanSigns(upperRecord, chunk); lts != 0; lts &= lts - 1) {
      const std::size_t position = chunk + static_cast<std::size_t>(std::countr_zero(lts));
      *entry++ = {headOf(base + position + 1, size - position - 1), position};
    }
    m_count = static_cast<std::size_t>(entry - m_entries.data());
    if (m_count > kMaxEntries) {
      m_complete = false;  // no real record has this many tags: find() searches the text
      return;
    }
  }
}

std::size_t TagIndex::find(std::string_view upperRecord, std::string_view name) const {
  if (!m_complete) return findFieldTag(upperRecord, name);
  const char* const base = upperRecord.data();
  const std::size_t size = upperRecord.size();
  const std::size_t length = name.size();
  const std::uint64_t mask =
      length >= kHead ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * length)) - 1;
  const std::uint64_t head = headOf(name.data(), length);
  for (const Entry& entry : std::span(m_entries.data(), m_count)) {
    if ((entry.head & mask) != head) continue;
    // "<" NAME ":" as findFieldTag looks for it: the ':' inside the record.
    const std::size_t colon = entry.position + 1 + length;
    if (colon < size && base[colon] == ':' &&
        (length <= kHead || std::memcmp(base + entry.position + 1 + kHead, name.data() + kHead,
                                        length - kHead) == 0)) {
      return entry.position;
    }
  }
  return std::string_view::npos;
}

}  // namespace logsieve::adif
