// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows share for the life of the program: the lists, the settings model, the
// statistics and the analysed source. The windows edit it in place; the run reads it by reference.
#pragma once

#include "adif/record_stream.h"
#include "adif/source_inventory.h"
#include "base/front_end.h"
#include "filter/filter_settings.h"
#include "lists/reference_lists.h"
#include "stats/statistics_options.h"
#include "stats/statistics_tables.h"

namespace logsieve::ui {

struct DesktopState {
  // `decimalSeparator`: the user's locale's, for the statistics' percentages.
  DesktopState(lists::ReferenceLists referenceLists, char decimalSeparator);
  DesktopState(const DesktopState&) = delete;
  DesktopState& operator=(const DesktopState&) = delete;

  lists::ReferenceLists lists;
  filter::FilterSettings settings;
  stats::StatisticsOptions statisticsOptions;
  stats::StatisticsTables statistics;
  adif::SourceInventory inventory;
  StopFlag stopRequested{false};
  // The clock of the outputs' time stamp; tests pin it.
  adif::LocalClock clock = adif::localNow;
};

}  // namespace logsieve::ui
