// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/run_fixture.h"

namespace logsieve::testing {

// Sizes the selections from the shipped lists and writes the log, so that run can start at once;
// tests may change the public members in between.
RunFixture::RunFixture(const std::string& log) {
  settings.resizeSelections(shippedLists());
  settings.fileName = dir.write("log.adi", log);
}

filter::RunOutcome RunFixture::run() {
  filter::FilterRun filterRun(settings, shippedLists(), inventory, statistics, frontEnd, stop);
  filterRun.setSplitOptions(splitOptions);
  filterRun.setClock(pinnedTime);
  // The results are copied out because filterRun ends with this call.
  const filter::RunOutcome outcome = filterRun.startRun(true);
  found = filterRun.foundCount();
  other = filterRun.otherCount();
  secondHalfTaken = filterRun.secondHalfTaken();
  return outcome;
}

}  // namespace logsieve::testing
