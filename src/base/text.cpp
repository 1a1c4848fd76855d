// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/text.h"

#include <algorithm>
#include <cstring>

#include "base/scan.h"

namespace logsieve::base {

// Upper-cases byte strings and compares or searches them without regard to ASCII case, folding
// with the inline helpers of the header. The two search functions take a needle that is already in
// upper case and fold only the text, while the equality test folds both sides. Nothing is kept
// between calls.
std::string toUpper(std::string_view text) {
  std::string out;
  toUpperInto(text, out);
  return out;
}

void toUpperInto(std::string_view text, std::string& out) {
  out.resize(text.size());
  // Many bytes at a time: every record is upper-cased once, so this runs over the whole log.
  std::size_t i = upperCaseBlocks(text.data(), text.size(), out.data());
  // Goes on from where the block step stopped: with 21 bytes and i at 0, this loop takes bytes 0
  // to 15 and the next one 16 to 20.
  for (; i + 8 <= text.size(); i += 8) {
    const std::uint64_t word = upperWord(loadWord(text.data() + i));
    std::memcpy(out.data() + i, &word, sizeof word);
  }
  for (; i < text.size(); ++i) out[i] = upperAscii(text[i]);
}

std::size_t findNoCase(std::string_view text, std::string_view upperNeedle, std::size_t from) {
  if (upperNeedle.empty()) return from <= text.size() ? from : std::string_view::npos;
  // The sizes are compared first because the subtraction is unsigned and would wrap for a needle
  // longer than the text.
  if (text.size() < upperNeedle.size() || from > text.size() - upperNeedle.size()) {
    return std::string_view::npos;
  }
  const char first = upperNeedle.front();
  const char firstLower = lowerAscii(first);
  const std::size_t last = text.size() - upperNeedle.size();
  const auto restMatches = [&](std::size_t i) {
    for (std::size_t k = 1; k < upperNeedle.size(); ++k) {
      if (upperAscii(text[i + k]) != upperNeedle[k]) return false;
    }
    return true;
  };
  if (first == firstLower) {
    // Tags start with '<', which has no other case: let memchr find the candidates.
    const char* const base = text.data();
    for (std::size_t i = from; i <= last; ++i) {
      // Only starts that leave room for the whole needle are scanned: 10 bytes and a needle of 4
      // give last = 6, so 7 bytes from 0.
      const void* hit = std::memchr(base + i, first, last - i + 1);
      if (hit == nullptr) break;
      i = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
      if (restMatches(i)) return i;
    }
    return std::string_view::npos;
  }
  for (std::size_t i = from; i <= last; ++i) {
    const char c = text[i];
    if ((c == first || c == firstLower) && restMatches(i)) return i;
  }
  return std::string_view::npos;
}

bool containsNoCase(std::string_view text, std::string_view upperNeedle) {
  return findNoCase(text, upperNeedle) != std::string_view::npos;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  }
  return true;
}

bool allDigits(std::string_view text) {
  // all_of is true for an empty range, hence the separate test.
  return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

}  // namespace logsieve::base
