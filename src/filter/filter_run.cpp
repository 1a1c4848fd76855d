// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/filter_run.h"

#include <sys/statvfs.h>

#include <chrono>
#include <filesystem>

#include "adif/field_readers.h"
#include "adif/split_point.h"
#include "filter/second_half_run.h"
#include "filter/table_exports.h"

namespace logsieve::filter {
namespace {

std::string directoryOf(const std::string& path) {
  const std::string directory = std::filesystem::path(path).parent_path().string();
  return directory.empty() ? "." : directory;
}

// Whether the disk holding `directory` has room for `size` more bytes while the temporary files
// still take theirs: a nearly full disk must not fail a run that reading alone would finish.
bool roomFor(const std::string& directory, std::uint64_t size) {
  struct statvfs info {};
  if (::statvfs(directory.c_str(), &info) != 0) return false;
  constexpr std::uint64_t kSlack = std::uint64_t{16} << 20;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize >= size + kSlack;
}

}  // namespace

FilterRun::FilterRun(const FilterSettings& settings, const lists::ReferenceLists& lists,
                     const adif::SourceInventory& inventory, stats::StatisticsTables* statistics,
                     FrontEnd& frontEnd, StopFlag& stopRequested)
    : m_settings(settings),
      m_lists(lists),
      m_inventory(inventory),
      m_statistics(statistics),
      m_frontEnd(frontEnd),
      m_stopRequested(stopRequested),
      m_criteriaCache(lists) {}

FilterRun::~FilterRun() = default;

RunOutcome FilterRun::startRun(bool sourceBoxShowsFile) {
  m_stopRequested = false;
  m_uniqueValues.clear();
  m_writeFailed = false;

  if (auto failed = validateFilterSettings(m_settings, sourceBoxShowsFile, fileExists)) {
    m_frontEnd.showMessage(MessageKind::Error, *failed);
    return RunOutcome::Refused;
  }
  if (m_settings.useFileDataFilter) {
    if (auto error = loadExternalValues(m_settings.fileWithData, m_externalValues)) {
      m_frontEnd.showMessage(MessageKind::Error, *error);
      return RunOutcome::Failed;
    }
  }
  if (m_statistics != nullptr) m_statistics->resetStatistics();

  const auto paths = adif::outputPaths(m_settings.fileName);
  if (!paths) {
    m_frontEnd.showMessage(MessageKind::Error, "Cannot filter " + m_settings.fileName +
                                                   ": the output would replace the source file");
    return RunOutcome::Failed;
  }
  m_paths = *paths;
  if (auto error = m_stream.open(m_settings.fileName, m_paths, m_frontEnd.showsProgress())) {
    m_frontEnd.showMessage(MessageKind::Error, *error);
    return RunOutcome::Failed;
  }
  m_frontEnd.setProgressMaximum(m_stream.lineCount());
  m_foundCount = 0;
  m_otherCount = 0;
  m_frontEnd.showFoundCount(0);
  m_frontEnd.setProgressPosition(0);
  m_frontEnd.setProgressVisible(true);
  m_frontEnd.setRunning(true);
  // Not before the lines are counted: both reading at once slows the count more than the second
  // half gains.
  startSecondHalf();

  std::int64_t position = 0;
  std::int64_t secondLines = 0;  // of the second half, looked up now and then
  std::int64_t nextLookup = 1024;
  while (true) {
    if (m_stopRequested) {
      if (m_frontEnd.showMessage(MessageKind::Confirmation, "Are you really want to stop ?") ==
          Answer::Yes) {
        return endEarly(RunOutcome::Stopped);
      }
      m_stopRequested = false;
    }
    std::int64_t lines = 0;
    const auto step = m_stream.readLines(adif::kLinesPerRead, lines);
    if (step == adif::RecordStream::Step::End) break;
    if (step == adif::RecordStream::Step::Failed) return failWith(m_stream.error());
    position += lines;
    if (m_secondHalf && position >= nextLookup) {
      secondLines = m_secondHalf->linesRead();
      nextLookup = position + 1024;
    }
    m_frontEnd.setProgressPosition(position + secondLines);
    m_frontEnd.processEvents();
    while (m_stream.recordComplete()) {
      if (testAndRoute(m_stream.record()) == Routing::EndRun) {
        return m_writeFailed ? failWith(m_stream.error()) : endEarly(RunOutcome::EndedByDataError);
      }
      m_stream.finishRecord();
    }
    if (m_secondHalf) {
      if (m_stream.betweenRecordsAt(m_split)) {
        const Join join = joinSecondHalf(position);
        if (join == Join::Merged) break;
        if (join == Join::Stopped) return endEarly(RunOutcome::Stopped);
        if (join == Join::Failed) return failWith(m_error);
      } else if (m_stream.passed(m_split)) {
        m_secondHalf.reset();  // a record runs across the split point: read on alone
      }
    }
  }

  m_secondHalf.reset();  // a character 26 ended the source before the split point
  if (!m_stream.close()) return failWith(m_stream.error());
  if (m_statistics != nullptr) m_statistics->finishStatistics(m_foundCount);
  m_frontEnd.setProgressVisible(false);
  m_frontEnd.setRunning(false);
  if ((m_settings.saveAsText || m_settings.saveAsCsv) && m_foundCount > 0) {
    if (!writeTableExports(m_paths.filtered, m_settings, m_frontEnd)) return RunOutcome::Failed;
  }
  if (m_settings.displayResults && m_foundCount > 0) {
    m_frontEnd.showSearchResults(m_settings.saveAsText ? adif::exportPath(m_paths.filtered, "txt")
                                                       : m_paths.filtered);
  }
  m_frontEnd.showMessage(MessageKind::Information, finalMessage());
  m_frontEnd.focusStatistics();
  return RunOutcome::Finished;
}

// A source large enough to be split has its second half tested on another thread; without a
// place to split it or room for the temporary files the run reads it all itself.
void FilterRun::startSecondHalf() {
  m_secondHalf.reset();
  m_secondHalfTaken = false;
  // The first half also takes in the second's outputs at the end: it gets a little less.
  m_split = adif::findSplitPoint(m_settings.fileName, 0.46);
  if (m_split == 0) return;
  m_statisticsLayout = m_statistics != nullptr ? m_statistics->layoutChanges() : 0;
  m_secondHalf = SecondHalfRun::start(
      m_settings, m_statistics != nullptr ? &m_statistics->options() : nullptr, m_lists,
      m_inventory, m_externalValues, m_split, directoryOf(m_paths.filtered));
}

// The first half has been read up to the split point: waits for the second, and takes its
// outputs when they still hold. Otherwise (the part gave up at a data error or a failure, or the
// settings were changed meanwhile) the run reads the second half itself.
FilterRun::Join FilterRun::joinSecondHalf(std::int64_t position) {
  using namespace std::chrono_literals;
  while (!m_secondHalf->waitFinished(20ms)) {
    m_frontEnd.setProgressPosition(position + m_secondHalf->linesRead());
    m_frontEnd.processEvents();
    if (m_stopRequested) {
      if (m_frontEnd.showMessage(MessageKind::Confirmation, "Are you really want to stop ?") ==
          Answer::Yes) {
        return Join::Stopped;
      }
      m_stopRequested = false;
    }
  }
  const std::unique_ptr<SecondHalfRun> second = std::move(m_secondHalf);
  if (!second->succeeded() || !secondHalfStillFits(*second) ||
      !roomFor(directoryOf(m_paths.filtered), second->outputSize())) {
    return Join::ReadOn;
  }
  if (!mergeSecondHalf(*second)) return Join::Failed;
  m_frontEnd.setProgressPosition(position + second->linesRead());
  m_frontEnd.showFoundCount(m_foundCount);
  m_secondHalfTaken = true;
  return Join::Merged;
}

bool FilterRun::secondHalfStillFits(const SecondHalfRun& second) const {
  if (!(second.settings() == m_settings)) return false;
  return m_statistics == nullptr || (second.statisticsOptions() == m_statistics->options() &&
                                     m_statistics->layoutChanges() == m_statisticsLayout);
}

// Copies the second half's outputs in behind the first half's, deciding the records it kept
// aside in their places.
bool FilterRun::mergeSecondHalf(SecondHalfRun& second) {
  auto filtered = second.filteredReader();
  auto unfiltered = second.unfilteredReader();
  auto pendingTexts = second.pendingReader();
  const auto copyInto = [this](adif::Output output) {
    return [this, output](std::string_view piece) { return m_stream.writeWritten(output, piece); };
  };
  // A long stretch is copied by the system, file to file; short ones (between the records kept
  // aside) and what the system cannot copy go through the buffers.
  const auto copyPart = [&](SecondHalfRun::PartReader& part, adif::Output output,
                            std::uint64_t end) {
    constexpr std::uint64_t kSystemCopySize = std::uint64_t{256} << 10;
    if (end >= part.offset() + kSystemCopySize) {
      const std::uint64_t copied =
          m_stream.copyWritten(output, part.fd(), part.offset(), end - part.offset());
      if (!m_stream.error().empty()) {
        m_error = m_stream.error();
        return false;
      }
      part.skipTo(part.offset() + copied);
    }
    if (!part.copyUpTo(end, copyInto(output))) {
      m_error = part.error().empty() ? m_stream.error() : part.error();
      return false;
    }
    return true;
  };

  // Each output is copied up to a record kept aside only when that record goes into it: the
  // other output's stretches before and after it are copied as one.
  std::string text;
  for (const SecondHalfRun::Pending& pending : second.pending()) {
    if (!pendingTexts.read(pending.length, text)) {
      m_error = pendingTexts.error();
      return false;
    }
    adif::Record record(std::move(text));
    const bool passes = passesUniqueValue(record, m_settings, m_uniqueValues);
    const bool copied = passes
                            ? copyPart(filtered, adif::Output::Filtered, pending.filteredAt)
                            : copyPart(unfiltered, adif::Output::Unfiltered, pending.unfilteredAt);
    if (!copied) return false;
    if (routeTested(record, passes) == Routing::EndRun) {
      m_error = m_stream.error();
      return false;
    }
    text = std::move(record.text);  // its storage serves the next one
  }
  if (!copyPart(filtered, adif::Output::Filtered, filtered.size()) ||
      !copyPart(unfiltered, adif::Output::Unfiltered, unfiltered.size())) {
    return false;
  }
  m_foundCount += second.foundCount();
  m_otherCount += second.otherCount();
  if (m_statistics != nullptr && second.statistics()) m_statistics->addCounts(*second.statistics());
  return true;
}

FilterRun::Routing FilterRun::testAndRoute(const adif::Record& record) {
  // The set of unique values outgrows the caches on a large log: its slot is fetched while the
  // criteria run.
  if (m_settings.useUniqueValueFilter) {
    if (const auto value = adif::fieldValue(record, m_settings.uniqueField))
      m_uniqueValues.prefetch(*value);
  }
  CriterionFlags flags;
  const CriteriaContext context{m_settings, m_lists,          m_inventory, m_externalValues,
                                m_frontEnd, &m_criteriaCache, true};
  const CriteriaVerdict verdict = evaluateCriteria(record, context, flags);
  if (verdict != CriteriaVerdict::Tested) {
    if (!m_stream.writeRecord(adif::Output::Unfiltered, record.text)) {
      m_writeFailed = true;
      return Routing::EndRun;
    }
    if (verdict == CriteriaVerdict::EndRun) return Routing::EndRun;
    ++m_otherCount;
    return Routing::Continue;
  }

  return routeTested(record,
                     flags.allTrue() && (!m_settings.useUniqueValueFilter ||
                                         passesUniqueValue(record, m_settings, m_uniqueValues)));
}

FilterRun::Routing FilterRun::routeTested(const adif::Record& record, bool passes) {
  if (!passes) {
    if (!m_stream.writeRecord(adif::Output::Unfiltered, record.text)) {
      m_writeFailed = true;
      return Routing::EndRun;
    }
    ++m_otherCount;
    return Routing::Continue;
  }

  const bool written =
      m_settings.useFieldsFilter
          ? m_stream.writeRecord(adif::Output::Filtered,
                                 adif::extractRecordFields(record, m_settings.extractFields))
          : m_stream.writeRecord(adif::Output::Filtered, record.text);
  if (!written) {
    m_writeFailed = true;
    return Routing::EndRun;
  }
  ++m_foundCount;
  m_frontEnd.showFoundCount(m_foundCount);
  if (m_statistics != nullptr) m_statistics->countFilteredRecord(record);
  return Routing::Continue;
}

// A stop, a data error or a failure: files closed, buttons back to idle; no statistics
// finishing, no exports and no final message.
RunOutcome FilterRun::endEarly(RunOutcome outcome) {
  m_secondHalf.reset();
  const bool closed = m_stream.close();
  m_frontEnd.setProgressVisible(false);
  m_frontEnd.setRunning(false);
  if (!closed && outcome != RunOutcome::Failed) {
    m_frontEnd.showMessage(MessageKind::Error, m_stream.error());
    return RunOutcome::Failed;
  }
  return outcome;
}

RunOutcome FilterRun::failWith(const std::string& message) {
  endEarly(RunOutcome::Failed);
  m_frontEnd.showMessage(MessageKind::Error, message);
  return RunOutcome::Failed;
}

std::string FilterRun::finalMessage() const {
  return "End of Filtering!\n\nFound Records: " + std::to_string(m_foundCount) +
         "\nOther  Records: " + std::to_string(m_otherCount) +
         "\nTotal   Records: " + std::to_string(m_foundCount + m_otherCount) +
         "\n\nFiltered records are saved in file:\n" + m_paths.filtered +
         "\n\nOther records are saved in file:\n" + m_paths.unfiltered;
}

}  // namespace logsieve::filter
