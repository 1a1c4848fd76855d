// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "base/process_start.h"
#include "cli/cli.h"

namespace {
logsieve::StopFlag stopRequested{false};
volatile std::sig_atomic_t stopSignal = 0;

// Ctrl+C, a terminal closed (SIGHUP) or a polite kill (SIGTERM): a confirmed stop, so the
// outputs are put in place whole as far as the run got.
extern "C" void onStopSignal(int signal) {
  stopSignal = signal;
  stopRequested = true;
}
}  // namespace

int main(int argc, char** argv) {
  logsieve::base::openClosedStandardStreams();
  logsieve::base::limitThreadMemoryPools();
  static_assert(logsieve::StopFlag::is_always_lock_free);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, onStopSignal);
  std::signal(SIGXFSZ, SIG_IGN);  // a file size limit shows as a write error, not a kill
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  const logsieve::cli::ProgressLine progress{.enabled = ::isatty(STDERR_FILENO) == 1};
  const int code = logsieve::cli::runCli(args, std::cout, std::cerr, stopRequested, progress);
  // The shell's convention: 128 and the signal that stopped the run.
  if (code == logsieve::cli::kExitInterrupted && stopSignal != 0) return 128 + stopSignal;
  return code;
}
