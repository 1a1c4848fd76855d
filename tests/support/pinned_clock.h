// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>

namespace logsieve::testing {

// The time stamp of the outputs of a test run: 2009-03-05  9:07:04.
inline std::tm pinnedTime() {
  std::tm time{};
  time.tm_year = 2009 - 1900;
  time.tm_mon = 2;
  time.tm_mday = 5;
  time.tm_hour = 9;
  time.tm_min = 7;
  time.tm_sec = 4;
  return time;
}

}  // namespace logsieve::testing
