// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/cli_run.h"

#include <sstream>

#include "cli/cli.h"
#include "support/pinned_clock.h"

namespace logsieve::testing {

// Keeps both output streams in memory and returns them with the exit code; the stop flag starts
// false and nothing here raises it.
CliResult runWith(const std::vector<std::string>& args, const base::SplitOptions& splitOptions) {
  std::ostringstream out;
  std::ostringstream err;
  StopFlag stop{false};
  const int code = cli::runCli(args, out, err, stop, pinnedTime, {}, splitOptions);
  return {code, out.str(), err.str()};
}

}  // namespace logsieve::testing
