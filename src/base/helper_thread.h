// SPDX-License-Identifier: GPL-3.0-or-later
// The helper threads of the work on large files (reading ahead, writing behind, the second half
// of a file). Each is only a help: where the system has no thread to give (a limit on processes,
// on address space), the caller does the work itself.
#pragma once

#include <pthread.h>

#include <functional>
#include <stop_token>

namespace logsieve::base {

// Starts a thread as pthread_create does: 0, or the errno when none can be had. Every helper
// thread is started through one, so that a test can refuse them.
using ThreadStarter = int (*)(pthread_t* thread, void* (*entry)(void*), void* argument);

// The system's threads, each with a small stack: the default reserves as much address space as
// the stack limit (8 MiB and more) for work that needs a few kilobytes.
int startHelperThread(pthread_t* thread, void* (*entry)(void*), void* argument);

// One job on a thread of its own; when it goes, the job is asked to stop and then joined.
class HelperThread {
 public:
  using Job = std::function<void(const std::stop_token& stop)>;

  HelperThread() = default;
  ~HelperThread() { stopAndJoin(); }
  HelperThread(const HelperThread&) = delete;
  HelperThread& operator=(const HelperThread&) = delete;

  // Runs `job` on a new thread; false (the job not run) when none could be started.
  bool start(ThreadStarter starter, Job job);
  bool started() const { return m_started; }
  void requestStop() { m_stop.request_stop(); }
  // Asks the job to stop and waits until it has ended.
  void stopAndJoin();

 private:
  static void* entry(void* self);

  Job m_job;
  std::stop_source m_stop;
  pthread_t m_thread{};
  bool m_started = false;
};

}  // namespace logsieve::base
