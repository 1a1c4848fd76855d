// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/header_check.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "adif/record_scanner.h"
#include "base/files.h"
#include "base/scan.h"

namespace logsieve::adif {
namespace {

// Whether the header ends, the lines going through the scanner as the analysis passes them on.
// `lineEnd`: where the header's last line ends (its line break, or the end of the file).
bool headerEnds(base::LineReader& reader, std::uint64_t& lineEnd) {
  RecordScanner scanner;
  std::string_view line;
  const auto next = [&] {
    if (!reader.next(line)) return false;
    lineEnd = reader.lineStart() + line.size();
    return true;
  };
  while (next()) {
    RecordScanner::Step step = scanner.line(line);
    while (step.kind == RecordScanner::Kind::Notes)
      step = next() ? scanner.continuation(line) : scanner.end();
    if (step.kind == RecordScanner::Kind::HeaderEnds) return reader.error().empty();
  }
  return false;
}

// Whether no line after the line break at `lineEnd` (or the end of the file there) is longer
// than `maxLength`: from each break on, the last break within a maximum line of it is looked for
// from the far end back, a few bytes to read where lines are of any usual length.
bool linesFitAfter(const std::string& path, std::uint64_t lineEnd, std::uint64_t size,
                   std::size_t maxLength) {
  constexpr std::size_t kPiece = std::size_t{4} << 10;
  std::string bytes;
  std::uint64_t last = lineEnd;
  while (size - last > maxLength + 1) {
    // The bytes after `last` up to `end` hold the next line break, or a line too long.
    std::uint64_t end = last + maxLength + 2;
    while (true) {
      if (end == last + 1) return false;
      const std::uint64_t begin = std::max(last + 1, end - std::min<std::uint64_t>(end, kPiece));
      if (base::readAt(path, begin, end - begin, bytes) || bytes.size() != end - begin)
        return false;
      const std::size_t at = base::findLastLineBreak(bytes.data(), bytes.size());
      if (at < bytes.size()) {
        last = begin + at;
        break;
      }
      end = begin;
    }
  }
  return true;
}

}  // namespace

bool headerEndsAndLinesFit(const std::string& path, std::size_t maxLineLength) {
  if (!base::isRegularFile(path)) return false;
  const std::uint64_t size = base::regularFileSize(path);
  base::LineReader reader;
  if (reader.open(path)) return false;
  reader.setMaxLineLength(maxLineLength);
  std::uint64_t lineEnd = 0;
  if (!headerEnds(reader, lineEnd)) return false;
  reader.close();
  return linesFitAfter(path, lineEnd, size, maxLineLength);
}

AnalysisOutcome checkHeaderOnly(
    const std::string& path, SourceInventory& inventory, FrontEnd& frontEnd,
    StopFlag& stopRequested,
    const std::function<void(const SourceInventory&)>& restoreFieldSelection,
    const base::SplitOptions& options) {
  // A stop asked for before this point ends it here, as it would end the analysis.
  stopRequested = false;
  frontEnd.processEvents();
  if (stopRequested) return AnalysisOutcome::Stopped;
  if (!headerEndsAndLinesFit(path)) {
    return analyseSourceFile(path, inventory, frontEnd, stopRequested, restoreFieldSelection,
                             options);
  }
  inventory = SourceInventory();
  inventory.headerFound = true;
  if (restoreFieldSelection) restoreFieldSelection(inventory);
  return AnalysisOutcome::Finished;
}

}  // namespace logsieve::adif
