// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace logsieve::adif {

// The width of the source-file box.
inline constexpr std::size_t kPathDisplayLimit = 65;

// The path as the source-file box shows it: while it is longer than `limit` and has more than
// two separators, the two folders after the first half of them become "...". The file name is
// never cut, so the result may stay longer than `limit`:
// /home/op/logs/a/b/c/f.adi becomes /home/op/.../b/c/f.adi, then ..., at last /home/.../f.adi.
std::string shortenPathForDisplay(std::string_view path, std::size_t limit = kPathDisplayLimit);

}  // namespace logsieve::adif
