// SPDX-License-Identifier: GPL-3.0-or-later
// Byte-string helpers shared by every reader: ASCII case folding and the trim rule.
#pragma once

#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace logsieve::adif {

// Only a..z change case; every other byte is left as it is.
inline char upperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
inline char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

std::string toUpper(std::string_view text);
void toUpperInto(std::string_view text, std::string& out);

// Removes leading and trailing bytes with codes 0 to 32.
std::string_view trim(std::string_view text);

// Whether `text` contains `upperNeedle` with ASCII letters compared without regard to case.
// The needle must be given in upper case.
bool containsNoCase(std::string_view text, std::string_view upperNeedle);
std::size_t findNoCase(std::string_view text, std::string_view upperNeedle, std::size_t from = 0);

bool equalsNoCase(std::string_view a, std::string_view b);

// Calls visit(i) for every position i of the byte `c` in `text`, in order, until visit returns
// false. Faster than a memchr per hit where the byte is frequent, as '<' is in a record.
template <typename Visit>
void forEachByte(std::string_view text, char c, Visit visit) {
  const char* const base = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  for (; i + 16 <= size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
    while (mask != 0) {
      if (!visit(i + static_cast<std::size_t>(__builtin_ctz(mask)))) return;
      mask &= mask - 1;
    }
  }
#endif
  for (; i < size; ++i) {
    if (base[i] == c && !visit(i)) return;
  }
}

bool isDigit(char c);
bool allDigits(std::string_view text);

}  // namespace logsieve::adif
