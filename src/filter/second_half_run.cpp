// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/second_half_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include "adif/field_readers.h"

namespace logsieve::filter {
namespace {

// Tests the records after a split point on a thread of its own and hands over the results in
// steps. The job made by start runs readAll, which passes each complete record to testAndRoute, to
// be routed or kept aside. Now and then tellProgress flushes the three temporary files and
// publishes their sizes under a mutex; the run collects these with takeProgress and reads the
// files back through PartReader. A failure on the way ends the job with a false result.
constexpr std::size_t kReadBackSize = std::size_t{1} << 20;
// A log of millions of distinct values would keep nearly every record of the part aside, and
// the part's set of values beside the run's: past this many the run reads the part itself.
constexpr std::size_t kMostKeptAside = std::size_t{1} << 20;

}  // namespace

SecondHalfRun::PartReader::PartReader(const base::OutputFile& file, std::uint64_t size)
    : m_fd(file.fd()), m_path(file.path()), m_size(size) {}

bool SecondHalfRun::PartReader::fill() {
  if (m_buffer.empty()) m_buffer.resize(kReadBackSize);
  // Reads no further than m_size, since the part may still be writing beyond it. With 2,500,000
  // bytes told and 2,097,152 read, 402,848 are wanted.
  const auto wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(m_buffer.size(), m_size - m_readOffset));
  while (true) {
    // pread takes its offset as an argument and leaves the descriptor's own position alone, so
    // reading back does not move it for the writer.
    const ssize_t got =
        wanted == 0 ? 0 : ::pread(m_fd, m_buffer.data(), wanted, static_cast<off_t>(m_readOffset));
    if (got > 0) {
      m_begin = 0;
      m_end = static_cast<std::size_t>(got);
      m_readOffset += static_cast<std::uint64_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    m_error = "Cannot read " + m_path + ": " +
              (got < 0 ? std::strerror(errno) : "it ended before the data written to it");
    return false;
  }
}

bool SecondHalfRun::PartReader::read(std::size_t length, std::string& text) {
  text.clear();
  return copyUpTo(m_offset + length, [&](std::string_view piece) {
    text += piece;
    return true;
  });
}

std::unique_ptr<SecondHalfRun> SecondHalfRun::start(
    const FilterSettings& settings, const stats::StatisticsOptions* options,
    const lists::ReferenceLists& lists, const adif::SourceInventory& inventory,
    const lists::NameSet& externalValues, const DuplicateSet* duplicates, std::uint64_t split,
    const std::string& outputDirectory, const base::SplitOptions& splitOptions) {
  auto part = std::make_unique<SecondHalfRun>(settings, options, lists, inventory, externalValues,
                                              duplicates);
  if (!part->open(settings.fileName, split, outputDirectory, splitOptions)) return nullptr;
  // Set before the job is made, because its thread may use them at once.
  part->m_intakeStep = splitOptions.intakeStep;
  part->m_intakeLockstep = splitOptions.intakeLockstep;
  part->m_job.emplace(
      [raw = part.get()](const std::stop_token& stop, base::LinesRead& lines) {
        bool succeeded = false;
        try {
          succeeded = raw->readAll(stop, lines);
        } catch (const std::bad_alloc&) {
          // Memory the part cannot have: the run may yet read it with what the part gives back.
        }
        // Outside the try block, so the last line number is published on success, on failure and
        // when memory ran out.
        lines.publish(raw->m_reader.lineNumber());
        raw->m_reader.close();
        if (!succeeded) {
          // Given up: the run reads the part itself and needs none of this, while it goes on.
          raw->m_uniqueValues.clear();
          // Swapping with an empty vector frees the storage, which clear() would keep.
          std::vector<Pending>().swap(raw->m_pending);
        }
        return succeeded;
      },
      splitOptions.startThread);
  if (!part->m_job->started()) return nullptr;
  return part;
}

// The lists, the inventory, the external values and the duplicates are held by reference or
// pointer and must outlive the part. The router is given the copied settings, not the caller's.
SecondHalfRun::SecondHalfRun(const FilterSettings& settings,
                             const stats::StatisticsOptions* options,
                             const lists::ReferenceLists& lists,
                             const adif::SourceInventory& inventory,
                             const lists::NameSet& externalValues, const DuplicateSet* duplicates)
    : m_settings(settings),
      m_options(options != nullptr ? std::optional(*options) : std::nullopt),
      m_statistics(m_options ? std::make_unique<stats::StatisticsTables>(*m_options, lists)
                             : nullptr),
      m_lists(lists),
      m_inventory(inventory),
      m_externalValues(externalValues),
      m_duplicates(duplicates),
      m_cache(lists),
      m_router(m_settings, m_statistics.get(), m_filtered, m_unfiltered) {}

SecondHalfRun::~SecondHalfRun() = default;

bool SecondHalfRun::open(const std::string& sourcePath, std::uint64_t split,
                         const std::string& outputDirectory,
                         const base::SplitOptions& splitOptions) {
  // A result that tests true means failure here. The largest number as the end lets the part read
  // to the end of the source.
  if (m_reader.openRecords(sourcePath, split, std::numeric_limits<std::uint64_t>::max())) {
    return false;
  }
  m_reader.setScanWidth(splitOptions.scanWidth);
  // Both cores test records: this thread writes its files itself.
  for (base::OutputFile* file : {&m_filtered, &m_unfiltered, &m_pendingTexts}) {
    file->setThreadStarter(splitOptions.startThread);
    file->setWriteBehind(false);
  }
  return m_filtered.createTemporary(outputDirectory) &&
         m_unfiltered.createTemporary(outputDirectory) &&
         m_pendingTexts.createTemporary(outputDirectory);
}

bool SecondHalfRun::readAll(const std::stop_token& stop, base::LinesRead& linesRead) {
  while (!stop.stop_requested()) {
    std::int64_t lines = 0;
    switch (m_reader.readLines(adif::kLinesPerRead, lines)) {
      case adif::RecordReader::Step::End:
        return tellProgress(stop);
      case adif::RecordReader::Step::Failed:
        return false;
      case adif::RecordReader::Step::Line:
        break;
    }
    linesRead.update(m_reader.lineNumber());
    while (m_reader.recordComplete()) {
      if (!testAndRoute(m_reader.record())) return false;
      m_reader.finishRecord();
    }
    // Checked only between records, so the sizes told end with whole ones. With a step of 1000 and
    // 2500 bytes told, the next telling comes at 3500 or more.
    if (outputSize() - m_toldSize >= m_intakeStep && !tellProgress(stop)) return false;
  }
  return false;
}

bool SecondHalfRun::tellProgress(const std::stop_token& stop) {
  // Flushed before the sizes are published: a reader may ask for every byte up to them.
  if (!m_filtered.flushAll() || !m_unfiltered.flushAll() || !m_pendingTexts.flushAll())
    return false;
  m_toldSize = outputSize();
  std::unique_lock lock(m_progressMutex);
  m_progress = {m_filtered.size(), m_unfiltered.size(), m_pendingTexts.size()};
  // Appended, as the run may not have taken the earlier ones yet.
  m_told.insert(m_told.end(), m_pending.begin(), m_pending.end());
  m_pending.clear();
  ++m_timesTold;
  if (m_intakeLockstep) {
    // In lockstep the part stands still until this telling is taken, the last one included; a stop
    // request also ends the wait.
    m_progressTaken.wait(lock, stop, [&] { return m_timesTaken == m_timesTold; });
    return !stop.stop_requested();
  }
  return true;
}

// Tellings may be skipped: after three of them one call takes all the records kept aside and the
// latest sizes. With nothing new it returns the same sizes and appends nothing.
SecondHalfRun::Progress SecondHalfRun::takeProgress(std::vector<Pending>& pending) {
  std::lock_guard lock(m_progressMutex);
  pending.insert(pending.end(), m_told.begin(), m_told.end());
  m_told.clear();
  m_timesTaken = m_timesTold;
  m_progressTaken.notify_all();
  return m_progress;
}

// As the run tests a record, except that a data problem gives the part up and the records that
// may be the first with their unique value are kept aside.
bool SecondHalfRun::testAndRoute(const adif::Record& record) {
  const CriteriaContext context{m_settings, m_lists, m_inventory, m_externalValues,
                                &m_cache,   true,    m_duplicates};
  const CriteriaAnswer answer = evaluateCriteria(record, context);
  // Given up before the record is written or counted.
  if (!answer.problems.empty() || answer.verdict == CriteriaVerdict::EndRun) return false;
  if (answer.passes() && m_settings.useUniqueValueFilter) {
    const auto value = adif::fieldValue(record, m_settings.uniqueField);
    // A value met before in this part fails whatever the part before holds.
    if (value && m_uniqueValues.insert(*value)) {
      // Counted apart from m_pending, which is emptied at each telling.
      if (m_keptAside == kMostKeptAside) return false;
      ++m_keptAside;
      // The offset is taken in upper but used in the kept text, so the two must match byte for
      // byte.
      const auto valueAt = static_cast<std::uint32_t>(value->data() - record.upper.data());
      // The sizes at this moment mark where the record belongs in either output. At 300 and 120
      // bytes it goes in at 300 of the filtered file or at 120 of the unfiltered one.
      m_pending.push_back({m_filtered.size(), m_unfiltered.size(),
                           static_cast<std::uint32_t>(record.text.size()), valueAt,
                           static_cast<std::uint32_t>(value->size())});
      return m_pendingTexts.write(record.text);
    }
    // Also reached by a record without the unique field, which therefore fails.
    return m_router.route(record, false);
  }
  return m_router.route(record, answer.passes());
}

}  // namespace logsieve::filter
