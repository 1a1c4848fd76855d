// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace logsieve::testing {

struct CliResult {
  int exitCode;
  std::string out;
  std::string err;
};
// Runs logsieve-cli in-process with `args` (without the program name), the clock pinned.
CliResult runWith(const std::vector<std::string>& args);

}  // namespace logsieve::testing
