// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace logsieve::stats {

struct StatisticsOptions {
  std::string userBand;          // a band list name, empty for none
  std::string userMode;          // a mode list name, empty for none
  bool allDigitalAsOne = false;
  std::vector<bool> digitalModes;  // one flag per entry of the (sorted) mode list
};

}  // namespace logsieve::stats
