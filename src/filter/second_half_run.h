// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "adif/record_reader.h"
#include "adif/source_inventory.h"
#include "base/output_file.h"
#include "base/two_core_split.h"
#include "filter/criteria.h"
#include "filter/filter_settings.h"
#include "filter/record_routing.h"
#include "lists/name_set.h"
#include "lists/reference_lists.h"
#include "stats/statistics_options.h"
#include "stats/statistics_tables.h"

namespace logsieve::filter {

// The records after a split point of a large source, tested on a thread of their own while the
// run goes through the part before it. The outputs go to unnamed temporary files beside the
// run's outputs, for the run to copy in behind its own from the split point on, while the part
// still runs: every few megabytes it writes its files out and tells how far they reach.
//
// The part tests and routes its records as the run does (see RecordRouter). It gives up (and
// the run reads it itself) at anything that needs the user or a message: a data problem, a read
// or write failure. A record that would be the first passing one with its unique value is kept
// aside undecided, since the part before may hold the value too; past a million such records it
// gives up as well, so that the memory they take stays small.
class SecondHalfRun {
 public:
  // A record kept aside: where it stands in both outputs, its length in the kept text, and
  // where its value of the unique field stands in it. A million of them may be kept: a record
  // is never longer than four gigabytes.
  struct Pending {
    std::uint64_t filteredAt = 0;
    std::uint64_t unfilteredAt = 0;
    std::uint32_t length = 0;
    std::uint32_t valueAt = 0;
    std::uint32_t valueLength = 0;
  };
  static_assert(adif::kMaxRecordLength <= std::numeric_limits<std::uint32_t>::max());

  // Reads one of the part's temporary files back from its start.
  class PartReader {
   public:
    PartReader(const base::OutputFile& file, std::uint64_t size);
    // Hands the bytes up to offset `end` to `sink` in pieces; false on a failed read.
    template <typename Sink>
    bool copyUpTo(std::uint64_t end, Sink&& sink) {
      while (m_offset < end) {
        if (m_begin == m_end && !fill()) return false;
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(end - m_offset, m_end - m_begin));
        if (!sink(std::string_view(m_buffer.data() + m_begin, size))) return false;
        m_begin += size;
        m_offset += size;
      }
      return true;
    }
    std::uint64_t size() const { return m_size; }
    // The file has grown to `size` bytes.
    void extendTo(std::uint64_t size) { m_size = size; }
    // Where the next byte to hand out stands in the file, and the file.
    std::uint64_t offset() const { return m_offset; }
    int fd() const { return m_fd; }
    // Passes over the bytes up to `end`, copied by other means.
    void skipTo(std::uint64_t end) {
      m_begin = m_end = 0;
      m_offset = m_readOffset = end;
    }
    // The next `length` bytes.
    bool read(std::size_t length, std::string& text);
    // "Cannot read PATH: reason" after a failed read.
    const std::string& error() const { return m_error; }

   private:
    bool fill();

    int m_fd;
    std::string m_path;
    std::uint64_t m_size;
    std::uint64_t m_offset = 0;      // of the next byte handed out
    std::uint64_t m_readOffset = 0;  // of the next byte to read into the buffer
    std::string m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    std::string m_error;
  };

  // Starts the part from byte `split` of the source to its end on a thread started with
  // `splitOptions`; null when that thread cannot be had or its temporary files cannot be created
  // in `outputDirectory`. The settings and options are copied: the part tests with them as they
  // are now.
  static std::unique_ptr<SecondHalfRun> start(
      const FilterSettings& settings, const stats::StatisticsOptions* options,
      const lists::ReferenceLists& lists, const adif::SourceInventory& inventory,
      const lists::NameSet& externalValues, const DuplicateSet* duplicates, std::uint64_t split,
      const std::string& outputDirectory, const base::SplitOptions& splitOptions);
  SecondHalfRun(const FilterSettings& settings, const stats::StatisticsOptions* options,
                const lists::ReferenceLists& lists, const adif::SourceInventory& inventory,
                const lists::NameSet& externalValues, const DuplicateSet* duplicates);
  ~SecondHalfRun();
  SecondHalfRun(const SecondHalfRun&) = delete;
  SecondHalfRun& operator=(const SecondHalfRun&) = delete;

  std::int64_t linesRead() const { return m_job->linesRead(); }
  // After the part has ended: see RecordReader::unfinishedRecordLine, counted within the part.
  std::int64_t unfinishedRecordLine() const { return m_reader.unfinishedRecordLine(); }
  // Waits for the part to end, calling `tick` meanwhile (see base::SecondHalf::wait); whether
  // it has ended.
  bool wait(const std::function<bool()>& tick, std::chrono::milliseconds interval) {
    return m_job->wait(tick, interval);
  }

  // After the part has ended: whether it read to the end of the source with nothing given up.
  bool succeeded() const { return m_job->result(); }
  // The settings and options it tested with.
  const FilterSettings& settings() const { return m_settings; }
  const std::optional<stats::StatisticsOptions>& statisticsOptions() const { return m_options; }
  // What the part routed, with its counts.
  const RecordRouter& router() const { return m_router; }
  const stats::StatisticsTables* statistics() const { return m_statistics.get(); }
  // How far the part's files reach with whole records, all written out.
  struct Progress {
    std::uint64_t filtered = 0;
    std::uint64_t unfiltered = 0;
    std::uint64_t pendingTexts = 0;
    std::uint64_t total() const { return filtered + unfiltered + pendingTexts; }
  };
  // The progress last told, with the records kept aside within it appended to `pending` (those
  // not appended before); may be called while the part runs.
  Progress takeProgress(std::vector<Pending>& pending);
  // After the part has ended: what taking it in writes to the outputs.
  std::uint64_t outputSize() const {
    return m_filtered.size() + m_unfiltered.size() + m_pendingTexts.size();
  }
  // Readers of the part's files, empty until extended to the progress told.
  PartReader filteredReader() const { return {m_filtered, 0}; }
  PartReader unfilteredReader() const { return {m_unfiltered, 0}; }
  PartReader pendingReader() const { return {m_pendingTexts, 0}; }

 private:
  bool open(const std::string& sourcePath, std::uint64_t split, const std::string& outputDirectory,
            const base::SplitOptions& splitOptions);
  bool readAll(const std::stop_token& stop, base::LinesRead& linesRead);
  // Writes the files out and tells how far they reach; false when writing failed.
  bool tellProgress(const std::stop_token& stop);
  bool testAndRoute(const adif::Record& record);

  FilterSettings m_settings;
  std::optional<stats::StatisticsOptions> m_options;
  std::unique_ptr<stats::StatisticsTables> m_statistics;  // counts m_options
  const lists::ReferenceLists& m_lists;
  const adif::SourceInventory& m_inventory;
  const lists::NameSet& m_externalValues;
  const DuplicateSet* m_duplicates;
  CriteriaCache m_cache;
  adif::RecordReader m_reader;
  base::OutputFile m_filtered;
  base::OutputFile m_unfiltered;
  base::OutputFile m_pendingTexts;
  RecordRouter m_router;
  lists::NameSet m_uniqueValues;
  std::vector<Pending> m_pending;  // kept aside since the progress was last told
  std::size_t m_keptAside = 0;
  std::uint64_t m_intakeStep = 0;
  bool m_intakeLockstep = false;
  std::uint64_t m_toldSize = 0;  // of all three files when the progress was last told
  std::mutex m_progressMutex;    // guards the five below
  std::condition_variable_any m_progressTaken;
  Progress m_progress;
  std::vector<Pending> m_told;  // kept aside within m_progress, not yet taken
  std::uint64_t m_timesTold = 0;
  std::uint64_t m_timesTaken = 0;               // m_timesTold when the progress was last taken
  std::optional<base::SecondHalf<bool>> m_job;  // last: ended before the rest goes
};

}  // namespace logsieve::filter
