// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace logsieve::adif {
namespace {
constexpr std::size_t kBufferSize = 1 << 20;
}

OutputFile::~OutputFile() { close(); }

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
  m_buffer.resize(kBufferSize);
  return true;
}

bool OutputFile::write(std::string_view text) {
  if (m_fd < 0 || !m_error.empty()) return false;
  while (!text.empty()) {
    if (m_used == m_buffer.size() && !flush()) return false;
    const std::size_t room = std::min(text.size(), m_buffer.size() - m_used);
    std::memcpy(m_buffer.data() + m_used, text.data(), room);
    m_used += room;
    text.remove_prefix(room);
  }
  return true;
}

bool OutputFile::flush() {
  std::size_t done = 0;
  while (done < m_used) {
    const ssize_t written = ::write(m_fd, m_buffer.data() + done, m_used - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      fail("write", errno);
      return false;
    }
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
  if (m_error.empty()) m_error = std::string("Cannot ") + action + " " + m_path + ": " + std::strerror(error);
}

}  // namespace logsieve::adif
