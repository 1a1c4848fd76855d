// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/list_index.h"

#include <bit>

#include "lists/reference_lists.h"

namespace logsieve::lists {
namespace {

constexpr std::size_t kShort = 8;

// The bytes of a name of up to eight, a..z upper-cased, byte k in bits 8k to 8k+7.
std::uint64_t foldedWord(std::string_view name) {
  std::uint64_t word = 0;
  for (std::size_t k = 0; k < name.size(); ++k)
    word |= std::uint64_t{static_cast<unsigned char>(name[k])} << (8 * k);
  // A byte below 0x80 with its top bit set minus 'a' (or '{') keeps the top bit when the byte is
  // at least 'a' (or '{'): no byte borrows from the next.
  constexpr std::uint64_t kTop = 0x8080808080808080;
  const std::uint64_t raised = word | kTop;
  const std::uint64_t lower =
      (raised - 0x6161616161616161) & ~(raised - 0x7B7B7B7B7B7B7B7B) & ~word & kTop;
  return word - (lower >> 2);  // 0x80 >> 2 is the 0x20 between a letter's two cases
}

std::size_t hashOf(std::uint64_t folded, std::size_t length, std::size_t slots) {
  const std::uint64_t mixed = (folded + length) * 0x9E3779B97F4A7C15;
  return static_cast<std::size_t>(mixed >> 32) & (slots - 1);
}

}  // namespace

ListIndex::ListIndex(const std::vector<std::string>& list) {
  std::size_t shortNames = 0;
  for (const std::string& name : list) shortNames += !name.empty() && name.size() <= kShort;
  if (shortNames > 0) m_short.resize(std::bit_ceil(2 * shortNames));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string& name = list[i];
    if (name.empty()) continue;
    if (name.size() <= kShort) {
      addShort(name, static_cast<int>(i));
    } else {
      m_long.emplace(name, static_cast<int>(i));  // keeps the first
    }
  }
}

std::size_t ListIndex::slotOf(std::uint64_t folded, std::size_t length) const {
  const std::size_t mask = m_short.size() - 1;
  for (std::size_t i = hashOf(folded, length, m_short.size());; i = (i + 1) & mask) {
    const ShortName& slot = m_short[i];
    if (slot.length == 0 || (slot.folded == folded && slot.length == length)) return i;
  }
}

void ListIndex::addShort(std::string_view name, int position) {
  const std::uint64_t folded = foldedWord(name);
  ShortName& slot = m_short[slotOf(folded, name.size())];
  if (slot.length != 0) return;  // keeps the first
  slot = {folded, static_cast<std::uint32_t>(name.size()), position};
}

int ListIndex::find(std::string_view name) const {
  if (name.empty()) return -1;
  if (name.size() <= kShort) {
    if (m_short.empty()) return -1;
    return m_short[slotOf(foldedWord(name), name.size())].position;
  }
  const auto found = m_long.find(name);
  return found == m_long.end() ? -1 : found->second;
}

}  // namespace logsieve::lists
