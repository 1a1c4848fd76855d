// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/helper_thread.h"

#include <algorithm>
#include <cerrno>
#include <climits>

namespace logsieve::base {
namespace {

// The helpers read, scan, test records and write; none recurses. The sanitizers' frames are a
// few times larger than the plain ones, and still fit.
constexpr std::size_t kHelperStackSize = std::size_t{512} << 10;

}  // namespace

int startHelperThread(pthread_t* thread, void* (*entry)(void*), void* argument) {
  pthread_attr_t attributes;
  if (const int error = ::pthread_attr_init(&attributes)) return error;
  int error = ::pthread_attr_setstacksize(
      &attributes, std::max<std::size_t>(kHelperStackSize, PTHREAD_STACK_MIN));
  if (error == 0) error = ::pthread_create(thread, &attributes, entry, argument);
  ::pthread_attr_destroy(&attributes);
  return error;
}

bool HelperThread::start(ThreadStarter starter, Job job) {
  stopAndJoin();
  m_job = std::move(job);
  m_stop = std::stop_source();
  m_started = starter(&m_thread, &HelperThread::entry, this) == 0;
  if (!m_started) m_job = nullptr;
  return m_started;
}

void HelperThread::stopAndJoin() {
  if (!m_started) return;
  m_stop.request_stop();
  ::pthread_join(m_thread, nullptr);
  m_started = false;
  m_job = nullptr;
}

void* HelperThread::entry(void* self) {
  auto* thread = static_cast<HelperThread*>(self);
  thread->m_job(thread->m_stop.get_token());
  return nullptr;
}

}  // namespace logsieve::base
