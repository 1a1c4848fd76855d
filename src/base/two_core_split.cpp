// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/two_core_split.h"

#include <algorithm>

#include "base/files.h"

namespace logsieve::base {
namespace {

// How far from the place aimed at a split point is looked for; for the start of a piece, less:
// there are many of them, and a piece without such a place near its start joins the one before.
constexpr std::size_t kSplitWindow = std::size_t{1} << 20;
constexpr std::size_t kPieceWindow = std::size_t{64} << 10;

// Where a part may start by `rule`, looked for in `windowSize` bytes from `share` of the way
// through the file of `size` bytes; 0 for none.
std::uint64_t placeNear(const std::string& path, std::uint64_t size, double share,
                        std::size_t windowSize, SplitRule rule) {
  const auto windowStart = static_cast<std::uint64_t>(static_cast<double>(size) * share);
  std::string window;
  if (readAt(path, windowStart, windowSize, window)) return 0;
  const std::size_t place = rule(window);
  return place == std::string_view::npos || place == 0 ? 0 : windowStart + place;
}

bool worthSplitting(std::uint64_t size, const SplitOptions& options) {
  return size > 0 && size >= options.splitSize && options.threads >= 2;
}

}  // namespace

std::size_t afterFirstLf(std::string_view window) {
  const std::size_t lf = window.find('\n');
  return lf == std::string_view::npos ? lf : lf + 1;
}

std::uint64_t findSplitPoint(const std::string& path, const SplitOptions& options, double share,
                             SplitRule rule) {
  const std::uint64_t size = regularFileSize(path);
  if (!worthSplitting(size, options)) return 0;
  return placeNear(path, size, share, kSplitWindow, rule);
}

std::vector<std::uint64_t> findPieceStarts(const std::string& path, const SplitOptions& options,
                                           SplitRule rule) {
  std::vector<std::uint64_t> starts{0};
  const std::uint64_t size = regularFileSize(path);
  if (!worthSplitting(size, options)) return starts;
  const std::uint64_t pieces =
      std::max<std::uint64_t>(2, size / std::max<std::uint64_t>(1, options.pieceSize));
  // The last two pieces are cut in halves: the thread that takes the last one then keeps the
  // other waiting a shorter while.
  std::vector<double> shares;
  for (std::uint64_t k = 1; k < pieces; ++k) {
    if (k + 1 == pieces)
      shares.push_back((static_cast<double>(k) - 0.5) / static_cast<double>(pieces));
    shares.push_back(static_cast<double>(k) / static_cast<double>(pieces));
  }
  shares.push_back((static_cast<double>(pieces) - 0.5) / static_cast<double>(pieces));
  for (const double share : shares) {
    const std::uint64_t place = placeNear(path, size, share, kPieceWindow, rule);
    if (place > starts.back()) starts.push_back(place);
  }
  return starts;
}

}  // namespace logsieve::base
