// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace logsieve::base {

// The one reading of ASCII digits: takes the digits from `begin` on (none before `end`), moves
// `begin` past them and returns their value, or `errorValue` when the value would pass it. The
// caller sees whether there were digits at all by `begin` having moved. Declared lengths pass
// the largest size_t, so that a huge one only means "up to the end of the text".
template <typename Number>
constexpr Number parseNonNegative(const char*& begin, const char* end, Number errorValue) {
  const Number limit = errorValue / 10;
  Number value = 0;
  bool overflow = false;
  for (; begin != end; ++begin) {
    const auto digit = static_cast<unsigned>(static_cast<unsigned char>(*begin)) - unsigned{'0'};
    if (digit > 9) break;
    if (value > limit || (value == limit && digit > static_cast<unsigned>(errorValue % 10)))
      overflow = true;
    if (!overflow) value = static_cast<Number>(value * 10 + digit);
  }
  return overflow ? errorValue : value;
}

// The number `text` stands for when it is one or more ASCII digits and nothing else, at most
// `largest`; nothing otherwise ("05" is 5; "", "5a" and "-5" are nothing).
constexpr std::optional<std::uint64_t> parseDecimal(
    std::string_view text, std::uint64_t largest = std::numeric_limits<std::uint64_t>::max()) {
  const char* begin = text.data();
  const char* const end = begin + text.size();
  if (begin == end) return std::nullopt;
  constexpr std::uint64_t kTooLarge = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t value = parseNonNegative(begin, end, kTooLarge);
  if (begin != end || value > largest) return std::nullopt;
  return value;
}

// A declared length: its digits as a number, saturated at the largest size_t (a length only
// bounds how much is taken, "fewer if the text is shorter").
constexpr std::size_t declaredLength(std::string_view digits) {
  const char* begin = digits.data();
  return parseNonNegative(begin, begin + digits.size(), std::numeric_limits<std::size_t>::max());
}

// A limit in bytes as the messages give it: "64 MiB", or "1000 bytes" where it is no whole MiB.
inline std::string sizeText(std::size_t bytes) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB"
                           : std::to_string(bytes) + " bytes";
}

}  // namespace logsieve::base
