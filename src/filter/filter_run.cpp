// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/filter_run.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <utility>

#include "adif/field_readers.h"
#include "adif/record_rule.h"
#include "base/files.h"
#include "base/line_count.h"
#include "filter/second_half_run.h"
#include "filter/table_exports.h"
#include "stats/statistics_options.h"

namespace logsieve::filter {
namespace {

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
  try {
    return run(sourceBoxShowsFile);
  } catch (const std::bad_alloc&) {
    // What was taken is given back as the stack unwinds: enough to say so.
    m_secondHalf.reset();
    discardOutputs();
    m_frontEnd.setProgressVisible(false);
    m_frontEnd.setRunning(false);
    m_frontEnd.showMessage(MessageKind::Error,
                           "Not enough memory to filter " + m_settings.fileName);
    return RunOutcome::Failed;
  }
}

RunOutcome FilterRun::run(bool sourceBoxShowsFile) {
  m_stopRequested = false;
  m_uniqueValues.clear();
  m_duplicates.reset();
  m_router.reset();
  m_secondHalfTaken = false;
  m_unfinishedRecordLine = 0;
  m_error.clear();

  if (auto failed = validateFilterSettings(m_settings, sourceBoxShowsFile, base::existsAt)) {
    m_frontEnd.showMessage(MessageKind::Error, *failed);
    return RunOutcome::Refused;
  }
  if (auto reason = base::notRegularReason(m_settings.fileName)) {
    m_frontEnd.showMessage(MessageKind::Error,
                           "Cannot read " + m_settings.fileName + ": " + *reason);
    return RunOutcome::Failed;
  }
  const auto keepGoing = [this] {
    m_frontEnd.processEvents();
    return !stopConfirmed();
  };
  if (m_settings.useFileDataFilter) {
    // A FIFO would read as an empty list, or hang; a folder or a device is no list either.
    if (auto reason = base::notRegularReason(m_settings.fileWithData)) {
      m_frontEnd.showMessage(MessageKind::Error,
                             "Cannot read " + m_settings.fileWithData + ": " + *reason);
      return RunOutcome::Failed;
    }
    const ExternalValuesLoad load =
        loadExternalValues(m_settings.fileWithData, m_externalValues, keepGoing);
    if (load.stopped) return RunOutcome::Stopped;
    if (load.error) {
      m_frontEnd.showMessage(MessageKind::Error, *load.error);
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
  m_progressMaximum = 0;
  // The analysis counted the lines of this very file already, unless it changed since.
  const std::optional<std::int64_t> counted =
      m_frontEnd.showsProgress() ? m_inventory.linesIfUnchanged(m_settings.fileName) : std::nullopt;
  if (counted) {
    m_progressMaximum = *counted;
  } else if (m_frontEnd.showsProgress()) {
    const base::LineCount count =
        base::countLines(m_settings.fileName, base::kMaxLineLength, m_splitOptions, keepGoing);
    if (count.stopped) return RunOutcome::Stopped;
    if (count.error) {
      m_frontEnd.showMessage(MessageKind::Error,
                             "Cannot read " + m_settings.fileName + ": " + *count.error);
      return RunOutcome::Failed;
    }
    m_progressMaximum = count.lines;
  }
  if (m_settings.useDuplicatesFilter) {
    if (const RunOutcome found = findDuplicates(); found != RunOutcome::Finished) return found;
  }
  m_stream.setClock(m_clock);
  m_stream.setScanWidth(m_splitOptions.scanWidth);
  m_stream.setThreadStarter(m_splitOptions.startThread);
  m_text.setThreadStarter(m_splitOptions.startThread);
  m_csv.setThreadStarter(m_splitOptions.startThread);
  // The outputs, and the tables asked for now, are known to be creatable before a line is read.
  std::optional<std::string> problem = m_stream.open(m_settings.fileName, m_paths);
  if (!problem && m_settings.saveAsText)
    problem = base::outputProblem(adif::exportPath(m_paths.filtered, "txt"));
  if (!problem && m_settings.saveAsCsv)
    problem = base::outputProblem(adif::exportPath(m_paths.filtered, "csv"));
  if (problem) {
    m_stream.discard();
    m_frontEnd.showMessage(MessageKind::Error, *problem);
    return RunOutcome::Failed;
  }
  m_router.emplace(m_settings, m_statistics, m_stream.output(adif::Output::Filtered),
                   m_stream.output(adif::Output::Unfiltered));
  m_frontEnd.setProgressMaximum(m_progressMaximum);
  m_frontEnd.showFoundCount(0);
  m_frontEnd.setProgressPosition(0);
  m_frontEnd.setProgressVisible(true);
  m_frontEnd.setRunning(true);
  // Not before the lines are counted: both reading at once slows the count more than the second
  // half gains.
  startSecondHalf();
  // Two threads testing records keep both cores busy: one that reads ahead or writes behind only
  // takes turns with them.
  if (m_secondHalf) {
    m_stream.setWriteBehind(false);
  } else {
    m_stream.readAhead();
  }

  const RunOutcome read = readSource();
  if (read != RunOutcome::Finished) return read;
  if (!m_stream.finishWriting()) return failWith(m_stream.error());
  if (m_statistics != nullptr) m_statistics->finishStatistics(foundCount());
  m_frontEnd.setProgressVisible(false);
  if ((m_settings.saveAsText || m_settings.saveAsCsv) && foundCount() > 0) {
    const ExportOutcome exported =
        writeTableExports(m_paths.filtered, m_stream.readPath(adif::Output::Filtered), m_settings,
                          m_frontEnd, keepGoing, m_text, m_csv);
    if (exported != ExportOutcome::Written) {
      return endEarly(exported == ExportOutcome::Stopped ? RunOutcome::Stopped
                                                         : RunOutcome::Failed);
    }
  }
  const RunOutcome placed = putOutputsInPlace();
  m_frontEnd.setRunning(false);
  if (placed != RunOutcome::Finished) return placed;
  if (m_settings.displayResults && foundCount() > 0) {
    m_frontEnd.showSearchResults(m_settings.saveAsText ? adif::exportPath(m_paths.filtered, "txt")
                                                       : m_paths.filtered);
  }
  m_frontEnd.showMessage(MessageKind::Information, finalMessage());
  if (m_unfinishedRecordLine != 0) {
    m_frontEnd.showMessage(MessageKind::Warning, "Warning: the text from line " +
                                                     std::to_string(m_unfinishedRecordLine) +
                                                     " of " + m_settings.fileName +
                                                     " to its end has no <EOR>; it is in "
                                                     "neither output.");
  }
  m_frontEnd.focusStatistics();
  return RunOutcome::Finished;
}

// One pass over the source before the run, in the progress bar as the analysis is.
RunOutcome FilterRun::findDuplicates() {
  m_frontEnd.setProgressMaximum(m_progressMaximum);
  m_frontEnd.setProgressPosition(0);
  m_frontEnd.setProgressVisible(true);
  m_frontEnd.setAnalysisBannerVisible(true);
  m_frontEnd.setRunning(true);  // "Stop" ends the search too
  const DuplicateKeys keys(DuplicateRule::of(m_settings), m_lists);
  DuplicateSearch search = filter::findDuplicates(
      m_settings.fileName, keys, m_settings.duplicateMinutes,
      [this](std::int64_t lines) {
        m_frontEnd.setProgressPosition(std::min(lines, m_progressMaximum));
        m_frontEnd.processEvents();
        return !stopConfirmed();
      },
      m_splitOptions);
  m_frontEnd.setAnalysisBannerVisible(false);
  m_frontEnd.setProgressVisible(false);
  switch (search.outcome) {
    case DuplicateSearch::Outcome::Found:
      m_duplicates = std::move(search.duplicates);
      return RunOutcome::Finished;
    case DuplicateSearch::Outcome::Stopped:
      m_frontEnd.setRunning(false);
      return RunOutcome::Stopped;
    case DuplicateSearch::Outcome::Failed:
      break;
  }
  m_frontEnd.setRunning(false);
  m_frontEnd.showMessage(MessageKind::Error, search.error);
  return RunOutcome::Failed;
}

// Reads the records of the source one batch of lines at a time, and at the split point of a
// large source takes in what the second half found. Finished at the end of the source.
RunOutcome FilterRun::readSource() {
  std::int64_t position = 0;
  while (true) {
    if (stopConfirmed()) return endEarly(RunOutcome::Stopped);
    std::int64_t lines = 0;
    const auto step = m_stream.readLines(adif::kLinesPerRead, lines);
    if (step == adif::RecordStream::Step::End) {
      m_unfinishedRecordLine = m_stream.unfinishedRecordLine();
      break;
    }
    if (step == adif::RecordStream::Step::Failed) return failWith(m_stream.error());
    position += lines;
    showProgress(position);
    m_frontEnd.processEvents();
    while (m_stream.recordComplete()) {
      if (testAndRoute(m_stream.record()) == Routing::EndRun) {
        const std::string failure = m_router->error();
        return failure.empty() ? endEarly(RunOutcome::EndedByDataError) : failWith(failure);
      }
      m_stream.finishRecord();
    }
    if (m_secondHalf) {
      if (m_stream.betweenRecordsAt(m_split)) {
        const Join join = joinSecondHalf(position);
        if (join == Join::Merged) break;
        if (join == Join::Stopped) return endEarly(RunOutcome::Stopped);
        if (join == Join::Failed) return failWith(m_error);
        readOnAlone();  // the part was given up
      } else if (m_stream.passed(m_split)) {
        m_secondHalf.reset();  // a record runs across the split point
        readOnAlone();
      }
    }
  }
  m_secondHalf.reset();  // the source shrank before the split point
  return RunOutcome::Finished;
}

void FilterRun::readOnAlone() {
  m_stream.setWriteBehind(true);
  m_stream.readAhead();
}

bool FilterRun::stopConfirmed() {
  if (!m_stopRequested) return false;
  if (m_frontEnd.showMessage(MessageKind::Confirmation, "Are you really want to stop ?") ==
      Answer::Yes) {
    return true;
  }
  m_stopRequested = false;
  return false;
}

// The lines read by both halves; never past the lines counted, even where the file grew since.
void FilterRun::showProgress(std::int64_t position) {
  const std::int64_t second = m_secondHalf ? m_secondHalf->linesRead() : 0;
  m_frontEnd.setProgressPosition(std::min(position + second, m_progressMaximum));
}

// A source large enough to be split has its second half tested on another thread; without a
// place to split it or room for the temporary files the run reads it all itself.
void FilterRun::startSecondHalf() {
  m_secondHalf.reset();
  // The first half also takes in the second's outputs at the end: it gets a little less.
  m_split = base::findSplitPoint(m_settings.fileName, m_splitOptions, 0.46, adif::recordSplitPlace);
  if (m_split == 0) return;
  m_statisticsLayout = m_statistics != nullptr ? m_statistics->layoutChanges() : 0;
  m_secondHalf = SecondHalfRun::start(
      m_settings, m_statistics != nullptr ? &m_statistics->options() : nullptr, m_lists,
      m_inventory, m_externalValues, m_duplicates ? &*m_duplicates : nullptr, m_split,
      base::folderOf(m_paths.filtered), m_splitOptions);
}

// A second half taken in piece by piece, from when the run reaches the split point while the
// part still runs: how far its files are copied, the records it kept aside and how many of them
// are decided, and what deciding them counted, kept apart until the part is taken whole.
struct FilterRun::Intake {
  Intake(SecondHalfRun& second, const FilterSettings& settings, const lists::ReferenceLists& lists,
         const stats::StatisticsTables* runStatistics, adif::RecordStream& stream)
      : filtered(second.filteredReader()),
        unfiltered(second.unfilteredReader()),
        pendingTexts(second.pendingReader()),
        filteredBefore(stream.output(adif::Output::Filtered).size()),
        unfilteredBefore(stream.output(adif::Output::Unfiltered).size()),
        statistics(runStatistics != nullptr
                       ? std::make_unique<stats::StatisticsTables>(runStatistics->options(), lists)
                       : nullptr),
        router(settings, statistics.get(), stream.output(adif::Output::Filtered),
               stream.output(adif::Output::Unfiltered)) {}

  std::uint64_t copied() const {
    return filtered.offset() + unfiltered.offset() + pendingTexts.offset();
  }

  SecondHalfRun::PartReader filtered;
  SecondHalfRun::PartReader unfiltered;
  SecondHalfRun::PartReader pendingTexts;
  std::uint64_t filteredBefore;  // the run's outputs before the part
  std::uint64_t unfilteredBefore;
  std::unique_ptr<stats::StatisticsTables> statistics;  // the kept-aside records that passed
  RecordRouter router;
  lists::NameSet claimed;  // the unique values those records took
  std::vector<SecondHalfRun::Pending> pending;
  std::size_t decided = 0;
  std::string text;  // its storage serves one record after another
};

namespace {

// Copies a part's file up to offset `end` into an output. A long stretch is copied by the
// system, file to file, a piece at a time so that events run between; short ones (between the
// records kept aside) and what the system cannot copy go through the buffers. A piece ends
// anywhere in a record: a stop waits for the stretch's end.
bool copyPart(adif::RecordStream& stream, FrontEnd& frontEnd, SecondHalfRun::PartReader& part,
              adif::Output output, std::uint64_t end, std::string& error) {
  constexpr std::uint64_t kSystemCopySize = std::uint64_t{256} << 10;
  constexpr std::uint64_t kPiece = std::uint64_t{16} << 20;
  while (end >= part.offset() + kSystemCopySize) {
    frontEnd.processEvents();
    const std::uint64_t length = std::min(end - part.offset(), kPiece);
    const std::uint64_t copied = stream.copyWritten(output, part.fd(), part.offset(), length);
    if (!stream.error().empty()) {
      error = stream.error();
      return false;
    }
    part.skipTo(part.offset() + copied);
    if (copied < length) break;  // the rest goes through the buffers
  }
  if (!part.copyUpTo(end,
                     [&](std::string_view piece) { return stream.writeWritten(output, piece); })) {
    error = part.error().empty() ? stream.error() : part.error();
    return false;
  }
  return true;
}

}  // namespace

// The first half has been read up to the split point. While the second still runs, what it has
// written so far is taken in; once it has ended, the rest, when its outputs still hold.
// Otherwise (the part gave up at a data problem or a failure, the settings were changed
// meanwhile, or the disk has no room for the copy) what was taken in is given back and the run
// reads the second half itself.
FilterRun::Join FilterRun::joinSecondHalf(std::int64_t position) {
  SecondHalfRun& part = *m_secondHalf;
  const std::string folder = base::folderOf(m_paths.filtered);
  std::unique_ptr<Intake> intake;
  bool unfit = false;  // no use waiting for the part: the run reads it itself
  // Looked in on often: what the part tells is taken in soon after.
  constexpr std::chrono::milliseconds kIntakeInterval{2};
  const bool finished = part.wait(
      [&] {
        showProgress(position);
        m_frontEnd.processEvents();
        if (stopConfirmed()) return false;
        if (!secondHalfStillFits(part)) {
          unfit = true;
          return false;
        }
        if (!intake)
          intake = std::make_unique<Intake>(part, m_settings, m_lists, m_statistics, m_stream);
        return takeIn(*intake, part, false);
      },
      kIntakeInterval);
  if (!m_error.empty()) return Join::Failed;
  if (unfit) {
    m_secondHalf.reset();
    return giveBack(intake) ? Join::ReadOn : Join::Failed;
  }
  if (!finished) return giveBack(intake) ? Join::Stopped : Join::Failed;
  m_stream.setWriteBehind(true);  // the part's thread has ended: what is left is written behind
  std::unique_ptr<SecondHalfRun> second = std::move(m_secondHalf);
  if (!second->succeeded() || !secondHalfStillFits(*second) ||
      !roomFor(folder, second->outputSize() - (intake ? intake->copied() : 0))) {
    return giveBack(intake) ? Join::ReadOn : Join::Failed;
  }
  if (!intake)
    intake = std::make_unique<Intake>(*second, m_settings, m_lists, m_statistics, m_stream);
  const bool taken = takeIn(*intake, *second, true);
  // The kept-aside records decided count as the run's own, also when a stop came meanwhile.
  m_router->addCounts(intake->router);
  if (m_statistics != nullptr && intake->statistics != nullptr)
    m_statistics->addCounts(*intake->statistics);
  if (!taken) return m_error.empty() ? Join::Stopped : Join::Failed;
  m_frontEnd.processEvents();
  if (stopConfirmed()) return Join::Stopped;  // one that came while the last stretches were copied
  m_router->addCounts(second->router());
  if (m_statistics != nullptr && second->statistics() != nullptr)
    m_statistics->addCounts(*second->statistics());
  m_frontEnd.setProgressPosition(std::min(position + second->linesRead(), m_progressMaximum));
  m_frontEnd.showFoundCount(foundCount());
  if (const std::int64_t line = second->unfinishedRecordLine())
    m_unfinishedRecordLine = m_stream.lineNumber() + line;
  m_secondHalfTaken = true;
  retire(std::move(second));
  return Join::Merged;
}

// Closing the part's temporary files gives their pages back to the system, which takes a while
// on a large log: another thread does it while the run puts its outputs in place.
void FilterRun::retire(std::unique_ptr<SecondHalfRun> second) {
  m_retiring.stopAndJoin();
  m_retired = std::move(second);
  if (!m_retiring.start(m_splitOptions.startThread,
                        [this](const std::stop_token&) { m_retired.reset(); }))
    m_retired.reset();
}

bool FilterRun::secondHalfStillFits(const SecondHalfRun& second) const {
  if (!(second.settings() == m_settings)) return false;
  if (m_statistics == nullptr) return true;
  const auto& options = second.statisticsOptions();
  return options && stats::countAlike(*options, m_statistics->options()) &&
         m_statistics->layoutChanges() == m_statisticsLayout;
}

// Copies in what the second half has written so far (all of it, when `whole`: the part has
// ended), deciding the records it kept aside in their places: each output is copied up to such
// a record only when that record goes into it. While the part runs, nothing is copied when the
// disk has no room for it beside the part's files. False on a failure (m_error) or, when
// `whole`, a confirmed stop (m_error empty).
bool FilterRun::takeIn(Intake& intake, SecondHalfRun& second, bool whole) {
  const SecondHalfRun::Progress progress = second.takeProgress(intake.pending);
  const std::uint64_t toCopy = progress.total() - intake.copied();
  if (!whole && (toCopy == 0 || !roomFor(base::folderOf(m_paths.filtered), toCopy))) return true;
  intake.filtered.extendTo(progress.filtered);
  intake.unfiltered.extendTo(progress.unfiltered);
  intake.pendingTexts.extendTo(progress.pendingTexts);
  for (; intake.decided < intake.pending.size(); ++intake.decided) {
    if (((intake.decided + 1) & 0x3ff) == 0) {
      m_frontEnd.processEvents();
      // While the part runs, the wait asks the stop question.
      if (!whole && m_stopRequested) return true;
      if (whole && stopConfirmed()) return false;
    }
    const SecondHalfRun::Pending& pending = intake.pending[intake.decided];
    if (!intake.pendingTexts.read(pending.length, intake.text)) {
      m_error = intake.pendingTexts.error();
      return false;
    }
    // First with its value unless the first half or an earlier such record had it. Only one
    // that passes is read in full (statistics, fields to keep).
    const bool passes = passesUniqueValue(
        std::string_view(intake.text).substr(pending.valueAt, pending.valueLength), m_uniqueValues,
        intake.claimed);
    const bool copied = passes ? copyPart(m_stream, m_frontEnd, intake.filtered,
                                          adif::Output::Filtered, pending.filteredAt, m_error)
                               : copyPart(m_stream, m_frontEnd, intake.unfiltered,
                                          adif::Output::Unfiltered, pending.unfilteredAt, m_error);
    if (!copied) return false;
    if (!routeKeptAside(intake, passes)) {
      m_error = intake.router.error();
      return false;
    }
  }
  return copyPart(m_stream, m_frontEnd, intake.filtered, adif::Output::Filtered, progress.filtered,
                  m_error) &&
         copyPart(m_stream, m_frontEnd, intake.unfiltered, adif::Output::Unfiltered,
                  progress.unfiltered, m_error);
}

bool FilterRun::routeKeptAside(Intake& intake, bool passes) {
  if (!passes) return intake.router.routeFailed(intake.text);
  adif::Record record(std::move(intake.text));
  const bool routed = intake.router.route(record, true);
  intake.text = std::move(record.text);
  return routed;
}

// Cuts the outputs back to the first half, as if nothing of the second had been taken in; false
// (m_error) when that failed.
bool FilterRun::giveBack(std::unique_ptr<Intake>& intake) {
  if (!intake) return true;
  for (const auto& [output, size] :
       {std::pair{adif::Output::Filtered, intake->filteredBefore},
        std::pair{adif::Output::Unfiltered, intake->unfilteredBefore}}) {
    base::OutputFile& file = m_stream.output(output);
    if (!file.truncateTo(size)) {
      m_error = file.error();
      return false;
    }
  }
  intake.reset();
  return true;
}

FilterRun::Routing FilterRun::testAndRoute(const adif::Record& record) {
  // The set of unique values outgrows the caches on a large log: its slot is fetched while the
  // criteria run.
  if (m_settings.useUniqueValueFilter) {
    if (const auto value = adif::fieldValue(record, m_settings.uniqueField))
      m_uniqueValues.prefetch(*value);
  }
  const CriteriaContext context{m_settings,
                                m_lists,
                                m_inventory,
                                m_externalValues,
                                &m_criteriaCache,
                                true,
                                m_duplicates ? &*m_duplicates : nullptr};
  const CriteriaAnswer answer = evaluateCriteria(record, context);
  const bool cancelled = !showProblems(answer.problems);
  if (cancelled || answer.verdict == CriteriaVerdict::EndRun) {
    m_router->setAside(record);
    return Routing::EndRun;
  }
  const bool passes = answer.passes() && (!m_settings.useUniqueValueFilter ||
                                          passesUniqueValue(record, m_settings, m_uniqueValues));
  if (!m_router->route(record, passes)) return Routing::EndRun;
  if (passes) m_frontEnd.showFoundCount(foundCount());
  return Routing::Continue;
}

bool FilterRun::showProblems(const std::vector<DataProblem>& problems) {
  for (const DataProblem& problem : problems) {
    if (!problem.offersCancel) {
      m_frontEnd.showRecordMessage(MessageKind::DataError, problem.message);
    } else if (m_frontEnd.showRecordMessage(MessageKind::DataErrorOkCancel, problem.message) !=
               Answer::Ok) {
      return false;
    }
  }
  return true;
}

// Every output the run wrote, put in place together once no other run puts its own in place in
// the same folder: Finished, or Stopped when a stop came while waiting for that (nothing is put
// in place then), or Failed with the message shown (nothing is put in place either).
RunOutcome FilterRun::putOutputsInPlace() {
  using namespace std::chrono_literals;
  m_stream.finishWriting();  // closes the source; a failure stays with its output
  // A stop that ended the run is done with: only one that comes while waiting ends the wait.
  m_stopRequested = false;
  bool waited = false;
  bool noticeShown = false;
  base::OutputFolderLock lock;
  bool locked = lock.take(base::folderOf(m_paths.filtered), [&](std::chrono::milliseconds time) {
    waited = true;
    if (time >= 2s && !noticeShown) {
      m_frontEnd.showNotice("Waiting for another run on this folder to finish...");
      noticeShown = true;
    }
    m_frontEnd.processEvents();
    return !stopConfirmed();
  });
  // A stop that came as the wait ended counts as one that came during it.
  if (locked && waited) {
    m_frontEnd.processEvents();
    locked = !stopConfirmed();
  }
  if (noticeShown) m_frontEnd.showNotice("");
  if (!locked) {
    discardOutputs();
    return RunOutcome::Stopped;
  }
  base::OutputFile* const outputs[] = {&m_stream.output(adif::Output::Filtered),
                                       &m_stream.output(adif::Output::Unfiltered), &m_text, &m_csv};
  if (auto failure = base::putInPlaceTogether(outputs)) {
    m_frontEnd.showMessage(MessageKind::Error, *failure);
    return RunOutcome::Failed;
  }
  return RunOutcome::Finished;
}

void FilterRun::discardOutputs() {
  m_stream.discard();
  m_text.discard();
  m_csv.discard();
}

// A stop, a data error or a failure: buttons back to idle; no statistics finishing, no further
// exports and no final message. The outputs are put in place as far as they were written, except
// after a failure, which leaves what stood at their names as it was.
RunOutcome FilterRun::endEarly(RunOutcome outcome) {
  m_secondHalf.reset();
  if (outcome == RunOutcome::Failed) {
    discardOutputs();
  } else if (const RunOutcome placed = putOutputsInPlace(); placed != RunOutcome::Finished) {
    outcome = placed;
  }
  m_frontEnd.setProgressVisible(false);
  m_frontEnd.setRunning(false);
  return outcome;
}

RunOutcome FilterRun::failWith(const std::string& message) {
  endEarly(RunOutcome::Failed);
  m_frontEnd.showMessage(MessageKind::Error, message);
  return RunOutcome::Failed;
}

std::string FilterRun::finalMessage() const {
  return "End of Filtering!\n\nFound Records: " + std::to_string(foundCount()) +
         "\nOther  Records: " + std::to_string(otherCount()) +
         "\nTotal   Records: " + std::to_string(foundCount() + otherCount()) +
         "\n\nFiltered records are saved in file:\n" + m_paths.filtered +
         "\n\nOther records are saved in file:\n" + m_paths.unfiltered;
}

}  // namespace logsieve::filter
