// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/source_analysis.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "adif/inventory_gatherer.h"
#include "adif/line_reader.h"
#include "adif/split_point.h"
#include "adif/text.h"

namespace logsieve::adif {
namespace {

bool isFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// Gives the analyser the next line, or the lines inside a record up to one that may end it (a
// line-per-field log is taken far quicker so); how many, 0 at the end or on a failed reading.
std::size_t readLines(LineReader& reader, InventoryGatherer& analyser) {
  constexpr std::size_t kLinesAtOnce = 256;
  if (const std::size_t plain = analyser.addPlainLines(reader, kLinesAtOnce)) return plain;
  std::string_view line;
  if (!reader.next(line)) return 0;
  analyser.addLine(line);
  return 1;
}

// The second half of a large file, analysed by a thread of its own.
class SecondPart {
 public:
  SecondPart(const std::string& path, std::uint64_t begin, const StopFlag& stopRequested)
      : m_path(path),
        m_begin(begin),
        m_stopRequested(stopRequested),
        m_thread([this](const std::stop_token& stop) { run(stop); }) {}

  bool finished() const { return m_finished.load(std::memory_order_acquire); }
  void wait() {
    if (m_thread.joinable()) m_thread.join();
  }
  // Stops the reading early; what was gathered stays.
  void cancel() {
    m_thread.request_stop();
    wait();
  }
  std::int64_t linesRead() const { return m_lines.load(std::memory_order_relaxed); }
  // Valid once the thread has ended.
  const SourceInventory& inventory() const { return m_inventory; }
  bool complete() const { return m_complete; }

 private:
  void run(const std::stop_token& stop) {
    InventoryGatherer analyser(m_inventory);
    LineReader reader;
    if (!reader.open(m_path, m_begin, std::numeric_limits<std::uint64_t>::max())) {
      reader.watchTags("<EOR>", "<EOH>");
      std::int64_t lines = 0;
      std::int64_t nextPublished = 1024;
      bool stopped = false;
      while (const std::size_t read = readLines(reader, analyser)) {
        lines += static_cast<std::int64_t>(read);
        if (lines >= nextPublished) {
          m_lines.store(lines, std::memory_order_relaxed);
          nextPublished = lines + 1024;
        }
        if (stop.stop_requested() || m_stopRequested) {
          stopped = true;
          break;
        }
      }
      m_lines.store(lines, std::memory_order_relaxed);
      // A failed reading is done again by the first thread, so that its message names the
      // right line.
      m_complete = !stopped && reader.error().empty();
    }
    m_finished.store(true, std::memory_order_release);
  }

  std::string m_path;
  std::uint64_t m_begin;
  const StopFlag& m_stopRequested;
  SourceInventory m_inventory;
  bool m_complete = false;
  std::atomic<std::int64_t> m_lines{0};
  std::atomic<bool> m_finished{false};
  std::jthread m_thread;  // last: it starts when everything it uses exists, and joins first
};

}  // namespace

AnalysisOutcome analyseSourceFile(
    const std::string& path, SourceInventory& inventory, FrontEnd& frontEnd,
    StopFlag& stopRequested,
    const std::function<void(const SourceInventory&)>& restoreFieldSelection) {
  if (!isFile(path)) return AnalysisOutcome::NoFile;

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

  const std::uint64_t split = findSplitPoint(path);
  LineReader reader;
  if (auto error =
          reader.open(path, 0, split == 0 ? std::numeric_limits<std::uint64_t>::max() : split))
    return fail(*error);
  stopRequested = false;
  frontEnd.setAnalysisBannerVisible(true);
  frontEnd.processEvents();

  if (frontEnd.showsProgress()) {
    const LineCount count = countLines(path);
    if (count.error) return fail(*count.error);
    frontEnd.setProgressMaximum(count.lines);
  }

  inventory = SourceInventory();
  frontEnd.setProgressPosition(0);
  frontEnd.setProgressVisible(true);

  InventoryGatherer analyser(inventory);
  std::optional<SecondPart> second;
  if (split != 0) second.emplace(path, split, stopRequested);
  const auto secondLines = [&] { return second ? second->linesRead() : 0; };
  const auto stopped = [&] {
    if (second) {
      second->cancel();
      inventory.addCalls(second->inventory());  // the call lists stay as gathered
    }
    inventory.fieldNames.clear();
    reader.close();
    hideProgress();
    return AnalysisOutcome::Stopped;
  };

  std::int64_t position = 0;
  bool readingSecondPart = false;
  reader.watchTags("<EOR>", "<EOH>");
  while (true) {
    while (const std::size_t read = readLines(reader, analyser)) {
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
    // A character 26 in the first part ends the text there: the second part is not read.
    if (reader.endedByEndOfText()) {
      second->cancel();
      break;
    }
    while (frontEnd.showsProgress() && !second->finished()) {
      frontEnd.setProgressPosition(position + secondLines());
      frontEnd.processEvents();
      if (stopRequested) return stopped();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    second->wait();
    if (second->complete()) {
      analyser.takeNames(second->inventory().fieldNames);
      inventory.addCalls(second->inventory());
      inventory.headerFound = inventory.headerFound || second->inventory().headerFound;
      break;
    }
    if (stopRequested) return stopped();
    // The second part failed: read it here, so that a message names the line as counted from
    // the start of the file.
    second.reset();
    if (auto error = reader.open(path, split, std::numeric_limits<std::uint64_t>::max()))
      return fail(*error);
    reader.setLinesBefore(position);
    readingSecondPart = true;
  }
  reader.close();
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
