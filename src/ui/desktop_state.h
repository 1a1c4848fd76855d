// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows share for the life of the program: the lists, the settings model (settings,
// analysed source and their rules), the statistics and the stop flag. The run reads the
// settings by reference.
#pragma once

#include "adif/record_stream.h"
#include "base/front_end.h"
#include "lists/reference_lists.h"
#include "settings/settings_model.h"
#include "stats/statistics_tables.h"

namespace logsieve::ui {

struct DesktopState {
  // `decimalSeparator`: the user's locale's, for the statistics' percentages.
  DesktopState(lists::ReferenceLists referenceLists, char decimalSeparator);
  DesktopState(const DesktopState&) = delete;
  DesktopState& operator=(const DesktopState&) = delete;

  lists::ReferenceLists lists;
  settings::SettingsModel model;
  stats::StatisticsTables statistics;  // counts with the model's statistics options
  StopFlag stopRequested{false};
  // The clock of the outputs' time stamp; tests pin it.
  adif::LocalClock clock = adif::localNow;
};

}  // namespace logsieve::ui
