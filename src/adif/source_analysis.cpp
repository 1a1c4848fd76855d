// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/source_analysis.h"

#include <atomic>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "adif/inventory_gatherer.h"
#include "adif/record_rule.h"
#include "base/files.h"
#include "base/line_count.h"
#include "base/line_reader.h"

namespace logsieve::adif {
namespace {

constexpr std::uint64_t kToTheEnd = std::numeric_limits<std::uint64_t>::max();

// The pieces of a large file, taken in order by whichever thread is free first; the caller's
// thread takes the first, which holds the header.
class PieceQueue {
 public:
  explicit PieceQueue(std::vector<std::uint64_t> starts) : m_starts(std::move(starts)) {}

  std::size_t count() const { return m_starts.size(); }
  // The next piece nobody has taken, or none.
  std::optional<std::size_t> take() {
    const std::size_t piece = m_next.fetch_add(1, std::memory_order_relaxed);
    return piece < count() ? std::optional(piece) : std::nullopt;
  }
  std::uint64_t begin(std::size_t piece) const { return m_starts[piece]; }
  std::uint64_t end(std::size_t piece) const {
    return piece + 1 < count() ? m_starts[piece + 1] : kToTheEnd;
  }
  bool isLast(std::size_t piece) const { return piece + 1 == count(); }
  // A piece did not end between records (or could not be read): what the pieces found no longer
  // holds, and the threads stop taking them.
  void breakUp() { m_broken.store(true, std::memory_order_relaxed); }
  bool broken() const { return m_broken.load(std::memory_order_relaxed); }

 private:
  std::vector<std::uint64_t> m_starts;
  std::atomic<std::size_t> m_next{1};
  std::atomic<bool> m_broken{false};
};

// Opens the bytes from `begin` to `end` for the gatherer.
std::optional<std::string> openForGathering(base::LineReader& reader, const std::string& path,
                                            std::uint64_t begin, std::uint64_t end,
                                            base::ScanWidth width) {
  if (auto error = reader.open(path, begin, end)) return error;
  reader.setScanWidth(width);
  InventoryGatherer::watchTags(reader);
  return std::nullopt;
}

enum class PieceEnd { Read, Stopped, Failed };

// Reads a piece opened in `reader`; `afterLines(count)` is called after every few lines and
// returns false to stop. A piece before the last must end between records: the next one was
// read as if it did.
template <typename AfterLines>
PieceEnd readPiece(InventoryGatherer& analyser, base::LineReader& reader, bool last,
                   AfterLines afterLines) {
  while (const std::size_t read = analyser.readLines(reader)) {
    if (!afterLines(read)) return PieceEnd::Stopped;
  }
  if (!reader.error().empty()) return PieceEnd::Failed;
  return last || analyser.betweenRecords() ? PieceEnd::Read : PieceEnd::Failed;
}

// What the helper thread found in the pieces it took.
struct PartInventory {
  SourceInventory inventory;
  bool complete = false;  // every piece it took was read whole, and no piece broke the pieces up
};

PartInventory analysePieces(const std::string& path, PieceQueue& pieces, base::ScanWidth width,
                            const StopFlag& stopRequested, const std::stop_token& stop,
                            base::LinesRead& linesRead) {
  PartInventory part;
  InventoryGatherer analyser(part.inventory, width, true);
  base::LineReader reader;
  std::int64_t lines = 0;
  const auto goOn = [&](std::size_t read) {
    lines += static_cast<std::int64_t>(read);
    linesRead.update(lines);
    return !stop.stop_requested() && !stopRequested && !pieces.broken();
  };
  bool complete = true;
  while (!pieces.broken()) {
    const std::optional<std::size_t> piece = pieces.take();
    if (!piece) break;
    // A failed reading is done again by the first thread, so that its message names the right
    // line.
    const PieceEnd end =
        openForGathering(reader, path, pieces.begin(*piece), pieces.end(*piece), width)
            ? PieceEnd::Failed
            : readPiece(analyser, reader, pieces.isLast(*piece), goOn);
    if (end == PieceEnd::Failed) pieces.breakUp();
    if (end != PieceEnd::Read) {
      complete = false;
      break;
    }
  }
  linesRead.publish(lines);
  part.complete = complete && !pieces.broken();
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
  PieceQueue pieces(base::findPieceStarts(path, options, recordSplitPlace));
  base::LineReader reader;
  if (auto error = openForGathering(reader, path, 0, pieces.end(0), options.scanWidth))
    return fail(*error);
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

  std::optional<InventoryGatherer> analyser(std::in_place, inventory, options.scanWidth);
  std::optional<base::SecondHalf<PartInventory>> helper;
  if (pieces.count() > 1) {
    helper.emplace(
        [&path, &pieces, &options, &stopRequested](const std::stop_token& stop,
                                                   base::LinesRead& lines) {
          return analysePieces(path, pieces, options.scanWidth, stopRequested, stop, lines);
        },
        options.startThread);
    // Without a thread of its own the helper reads nothing: this thread takes every piece.
    if (!helper->started()) helper.reset();
  }
  const auto helperLines = [&] { return helper ? helper->linesRead() : 0; };
  const auto stopped = [&] {
    analyser->countHeldCall();
    if (helper) {
      helper->cancel();
      inventory.addCalls(helper->result().inventory);  // the call lists stay as gathered
    }
    inventory.fieldNames.clear();
    reader.close();
    hideProgress();
    return AnalysisOutcome::Stopped;
  };

  std::int64_t position = 0;
  const auto afterLines = [&](std::size_t read) {
    position += static_cast<std::int64_t>(read);
    frontEnd.setProgressPosition(position + helperLines());
    frontEnd.processEvents();
    return !stopRequested;
  };
  bool readWhole = true;
  for (std::optional<std::size_t> piece = 0; piece && !pieces.broken(); piece = pieces.take()) {
    if (*piece != 0) {
      if (openForGathering(reader, path, pieces.begin(*piece), pieces.end(*piece),
                           options.scanWidth)) {
        readWhole = false;
        break;
      }
    }
    const PieceEnd end = readPiece(*analyser, reader, pieces.isLast(*piece), afterLines);
    if (end == PieceEnd::Stopped) return stopped();
    if (end == PieceEnd::Failed) {
      // Counted from the start of the file, the first piece's line numbers are right.
      if (*piece == 0 && !reader.error().empty()) {
        helper.reset();
        return fail(reader.error());
      }
      readWhole = false;
      break;
    }
  }
  if (!readWhole) pieces.breakUp();
  if (pieces.broken()) readWhole = false;
  if (helper) {
    const bool finished = helper->wait([&] {
      frontEnd.setProgressPosition(position + helperLines());
      return keepGoing();
    });
    if (!finished) return stopped();
    const PartInventory& part = helper->result();
    if (!part.complete && stopRequested) return stopped();
    if (part.complete && readWhole) {
      analyser->takeNames(part.inventory.fieldNames);
      inventory.addCalls(part.inventory);
      inventory.headerFound = inventory.headerFound || part.inventory.headerFound;
    } else {
      readWhole = false;
    }
    helper.reset();
  }
  if (!readWhole) {
    // A record (or the header) running on past the end of a piece, so that the next was read
    // from the wrong state, or a failed reading: the file is read again by this thread alone,
    // so that a message names the line as counted from the start.
    const std::optional<SourceInventory::CountedLines> countedLines = inventory.countedLines;
    analyser.reset();
    inventory = SourceInventory();
    inventory.countedLines = countedLines;
    analyser.emplace(inventory, options.scanWidth);
    if (auto error = openForGathering(reader, path, 0, kToTheEnd, options.scanWidth))
      return fail(*error);
    position = 0;
    const PieceEnd end = readPiece(*analyser, reader, true, afterLines);
    if (end == PieceEnd::Stopped) return stopped();
    if (end == PieceEnd::Failed) return fail(reader.error());
  }
  reader.close();
  analyser->finish();
  analyser->sortNames();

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
