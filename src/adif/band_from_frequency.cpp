// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/band_from_frequency.h"

#include <algorithm>
#include <array>
#include <utility>

namespace logsieve::adif {

// Looks up the text before the first point or comma in a fixed table, comparing it as text and not
// as a number, so "014.025" matches no row and gives "014".
std::string bandFromFrequency(std::string_view frequency) {
  // A band reaching over two whole MHz needs a row for each: "28.5" and "29.6" both give "10M".
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kBands{{
      {"1", "160M"},
      {"3", "80M"},
      {"7", "40M"},
      {"10", "30M"},
      {"14", "20M"},
      {"18", "17M"},
      {"21", "15M"},
      {"28", "10M"},
      {"29", "10M"},
      {"50", "6M"},
      {"144", "2M"},
      {"145", "2M"},
  }};
  const auto separator = frequency.find_first_of(".,");  // a comma counts as the point
  // With no separator the position is npos and substr takes everything, so "7" still gives "40M".
  const std::string_view wholeMhz = frequency.substr(0, separator);
  const auto* row = std::find_if(kBands.begin(), kBands.end(),
                                 [&](const auto& entry) { return entry.first == wholeMhz; });
  return std::string(row == kBands.end() ? wholeMhz : row->second);
}

}  // namespace logsieve::adif
