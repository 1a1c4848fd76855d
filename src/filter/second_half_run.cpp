// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/second_half_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "adif/field_readers.h"
#include "adif/record_stream.h"

namespace logsieve::filter {
namespace {

constexpr std::size_t kReadBackSize = std::size_t{1} << 20;

}  // namespace

SecondHalfRun::PartReader::PartReader(const adif::OutputFile& file, std::uint64_t size)
    : m_fd(file.fd()), m_path(file.path()), m_size(size) {}

bool SecondHalfRun::PartReader::fill() {
  if (m_buffer.empty()) m_buffer.resize(kReadBackSize);
  const auto wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(m_buffer.size(), m_size - m_readOffset));
  while (true) {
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
    const lists::NameSet& externalValues, std::uint64_t split, const std::string& outputDirectory) {
  auto part = std::make_unique<SecondHalfRun>(settings, options, lists, inventory, externalValues);
  if (!part->open(settings.fileName, split, outputDirectory)) return nullptr;
  part->m_thread =
      std::jthread([raw = part.get()](const std::stop_token& stop) { raw->run(stop); });
  return part;
}

SecondHalfRun::SecondHalfRun(const FilterSettings& settings,
                             const stats::StatisticsOptions* options,
                             const lists::ReferenceLists& lists,
                             const adif::SourceInventory& inventory,
                             const lists::NameSet& externalValues)
    : m_settings(settings),
      m_lists(lists),
      m_inventory(inventory),
      m_externalValues(externalValues),
      m_cache(lists) {
  if (options != nullptr) {
    m_options.emplace(*options);
    m_statistics.emplace(*m_options, lists);
  }
}

SecondHalfRun::~SecondHalfRun() {
  if (m_thread.joinable()) {
    m_thread.request_stop();
    m_thread.join();
  }
}

bool SecondHalfRun::open(const std::string& sourcePath, std::uint64_t split,
                         const std::string& outputDirectory) {
  if (m_reader.openRecords(sourcePath, split, std::numeric_limits<std::uint64_t>::max())) {
    return false;
  }
  m_reader.readAhead(0);
  return m_filtered.createTemporary(outputDirectory) &&
         m_unfiltered.createTemporary(outputDirectory) &&
         m_pendingTexts.createTemporary(outputDirectory);
}

bool SecondHalfRun::waitFinished(std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  return m_finishedChanged.wait_for(lock, timeout, [this] { return m_finished; });
}

void SecondHalfRun::run(const std::stop_token& stop) {
  const bool succeeded = readAll(stop);
  m_linesRead.store(m_reader.lineNumber(), std::memory_order_relaxed);
  m_reader.close();
  {
    const std::lock_guard lock(m_mutex);
    m_succeeded = succeeded;
    m_finished = true;
  }
  m_finishedChanged.notify_all();
}

bool SecondHalfRun::readAll(const std::stop_token& stop) {
  std::int64_t nextPublished = 1024;
  while (!stop.stop_requested()) {
    std::int64_t lines = 0;
    switch (m_reader.readLines(adif::kLinesPerRead, lines)) {
      case adif::RecordReader::Step::End:
        return m_filtered.flushAll() && m_unfiltered.flushAll() && m_pendingTexts.flushAll();
      case adif::RecordReader::Step::Failed:
        return false;
      case adif::RecordReader::Step::Line:
        break;
    }
    // Published now and then only: the reader on the other core would otherwise fetch the
    // changed cache line at every line.
    if (m_reader.lineNumber() >= nextPublished) {
      m_linesRead.store(m_reader.lineNumber(), std::memory_order_relaxed);
      nextPublished = m_reader.lineNumber() + 1024;
    }
    while (m_reader.recordComplete()) {
      if (!route(m_reader.record())) return false;
      m_reader.finishRecord();
    }
  }
  return false;
}

// As the run routes a record, except for the records kept aside.
bool SecondHalfRun::route(const adif::Record& record) {
  CriterionFlags flags;
  const CriteriaContext context{m_settings, m_lists,  m_inventory, m_externalValues,
                                m_frontEnd, &m_cache, true};
  const CriteriaVerdict verdict = evaluateCriteria(record, context, flags);
  if (m_frontEnd.asked || verdict == CriteriaVerdict::EndRun) return false;

  bool passes = verdict == CriteriaVerdict::Tested && flags.allTrue();
  if (passes && m_settings.useUniqueValueFilter) {
    const auto value = adif::fieldValue(record, m_settings.uniqueField);
    // A value met before in this part fails whatever the part before holds.
    passes = value && m_uniqueValues.insert(*value);
    if (passes) {
      m_pending.push_back({m_filtered.size(), m_unfiltered.size(), record.text.size()});
      return m_pendingTexts.write(record.text);
    }
  }
  if (!passes) {
    ++m_otherCount;
    return adif::writeRecordText(m_unfiltered, record.text);
  }
  ++m_foundCount;
  if (m_statistics) m_statistics->countFilteredRecord(record);
  if (m_settings.useFieldsFilter) {
    return adif::writeRecordText(m_filtered,
                                 adif::extractRecordFields(record, m_settings.extractFields));
  }
  return adif::writeRecordText(m_filtered, record.text);
}

}  // namespace logsieve::filter
