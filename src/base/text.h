// SPDX-License-Identifier: GPL-3.0-or-later
// Byte-string helpers shared by every reader: ASCII case folding and the trim rule.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace logsieve::base {

// Only a..z change case; every other byte is left as it is.
inline char upperAscii(char c) {
  // Without a branch: letter case varies from record to record, so a branch mispredicts.
  const auto byte = static_cast<unsigned char>(c);
  return static_cast<char>(byte ^ ((static_cast<unsigned char>(byte - 'a') < 26u) << 5));
}
inline char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Eight bytes upper-cased at once: a..z lose their 0x20 bit, every other byte stays.
inline std::uint64_t upperWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  const std::uint64_t low7 = word & ~kHighBits;
  const std::uint64_t fromA = low7 + kOnes * (0x80 - 'a');      // high bit set from 'a' on
  const std::uint64_t pastZ = low7 + kOnes * (0x80 - 'z' - 1);  // high bit set after 'z'
  const std::uint64_t lower = fromA & ~pastZ & ~word & kHighBits;
  return word ^ (lower >> 2);
}

// Eight bytes from `p` as a word (byte k in bits 8k..8k+7 on a little-endian machine).
inline std::uint64_t loadWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

std::string toUpper(std::string_view text);
void toUpperInto(std::string_view text, std::string& out);

// Removes leading and trailing bytes with codes 0 to 32.
inline std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(begin, end - begin);
}

// Whether `text` contains `upperNeedle` with ASCII letters compared without regard to case.
// The needle must be given in upper case.
bool containsNoCase(std::string_view text, std::string_view upperNeedle);
std::size_t findNoCase(std::string_view text, std::string_view upperNeedle, std::size_t from = 0);

bool equalsNoCase(std::string_view a, std::string_view b);

constexpr bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool allDigits(std::string_view text);

}  // namespace logsieve::base
