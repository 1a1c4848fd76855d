// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "adif/record.h"
#include "lists/reference_lists.h"
#include "stats/statistics_options.h"

namespace logsieve::stats {

// The counters of a run per band, mode, month, year and confirmation status.
class StatisticsTables {
 public:
  StatisticsTables(const StatisticsOptions& options, const lists::ReferenceLists& lists,
                   char decimalSeparator = '.');

  void resetStatistics();
  void countFilteredRecord(const adif::Record& record);
  void finishStatistics(std::int64_t foundCount);

 private:
  const StatisticsOptions& m_options;
  const lists::ReferenceLists& m_lists;
  char m_decimalSeparator;
};

}  // namespace logsieve::stats
