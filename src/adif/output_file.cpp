// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace logsieve::adif {
namespace {
// Gathers text in memory and hands it to the file descriptor in large blocks. write fills the
// buffer and calls flush when it is full; close flushes the rest, so only its result tells whether
// the whole output went out. The first failure stays in m_error and makes write refuse more text
// until create starts anew.
constexpr std::size_t kFirstBufferSize = 64 << 10;
constexpr std::size_t kBufferSize = 1 << 20;
}  // namespace

OutputFile::~OutputFile() {
  close();
}

bool OutputFile::create(const std::string& path) {
  close();
  m_path = path;
  m_error.clear();
  m_used = 0;
  m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (m_fd < 0) {
    fail("create", errno);
    return false;
  }
  if (!m_buffer) {
    m_buffer.reset(new char[kFirstBufferSize]);
    m_capacity = kFirstBufferSize;
  }
  return true;
}

bool OutputFile::write(std::string_view text) {
  if (m_fd < 0 || !m_error.empty()) return false;
  while (!text.empty()) {
    if (m_used == m_capacity) {
      if (!flush()) return false;
      if (m_capacity < kBufferSize) {  // a large output: fewer, larger writes
        // flush has just emptied the buffer, so nothing needs copying into the new one. Full
        // buffers double it from 64 KiB through 128, 256 and 512 KiB to 1 MiB.
        m_capacity *= 2;
        m_buffer.reset(new char[m_capacity]);
      }
    }
    const std::size_t room = std::min(text.size(), m_capacity - m_used);
    std::memcpy(m_buffer.get() + m_used, text.data(), room);
    m_used += room;
    text.remove_prefix(room);
  }
  return true;
}

bool OutputFile::flush() {
  std::size_t done = 0;
  while (done < m_used) {
    const ssize_t written = ::write(m_fd, m_buffer.get() + done, m_used - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      fail("write", errno);
      return false;
    }
    // The system may take only part of the bytes; the next round goes on after them.
    done += static_cast<std::size_t>(written);
  }
  m_used = 0;
  return true;
}

bool OutputFile::close() {
  if (m_fd < 0) return m_error.empty();
  if (m_error.empty()) flush();
  if (::close(m_fd) != 0 && m_error.empty()) fail("write", errno);
  m_fd = -1;
  return m_error.empty();
}

void OutputFile::fail(const char* action, int error) {
  if (m_error.empty())
    m_error = std::string("Cannot ") + action + " " + m_path + ": " + std::strerror(error);
}

}  // namespace logsieve::adif
