// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/cli_run.h"

#include <regex>
#include <sstream>

#include "cli/cli.h"

namespace logsieve::testing {

CliResult runWith(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  StopFlag stop{false};
  const int code = cli::runCli(args, out, err, stop);
  return {code, out.str(), err.str()};
}

std::string maskTimestamps(std::string text) {
  static const std::regex stamp(R"(\d{4}-\d{2}-\d{2}  \d{1,2}:\d{2}:\d{2})");
  return std::regex_replace(text, stamp, "TIMESTAMP");
}

}  // namespace logsieve::testing
