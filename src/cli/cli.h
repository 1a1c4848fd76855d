// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "adif/record_stream.h"
#include "base/front_end.h"
#include "base/two_core_split.h"
#include "cli/console_front_end.h"

namespace logsieve::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;

// The whole of logsieve-cli, in-process: `args` without the program name. `stopRequested` is
// set from outside (Ctrl+C) to stop the run as a confirmed stop.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           StopFlag& stopRequested, ProgressLine progress = {});
// The same with the clock of the outputs' time stamp given (tests pin it), and how large files
// are shared between cores and helper threads started (tests refuse them).
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           StopFlag& stopRequested, const adif::LocalClock& clock, ProgressLine progress = {},
           const base::SplitOptions& splitOptions = {});

}  // namespace logsieve::cli
