// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/output_paths.h"

#include "base/text.h"

namespace logsieve::adif {
namespace {

// Position of the '.' of the file name's last extension, or npos. A name's leading dot (a
// hidden file such as ".log") is not an extension.
std::size_t extensionDot(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const auto dot = path.rfind('.');
  // This also rejects a dot in a folder name: in "a.b/log" the dot at 1 lies before nameStart, 4.
  if (dot == std::string::npos || dot <= nameStart) return std::string::npos;
  return dot;
}

}  // namespace

std::optional<OutputPaths> outputPaths(const std::string& sourcePath) {
  std::size_t insertAt = sourcePath.size();
  // Tested apart from extensionDot, which finds no extension in a name that is only ".adi"; here
  // insertAt becomes the name's start, giving "_filtered.adi".
  if (sourcePath.size() >= 4 &&
      base::equalsNoCase(std::string_view(sourcePath).substr(sourcePath.size() - 4), ".ADI")) {
    insertAt = sourcePath.size() - 4;
  } else if (const auto dot = extensionDot(sourcePath); dot != std::string::npos) {
    insertAt = dot;
  }
  OutputPaths paths;
  // Without an extension insertAt is the path's size, where substr is still valid and yields an
  // empty tail.
  paths.filtered = sourcePath.substr(0, insertAt) + "_filtered" + sourcePath.substr(insertAt);
  paths.unfiltered = sourcePath.substr(0, insertAt) + "_unfiltered" + sourcePath.substr(insertAt);
  if (paths.filtered == sourcePath || paths.unfiltered == sourcePath) return std::nullopt;
  return paths;
}

std::string exportPath(const std::string& filteredPath, const std::string& extension) {
  const auto dot = extensionDot(filteredPath);
  if (dot == std::string::npos) return filteredPath + "." + extension;
  if (filteredPath.compare(dot + 1, std::string::npos, extension) == 0) {
    return filteredPath + "." + extension;
  }
  // The dot itself is kept: "log_filtered.adi" has it at 12, so 13 characters stay before "csv".
  return filteredPath.substr(0, dot + 1) + extension;
}

}  // namespace logsieve::adif
