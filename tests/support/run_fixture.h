// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "adif/source_inventory.h"
#include "base/two_core_split.h"
#include "filter/filter_run.h"
#include "filter/filter_settings.h"
#include "stats/statistics_tables.h"
#include "support/pinned_clock.h"
#include "support/scripted_front_end.h"
#include "support/shipped_lists.h"
#include "support/test_files.h"

namespace logsieve::testing {

// A filter run over `log`, written as log.adi into a fresh folder, with the shipped lists, every
// setting at its start value and the clock pinned.
struct RunFixture {
  explicit RunFixture(const std::string& log);
  filter::RunOutcome run();

  TempDir dir;
  filter::FilterSettings settings;
  adif::SourceInventory inventory;
  stats::StatisticsTables* statistics = nullptr;  // counted into when set
  ScriptedFrontEnd frontEnd;
  StopFlag stop{false};
  base::SplitOptions splitOptions;
  std::int64_t found = 0;
  std::int64_t other = 0;
  bool secondHalfTaken = false;
};

}  // namespace logsieve::testing
