// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/statistics_tables.h"

namespace logsieve::stats {

StatisticsTables::StatisticsTables(const StatisticsOptions& options, const lists::ReferenceLists& lists,
                                   char decimalSeparator)
    : m_options(options), m_lists(lists), m_decimalSeparator(decimalSeparator) {}

void StatisticsTables::resetStatistics() {}
void StatisticsTables::countFilteredRecord(const adif::Record&) {}
void StatisticsTables::finishStatistics(std::int64_t) {}

}  // namespace logsieve::stats
