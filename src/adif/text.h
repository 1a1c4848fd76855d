// SPDX-License-Identifier: GPL-3.0-or-later
// Byte-string helpers shared by every reader: ASCII case folding and the trim rule.
#pragma once

#include <string>
#include <string_view>

namespace logsieve::adif {

// Only a..z change case; every other byte is left as it is.
inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string toUpper(std::string_view text);
void toUpperInto(std::string_view text, std::string& out);

// Removes leading and trailing bytes with codes 0 to 32.
std::string_view trim(std::string_view text);

// Whether `text` contains `upperNeedle` with ASCII letters compared without regard to case.
// The needle must be given in upper case.
bool containsNoCase(std::string_view text, std::string_view upperNeedle);
std::size_t findNoCase(std::string_view text, std::string_view upperNeedle, std::size_t from = 0);

bool equalsNoCase(std::string_view a, std::string_view b);

bool isDigit(char c);
bool allDigits(std::string_view text);

}  // namespace logsieve::adif
