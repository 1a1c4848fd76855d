// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>
#include <iostream>

#include "cli/cli.h"

namespace {
logsieve::StopFlag stopRequested{false};

extern "C" void onInterrupt(int) { stopRequested = true; }
}  // namespace

int main(int argc, char** argv) {
  static_assert(logsieve::StopFlag::is_always_lock_free);
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGXFSZ, SIG_IGN);  // a file size limit shows as a write error, not a kill
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  return logsieve::cli::runCli(args, std::cout, std::cerr, stopRequested);
}
