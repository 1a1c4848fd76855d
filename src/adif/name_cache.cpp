// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/name_cache.h"

#include <algorithm>

namespace logsieve::adif {

// Both functions keep the newest entry first and drop the last: add() among the four slots of a
// spelling's set, expect() among the two followers remembered for the spelling before.
void NameCache::add(const char* start, std::size_t length, const char* end, std::size_t index) {
  Key key;
  const std::size_t set = setOf(start, length, end, key);
  if (set == kNone) return;
  Slot* const slots = m_slots.data() + set;
  std::move_backward(slots, slots + kWays - 1, slots + kWays);
  slots[0] = {key, index};
}

const NameCache::Found* NameCache::expect(const Found* previous, const Found& found,
                                          const char* start, std::size_t length) {
  // previous->next points to const; its offset in m_expected gives the same place writable. It is
  // read before the shift, which may move the entry holding `previous`.
  Expected* const ways = m_expected.data() + (previous->next - m_expected.data());
  std::move_backward(ways, ways + kWaysExpected - 1, ways + kWaysExpected);
  ways[0] = {{base::loadWord(start) & firstMaskOf(length),
              base::loadWord(start + 8) & secondMaskOf(length), length},
             firstMaskOf(length),
             secondMaskOf(length),
             found};
  return &ways[0].found;
}

}  // namespace logsieve::adif
