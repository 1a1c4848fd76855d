// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace logsieve::adif {

// Files smaller than this are read by one thread: starting another costs more than it saves.
inline constexpr std::uint64_t kSplitFileSize = std::uint64_t{32} << 20;

// Where a second reader can take over from the first: the start of a line that follows a line
// holding "<EOR>" and no "<" after it, near `share` of the way through the file (the first
// reader often has more to do besides). After such a line no record
// is pending, whatever came before, so both halves can be read on their own. 0: a small
// file, a single core, or no such place there (for instance a log on one line).
std::uint64_t findSplitPoint(const std::string& path, double share = 0.5);

}  // namespace logsieve::adif
