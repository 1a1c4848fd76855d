// SPDX-License-Identifier: GPL-3.0-or-later
// How a record is routed once the criteria have tested it, for the run and for the second half
// of a large run alike: where it is written, how it is counted, and what the statistics see.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "adif/record.h"
#include "base/output_file.h"
#include "filter/filter_settings.h"
#include "stats/statistics_tables.h"

namespace logsieve::filter {

class RecordRouter {
 public:
  // `statistics` (may be null) counts the passing records.
  RecordRouter(const FilterSettings& settings, stats::StatisticsTables* statistics,
               base::OutputFile& filtered, base::OutputFile& unfiltered)
      : m_settings(settings),
        m_statistics(statistics),
        m_filtered(filtered),
        m_unfiltered(unfiltered) {}

  // A record that passed goes to the filtered output (only the fields to keep, where they are
  // chosen) and is counted found and into the statistics, read in full; one that failed goes to
  // the unfiltered output as it is and is counted other. False when writing failed (error()).
  bool route(const adif::Record& record, bool passes);
  // As route for a record that failed, which needs no more than its text.
  bool routeFailed(std::string_view text);
  // A record that ended the run (a data error): written to the unfiltered output, not counted.
  bool setAside(const adif::Record& record);

  // Adds the counts of records another router took (a part of the run routed apart).
  void addCounts(const RecordRouter& other) {
    m_found += other.m_found;
    m_other += other.m_other;
  }

  std::int64_t found() const { return m_found; }
  std::int64_t other() const { return m_other; }
  // "Cannot write PATH: reason" after a failed write.
  const std::string& error() const;

 private:
  const FilterSettings& m_settings;
  stats::StatisticsTables* m_statistics;
  base::OutputFile& m_filtered;
  base::OutputFile& m_unfiltered;
  std::int64_t m_found = 0;
  std::int64_t m_other = 0;
};

}  // namespace logsieve::filter
