// SPDX-License-Identifier: GPL-3.0-or-later
// The text forms of the statistics cells: counts, percentages and the fixed texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace logsieve::stats {

// The last n characters of n blanks followed by the text: rightAlign("5", 7) gives six blanks
// and 5; a longer text keeps only its last n characters.
std::string rightAlign(std::string_view text, std::size_t n);

// count * 100 / total with one decimal, unaligned. The quotient is written with 18 significant
// digits and cut after the first decimal, rounding half up on the digit string, so 15 of 10000
// gives 0.2 where plain double rounding would give 0.1. The total must not be 0.
std::string percentageText(std::int64_t count, std::int64_t total, char decimalSeparator);

// "   0.0", shown where nothing has been computed.
std::string zeroPercentageText(char decimalSeparator);
// " 100.0", written on every Total row.
std::string totalPercentageText(char decimalSeparator);
// Written where a confirmation ratio has a zero divisor.
inline constexpr std::string_view kNoRatioText = "  --  ";

// The number a percentage cell shows, in tenths, read exactly from its text ("  12.3" gives
// 123); 0 for a cell that holds no number.
std::int64_t percentageTenths(std::string_view cell, char decimalSeparator);

}  // namespace logsieve::stats
