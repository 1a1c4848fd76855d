// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/two_core_split.h"

#include "base/files.h"

namespace logsieve::base {
namespace {

// How far from the place aimed at a split point is looked for.
constexpr std::size_t kSplitWindow = std::size_t{1} << 20;

}  // namespace

std::size_t afterFirstLf(std::string_view window) {
  const std::size_t lf = window.find('\n');
  return lf == std::string_view::npos ? lf : lf + 1;
}

std::uint64_t findSplitPoint(const std::string& path, const SplitOptions& options, double share,
                             SplitRule rule) {
  const std::uint64_t size = regularFileSize(path);
  if (size == 0 || size < options.splitSize || options.threads < 2) return 0;
  const auto windowStart = static_cast<std::uint64_t>(static_cast<double>(size) * share);
  std::string window;
  if (readAt(path, windowStart, kSplitWindow, window)) return 0;
  const std::size_t place = rule(window);
  return place == std::string_view::npos || place == 0 ? 0 : windowStart + place;
}

}  // namespace logsieve::base
