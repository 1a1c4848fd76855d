// SPDX-License-Identifier: GPL-3.0-or-later
// What both programs do first in main, before anything opens a file or starts a thread.
#pragma once

namespace logsieve::base {

// Opens /dev/null on each of the standard input, output and error that is closed: the files of
// the run would otherwise take their numbers, and a message meant for stderr would land in an
// output.
void openClosedStandardStreams();

// Keeps the address space the helper threads reserve small: the C library would give each
// thread that allocates a memory pool of its own, reserved 64 MiB at a time, which a limit on
// address space (ulimit -v) counts in full.
void limitThreadMemoryPools();

}  // namespace logsieve::base
