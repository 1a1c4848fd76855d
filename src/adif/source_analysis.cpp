// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/source_analysis.h"

#include <limits>
#include <optional>
#include <string_view>

#include "adif/inventory_gatherer.h"
#include "adif/record_rule.h"
#include "base/files.h"
#include "base/line_count.h"
#include "base/line_reader.h"

namespace logsieve::adif {
namespace {

constexpr std::uint64_t kToTheEnd = std::numeric_limits<std::uint64_t>::max();

// What the second half of a large file held.
struct PartInventory {
  SourceInventory inventory;
  bool complete = false;  // read to its end: not stopped, no failed reading
};

PartInventory analysePart(const std::string& path, std::uint64_t begin, base::ScanWidth width,
                          const StopFlag& stopRequested, const std::stop_token& stop,
                          base::LinesRead& linesRead) {
  PartInventory part;
  InventoryGatherer analyser(part.inventory, width, true);
  base::LineReader reader;
  if (reader.open(path, begin, kToTheEnd)) return part;
  reader.setScanWidth(width);
  InventoryGatherer::watchTags(reader);
  std::int64_t lines = 0;
  while (const std::size_t read = analyser.readLines(reader)) {
    lines += static_cast<std::int64_t>(read);
    linesRead.update(lines);
    if (stop.stop_requested() || stopRequested) {
      linesRead.publish(lines);
      analyser.countHeldCall();
      return part;
    }
  }
  linesRead.publish(lines);
  // A failed reading is done again by the first thread, so that its message names the right
  // line.
  part.complete = reader.error().empty();
  if (part.complete) {
    analyser.finish();
  } else {
    analyser.countHeldCall();
  }
  return part;
}

}  // namespace

AnalysisOutcome analyseSourceFile(
    const std::string& path, SourceInventory& inventory, FrontEnd& frontEnd,
    StopFlag& stopRequested,
    const std::function<void(const SourceInventory&)>& restoreFieldSelection,
    const base::SplitOptions& options) {
  if (!base::existsAt(path)) return AnalysisOutcome::NoFile;

  // A file that cannot be read leaves no inventory: what it held before belongs to another file.
  const auto fail = [&](const std::string& reason) {
    inventory = SourceInventory();
    frontEnd.setProgressVisible(false);
    frontEnd.setAnalysisBannerVisible(false);
    frontEnd.showMessage(MessageKind::Error, "Cannot read " + path + ": " + reason);
    return AnalysisOutcome::Failed;
  };
  const auto hideProgress = [&] {
    frontEnd.setProgressVisible(false);
    frontEnd.setAnalysisBannerVisible(false);
    frontEnd.processEvents();
  };
  const auto keepGoing = [&] {
    frontEnd.processEvents();
    return !stopRequested;
  };

  // A FIFO would be read twice (counted, then analysed), a device without end.
  if (auto reason = base::notRegularReason(path)) return fail(*reason);
  const std::uint64_t split = base::findSplitPoint(path, options, 0.5, recordSplitPlace);
  base::LineReader reader;
  if (auto error = reader.open(path, 0, split == 0 ? kToTheEnd : split)) return fail(*error);
  reader.setScanWidth(options.scanWidth);
  stopRequested = false;
  frontEnd.setAnalysisBannerVisible(true);
  frontEnd.processEvents();
  inventory = SourceInventory();

  if (frontEnd.showsProgress()) {
    // Taken before the count, so that a change made while counting shows as one later.
    const std::optional<base::FileState> counted = base::fileState(path);
    const base::LineCount count = base::countLines(path, base::kMaxLineLength, options, keepGoing);
    if (count.error) return fail(*count.error);
    if (count.stopped) {
      hideProgress();
      return AnalysisOutcome::Stopped;
    }
    if (counted) inventory.countedLines = SourceInventory::CountedLines{*counted, count.lines};
    frontEnd.setProgressMaximum(count.lines);
  }

  frontEnd.setProgressPosition(0);
  frontEnd.setProgressVisible(true);

  InventoryGatherer analyser(inventory, options.scanWidth);
  std::optional<base::SecondHalf<PartInventory>> second;
  if (split != 0) {
    second.emplace(
        [&path, split, &options, &stopRequested](const std::stop_token& stop,
                                                 base::LinesRead& lines) {
          return analysePart(path, split, options.scanWidth, stopRequested, stop, lines);
        },
        options.startThread);
  }
  const auto secondLines = [&] { return second ? second->linesRead() : 0; };
  const auto stopped = [&] {
    analyser.countHeldCall();
    if (second) {
      second->cancel();
      inventory.addCalls(second->result().inventory);  // the call lists stay as gathered
    }
    inventory.fieldNames.clear();
    reader.close();
    hideProgress();
    return AnalysisOutcome::Stopped;
  };

  std::int64_t position = 0;
  bool readingSecondPart = false;
  const auto readOnAlone = [&]() -> std::optional<std::string> {
    second.reset();
    if (auto error = reader.open(path, split, kToTheEnd)) return error;
    reader.setLinesBefore(position);
    readingSecondPart = true;
    return std::nullopt;
  };
  InventoryGatherer::watchTags(reader);
  while (true) {
    while (const std::size_t read = analyser.readLines(reader)) {
      position += static_cast<std::int64_t>(read);
      frontEnd.setProgressPosition(position + secondLines());
      frontEnd.processEvents();
      if (stopRequested) return stopped();
    }
    if (!reader.error().empty()) {
      second.reset();
      return fail(reader.error());
    }
    if (!second || readingSecondPart) break;
    // A record (or the header) running on past the split point: the second part was read from
    // the wrong state, and this thread reads it on instead.
    if (!analyser.betweenRecords()) {
      if (auto error = readOnAlone()) return fail(*error);
      continue;
    }
    const bool finished = second->wait([&] {
      frontEnd.setProgressPosition(position + secondLines());
      return keepGoing();
    });
    if (!finished) return stopped();
    const PartInventory& part = second->result();
    if (part.complete) {
      analyser.takeNames(part.inventory.fieldNames);
      inventory.addCalls(part.inventory);
      inventory.headerFound = inventory.headerFound || part.inventory.headerFound;
      break;
    }
    if (stopRequested) return stopped();
    // The second part failed: read it here, so that a message names the line as counted from
    // the start of the file.
    if (auto error = readOnAlone()) return fail(*error);
  }
  reader.close();
  analyser.finish();
  analyser.sortNames();

  if (!inventory.headerFound) {
    frontEnd.showMessage(MessageKind::Error, kHeaderMissingText);
    hideProgress();
    return AnalysisOutcome::HeaderMissing;
  }
  if (restoreFieldSelection) restoreFieldSelection(inventory);
  hideProgress();
  return AnalysisOutcome::Finished;
}

}  // namespace logsieve::adif
