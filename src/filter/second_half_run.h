// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "adif/output_file.h"
#include "adif/record_reader.h"
#include "adif/source_inventory.h"
#include "filter/criteria.h"
#include "filter/filter_settings.h"
#include "lists/name_set.h"
#include "lists/reference_lists.h"
#include "stats/statistics_options.h"
#include "stats/statistics_tables.h"

namespace logsieve::filter {

// The records after a split point of a large source, tested on a thread of their own while the
// run goes through the part before it. The outputs go to unnamed temporary files beside the
// run's outputs, for the run to copy in behind its own when it reaches the split point.
//
// The part gives up (and the run reads it itself) at anything that needs the user or a message:
// a data error, a read or write failure. A record that would be the first passing one with its
// unique value is kept aside undecided, since the part before may hold the value too.
class SecondHalfRun {
 public:
  // A record kept aside: where it stands in both outputs, and its length in the kept text.
  struct Pending {
    std::uint64_t filteredAt = 0;
    std::uint64_t unfilteredAt = 0;
    std::size_t length = 0;
  };

  // Reads one of the part's temporary files back from its start.
  class PartReader {
   public:
    PartReader(const adif::OutputFile& file, std::uint64_t size);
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

  // Starts the part from byte `split` of the source to its end; nullopt when its temporary files
  // cannot be created in `outputDirectory`. The settings and options are copied: the part tests
  // with them as they are now.
  static std::unique_ptr<SecondHalfRun> start(const FilterSettings& settings,
                                              const stats::StatisticsOptions* options,
                                              const lists::ReferenceLists& lists,
                                              const adif::SourceInventory& inventory,
                                              const lists::NameSet& externalValues,
                                              std::uint64_t split,
                                              const std::string& outputDirectory);
  SecondHalfRun(const FilterSettings& settings, const stats::StatisticsOptions* options,
                const lists::ReferenceLists& lists, const adif::SourceInventory& inventory,
                const lists::NameSet& externalValues);
  ~SecondHalfRun();
  SecondHalfRun(const SecondHalfRun&) = delete;
  SecondHalfRun& operator=(const SecondHalfRun&) = delete;

  std::int64_t linesRead() const { return m_linesRead.load(std::memory_order_relaxed); }
  // Waits up to `timeout` for the part to end; whether it has.
  bool waitFinished(std::chrono::milliseconds timeout);

  // After the part has ended: whether it read to the end of the source with nothing given up.
  bool succeeded() const { return m_succeeded; }
  // The settings and options it tested with.
  const FilterSettings& settings() const { return m_settings; }
  const std::optional<stats::StatisticsOptions>& statisticsOptions() const { return m_options; }
  std::int64_t foundCount() const { return m_foundCount; }
  std::int64_t otherCount() const { return m_otherCount; }
  const std::optional<stats::StatisticsTables>& statistics() const { return m_statistics; }
  const std::vector<Pending>& pending() const { return m_pending; }
  // What taking in the part writes to the outputs.
  std::uint64_t outputSize() const {
    return m_filtered.size() + m_unfiltered.size() + m_pendingTexts.size();
  }
  PartReader filteredReader() const { return {m_filtered, m_filtered.size()}; }
  PartReader unfilteredReader() const { return {m_unfiltered, m_unfiltered.size()}; }
  PartReader pendingReader() const { return {m_pendingTexts, m_pendingTexts.size()}; }

 private:
  class QuietFrontEnd : public FrontEnd {
   public:
    Answer showMessage(MessageKind /*kind*/, const std::string& /*text*/) override {
      asked = true;
      return Answer::Cancel;
    }
    bool showsProgress() const override { return false; }
    bool asked = false;
  };

  bool open(const std::string& sourcePath, std::uint64_t split, const std::string& outputDirectory);
  void run(const std::stop_token& stop);
  bool readAll(const std::stop_token& stop);
  bool route(const adif::Record& record);

  FilterSettings m_settings;
  std::optional<stats::StatisticsOptions> m_options;
  std::optional<stats::StatisticsTables> m_statistics;  // counts m_options
  const lists::ReferenceLists& m_lists;
  const adif::SourceInventory& m_inventory;
  const lists::NameSet& m_externalValues;
  CriteriaCache m_cache;
  QuietFrontEnd m_frontEnd;
  adif::RecordReader m_reader;
  adif::OutputFile m_filtered;
  adif::OutputFile m_unfiltered;
  adif::OutputFile m_pendingTexts;
  lists::NameSet m_uniqueValues;
  std::vector<Pending> m_pending;
  std::int64_t m_foundCount = 0;
  std::int64_t m_otherCount = 0;
  bool m_succeeded = false;
  std::atomic<std::int64_t> m_linesRead{0};

  std::mutex m_mutex;
  std::condition_variable m_finishedChanged;
  bool m_finished = false;
  std::jthread m_thread;  // last: joined before the rest goes
};

}  // namespace logsieve::filter
