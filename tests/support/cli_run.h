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
// Runs logsieve-cli in-process with `args` (without the program name).
CliResult runWith(const std::vector<std::string>& args);

// Replaces the timestamp of the header comment lines so outputs can be compared as bytes.
std::string maskTimestamps(std::string text);

}  // namespace logsieve::testing
