// SPDX-License-Identifier: GPL-3.0-or-later
// How a large file is shared between two cores: the bytes from a split point to the end go to a
// job on a thread of its own while the caller reads the bytes before it; at the split point the
// caller takes the job's result or, when that no longer holds, reads on by itself. The line
// count, the analysis and the filter run share their file so, each with its own rule for where
// a part may start.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/helper_thread.h"
#include "base/scan.h"

namespace logsieve::base {

// The knobs of the work on large files; tests turn them to run the split path on small files.
struct SplitOptions {
  // Files smaller than this are read by one thread: starting another costs more than it saves.
  std::uint64_t splitSize = std::uint64_t{32} << 20;
  // Threads the work may use; with fewer than two a file is never split.
  unsigned threads = std::thread::hardware_concurrency();
  // How many bytes the scans take a step.
  ScanWidth scanWidth = widestScan();
  // How helper threads are started (reading ahead and writing behind too).
  ThreadStarter startThread = startHelperThread;
  // How much a second part writes between the points where its outputs may be taken in while it
  // still runs.
  std::uint64_t intakeStep = std::uint64_t{4} << 20;
  // The analysis shares a large file out in pieces of about this size, each read by whichever
  // core is free first: the cores of a machine are not always equally fast.
  std::uint64_t pieceSize = std::uint64_t{8} << 20;
  // For tests: a second part waits at each such point until its outputs have been taken in, so
  // that they are taken in piece by piece whatever the timing.
  bool intakeLockstep = false;
};

// Where a part may start in `window` (bytes of the file from some offset on): the offset in the
// window, or npos when there is no such place in it.
using SplitRule = std::size_t (*)(std::string_view window);

// The start of the first line after an LF in `window` (an LF ends its line whatever stands
// before it), or npos.
std::size_t afterFirstLf(std::string_view window);

// Where a second part of the file at `path` may start by `rule`, looked for from `share` of the
// way through; 0 when the file is not worth splitting under `options` or no such place is near.
std::uint64_t findSplitPoint(const std::string& path, const SplitOptions& options, double share,
                             SplitRule rule);

// Where the pieces of the file at `path` start by `rule`, about options.pieceSize apart: 0 and
// then in increasing order; 0 alone when the file is not worth splitting under `options`.
std::vector<std::uint64_t> findPieceStarts(const std::string& path, const SplitOptions& options,
                                           SplitRule rule);

// The lines a job has read, published to the other core now and then only: the reader there
// would otherwise fetch the changed cache line at every line.
class LinesRead {
 public:
  void update(std::int64_t lines) {
    if (lines < m_nextPublished) return;
    m_lines.store(lines, std::memory_order_relaxed);
    m_nextPublished = lines + 1024;
  }
  void publish(std::int64_t lines) { m_lines.store(lines, std::memory_order_relaxed); }
  std::int64_t get() const { return m_lines.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::int64_t> m_lines{0};
  std::int64_t m_nextPublished = 1024;  // used by the job's thread only
};

// A job on the part of a file after the split point, run on a thread of its own from
// construction on; stopped and joined when it goes. Where no thread can be had the job is not
// run: it ends at once with the result of a job that gave up, Result{}, and the caller reads
// the part itself.
template <typename Result>
class SecondHalf {
 public:
  // The job gives up when `stop` is requested, and tells through `lines` how far it has read.
  using Job = std::function<Result(const std::stop_token& stop, LinesRead& lines)>;

  explicit SecondHalf(Job job, ThreadStarter startThread = startHelperThread)
      : m_job(std::move(job)) {
    if (!m_thread.start(startThread, [this](const std::stop_token& stop) { run(stop); }))
      m_result.emplace();
  }
  SecondHalf(const SecondHalf&) = delete;
  SecondHalf& operator=(const SecondHalf&) = delete;

  // Whether the job runs (or ran) on a thread of its own.
  bool started() const { return m_thread.started(); }
  std::int64_t linesRead() const { return m_lines.get(); }

  // Waits for the job to finish, calling `tick` about every `interval` meanwhile so that the caller
  // can let events run; `tick` returns false to stop waiting, and the job is then stopped.
  // Whether the job finished.
  bool wait(const std::function<bool()>& tick,
            std::chrono::milliseconds interval = std::chrono::milliseconds{20}) {
    std::unique_lock lock(m_mutex);
    while (!m_finishedChanged.wait_for(lock, interval, [this] { return m_result.has_value(); })) {
      lock.unlock();
      const bool goOn = !tick || tick();
      lock.lock();
      if (!goOn && !m_result) {
        lock.unlock();
        cancel();
        return false;
      }
    }
    return true;
  }
  // Stops the job and waits until it has ended.
  void cancel() { m_thread.stopAndJoin(); }
  // What the job gave, once wait() returned true; what it threw (memory that could not be had)
  // is thrown here, on the caller's thread.
  Result& result() {
    if (m_failure) std::rethrow_exception(m_failure);
    return *m_result;
  }
  const Result& result() const {
    if (m_failure) std::rethrow_exception(m_failure);
    return *m_result;
  }

 private:
  void run(const std::stop_token& stop) {
    std::optional<Result> result;
    std::exception_ptr failure;
    try {
      result.emplace(m_job(stop, m_lines));
    } catch (...) {
      failure = std::current_exception();
      result.emplace();
    }
    {
      const std::lock_guard lock(m_mutex);
      m_failure = failure;
      m_result = std::move(result);
    }
    m_finishedChanged.notify_all();
  }

  Job m_job;
  LinesRead m_lines;
  std::mutex m_mutex;
  std::condition_variable m_finishedChanged;
  std::optional<Result> m_result;
  std::exception_ptr m_failure;
  HelperThread m_thread;  // last: it starts when everything it uses exists, and joins first
};

}  // namespace logsieve::base
