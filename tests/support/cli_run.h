// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "base/two_core_split.h"

namespace logsieve::testing {

struct CliResult {
  int exitCode;
  std::string out;
  std::string err;
};
// Runs logsieve-cli in-process with `args` (without the program name), the clock pinned, and
// large files shared and helper threads started as `splitOptions` say.
CliResult runWith(const std::vector<std::string>& args,
                  const base::SplitOptions& splitOptions = {});

}  // namespace logsieve::testing
