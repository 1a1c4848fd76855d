// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace logsieve::base {

// The number a run of ASCII digits stands for, or the largest size_t where it would overflow:
// the numbers read so (declared lengths) only bound how much to take, "fewer if the text is
// shorter".
inline std::size_t saturatingDecimal(std::string_view digits) {
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  constexpr std::size_t kLimit = kMax / 10;
  std::size_t value = 0;
  for (const char c : digits) {
    const auto digit = static_cast<std::size_t>(c - '0');
    if (value >= kLimit && (value > kLimit || digit > kMax % 10)) return kMax;
    value = value * 10 + digit;
  }
  return value;
}

// A limit in bytes as the messages give it: "64 MiB", or "1000 bytes" where it is no whole MiB.
inline std::string sizeText(std::size_t bytes) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB"
                           : std::to_string(bytes) + " bytes";
}

}  // namespace logsieve::base
