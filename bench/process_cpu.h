// SPDX-License-Identifier: GPL-3.0-or-later
// The CPU time a process has used: steadier than wall time on a busy machine.
#pragma once

#include <sys/resource.h>

namespace logsieve::bench {

// User and system time of all the process's threads, the ones that have ended included.
struct ProcessCpu {
  double user = 0;
  double system = 0;
  double total() const { return user + system; }
};

inline ProcessCpu processCpu() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

}  // namespace logsieve::bench
