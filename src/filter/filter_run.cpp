// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/filter_run.h"

#include "adif/field_readers.h"
#include "filter/table_exports.h"

namespace logsieve::filter {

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

  std::int64_t position = 0;
  while (true) {
    if (m_stopRequested) {
      if (m_frontEnd.showMessage(MessageKind::Confirmation, "Are you really want to stop ?") ==
          Answer::Yes) {
        return endEarly(RunOutcome::Stopped);
      }
      m_stopRequested = false;
    }
    const auto step = m_stream.readLine();
    if (step == adif::RecordStream::Step::End) break;
    if (step == adif::RecordStream::Step::Failed) return failWith(m_stream.error());
    m_frontEnd.setProgressPosition(++position);
    m_frontEnd.processEvents();
    while (m_stream.recordComplete()) {
      if (testAndRoute(m_stream.record()) == Routing::EndRun) {
        return m_writeFailed ? failWith(m_stream.error()) : endEarly(RunOutcome::EndedByDataError);
      }
      m_stream.finishRecord();
    }
  }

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

FilterRun::Routing FilterRun::testAndRoute(const adif::Record& record) {
  // The set of unique values outgrows the caches on a large log: its slot is fetched while the
  // criteria run.
  if (m_settings.useUniqueValueFilter) {
    if (const auto value = adif::fieldValue(record, m_settings.uniqueField))
      m_uniqueValues.prefetch(*value);
  }
  CriterionFlags flags;
  const CriteriaContext context{m_settings,       m_lists,    m_inventory,
                                m_externalValues, m_frontEnd, &m_criteriaCache};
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

  const bool passes = flags.allTrue() && (!m_settings.useUniqueValueFilter ||
                                          passesUniqueValue(record, m_settings, m_uniqueValues));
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
