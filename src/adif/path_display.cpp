// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/path_display.h"

#include <vector>

namespace logsieve::adif {

std::string shortenPathForDisplay(std::string_view path, std::size_t limit) {
  // Each '/' ends one segment. The root's '/' stays with the first folder ("/home") rather than
  // ending an empty segment of its own: the first folder is then kept to the end, as a drive
  // letter would be, and /home/.../f.adi says more than /.../f.adi.
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  std::size_t from = path.starts_with('/') ? 1 : 0;
  for (auto slash = path.find('/', from); slash != std::string_view::npos;
       slash = path.find('/', start)) {
    segments.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  segments.push_back(path.substr(start));

  std::size_t separators = segments.size() - 1;
  std::size_t length = path.size();
  while (length > limit && separators > 2) {
    const std::size_t keep = separators / 2;
    length = length - segments[keep].size() - segments[keep + 1].size() - 1 + 3;
    segments[keep] = "...";
    segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(keep) + 1);
    --separators;
  }

  std::string shown;
  shown.reserve(length);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) shown += '/';
    shown += segments[i];
  }
  return shown;
}

}  // namespace logsieve::adif
