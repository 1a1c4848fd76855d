// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace logsieve::adif {

// The band of a FREQ value by its whole-MHz part, for the HF bands and 6 m and 2 m only:
// "14.025" and "14,025" give "20M"; any other whole-MHz part is given back as it is ("24.9"
// gives "24"), which no band list holds.
std::string bandFromFrequency(std::string_view frequency);

}  // namespace logsieve::adif
