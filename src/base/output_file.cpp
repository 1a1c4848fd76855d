// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <stop_token>
#include <thread>

#include "base/files.h"

namespace logsieve::base {
namespace {

constexpr std::size_t kFirstBufferSize = 64 << 10;
constexpr std::size_t kBufferSize = 1 << 20;

// A name beside `path` that no user would choose and no other run picks:
// "dir/.name.logsieve-x7Kq2pWm".
std::string passingName(const std::string& path) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random(std::random_device{}());
  std::string suffix(8, ' ');
  for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
  const std::string folder = folderOf(path);
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return joinPath(folder, "." + name + ".logsieve-" + suffix);
}

// Retries `attempt(name)` with fresh passing names while the name is taken; 0 or the errno.
template <typename Attempt>
int underPassingName(const std::string& path, std::string& name, Attempt attempt) {
  for (int tries = 0; tries < 100; ++tries) {
    name = passingName(path);
    if (attempt(name)) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace

// Writes one buffer at a time to the file on a thread of its own.
class OutputFile::Writer {
 public:
  Writer(int fd, std::size_t capacity)
      : m_fd(fd),
        m_spare(new char[capacity]),
        m_thread([this](const std::stop_token& stop) { run(stop); }) {}
  ~Writer() {
    {
      const std::lock_guard lock(m_mutex);
      m_stopping = true;
    }
    m_changed.notify_all();
  }  // the thread ends after the buffer in hand, and is joined

  // Waits until the last buffer handed over is written, then takes `buffer` (size bytes) and
  // gives back an empty one of the same capacity. Returns the errno of a failed earlier write
  // (and then takes nothing), or 0.
  int hand(std::unique_ptr<char[]>& buffer, std::size_t size) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_size == 0; });
    if (m_error != 0) return m_error;
    m_spare.swap(buffer);
    m_size = size;
    lock.unlock();
    m_changed.notify_all();
    return 0;
  }
  // Waits until everything handed over is written; the errno of a failed write, or 0.
  int finish() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_size == 0; });
    return m_error;
  }

 private:
  void run(const std::stop_token&) {
    std::unique_lock lock(m_mutex);
    while (true) {
      m_changed.wait(lock, [this] { return m_size != 0 || m_stopping; });
      if (m_size == 0) return;
      const std::size_t size = m_size;
      lock.unlock();
      const int error = m_error == 0 ? writeAll(m_fd, std::string_view(m_spare.get(), size)) : 0;
      lock.lock();
      if (error != 0) m_error = error;
      m_size = 0;
      m_changed.notify_all();
    }
  }

  int m_fd;
  std::unique_ptr<char[]> m_spare;  // the buffer being written while m_size != 0
  std::size_t m_size = 0;
  int m_error = 0;
  bool m_stopping = false;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::jthread m_thread;  // last: started when the rest exists, joined before it goes
};

OutputFile::OutputFile() = default;

OutputFile::~OutputFile() {
  discard();
}

bool OutputFile::create(const std::string& path) {
  discard();
  m_isOutput = true;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return adopt(path, -1, EISDIR);
  int fd = ::open(folderOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  // A file system without unnamed files: a passing name, replaced by the output's own at the end.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    const int error = underPassingName(path, m_passingName, [&](const std::string& name) {
      fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      return fd >= 0;
    });
    if (error != 0) m_passingName.clear();
    errno = error;
  }
  return adopt(path, fd, fd < 0 ? errno : 0);
}

bool OutputFile::createTemporary(const std::string& directory) {
  discard();
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  return adopt(directory + "/(temporary file)", fd, fd < 0 ? errno : 0);
}

bool OutputFile::adopt(const std::string& path, int fd, int openError) {
  m_path = path;
  m_error.clear();
  m_used = 0;
  m_size = 0;
  m_fd = fd;
  if (m_fd < 0) {
    m_isOutput = false;
    fail("create", openError);
    return false;
  }
  if (!m_buffer) {
    m_buffer.reset(new char[kFirstBufferSize]);
    m_capacity = kFirstBufferSize;
  }
  return true;
}

bool OutputFile::writeFillingBuffers(std::string_view text) {
  if (m_fd < 0 || !m_error.empty()) return false;
  while (!text.empty()) {
    if (m_used == m_capacity) {
      if (m_capacity == kBufferSize) {
        if (!flushInBackground()) return false;
      } else {
        if (!flush()) return false;
        m_capacity *= 2;  // a large output: fewer, larger writes
        m_buffer.reset(new char[m_capacity]);
      }
    }
    const std::size_t room = std::min(text.size(), m_capacity - m_used);
    std::memcpy(m_buffer.get() + m_used, text.data(), room);
    m_used += room;
    m_size += room;
    text.remove_prefix(room);
  }
  return true;
}

std::uint64_t OutputFile::copyFrom(int source, std::uint64_t offset, std::uint64_t length) {
  if (m_fd < 0 || !m_error.empty() || !flush()) return 0;  // the copy goes after what is buffered
  auto from = static_cast<off_t>(offset);
  std::uint64_t copied = 0;
  while (copied < length) {
    const ssize_t n = ::copy_file_range(source, &from, m_fd, nullptr, length - copied, 0);
    if (n > 0) {
      copied += static_cast<std::uint64_t>(n);
      m_size += static_cast<std::uint64_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Files the system cannot copy between, or one it cannot copy yet: write() does it.
    const bool unsupported = n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                                       errno == EOPNOTSUPP || errno == EBADF);
    if (n < 0 && !unsupported) fail("write", errno);
    break;
  }
  return copied;
}

bool OutputFile::flush() {
  if (m_writer) {
    if (const int error = m_writer->finish()) {
      fail("write", error);
      return false;
    }
  }
  if (const int error = writeAll(m_fd, std::string_view(m_buffer.get(), m_used))) {
    fail("write", error);
    return false;
  }
  m_used = 0;
  return true;
}

bool OutputFile::flushInBackground() {
  if (!m_writer) m_writer = std::make_unique<Writer>(m_fd, m_capacity);
  if (const int error = m_writer->hand(m_buffer, m_used)) {
    fail("write", error);
    return false;
  }
  m_used = 0;
  return true;
}

bool OutputFile::finishWriting() {
  if (m_fd < 0) return m_error.empty();
  if (m_error.empty()) flush();
  m_writer.reset();
  return m_error.empty();
}

std::string OutputFile::readPath() const {
  return m_passingName.empty() ? "/proc/self/fd/" + std::to_string(m_fd) : m_passingName;
}

bool OutputFile::close() {
  if (m_fd < 0) return m_error.empty();
  finishWriting();
  if (m_isOutput) putInPlace();
  if (::close(m_fd) != 0 && m_error.empty()) fail("write", errno);
  m_fd = -1;
  return m_error.empty();
}

void OutputFile::discard() {
  if (m_fd < 0) return;
  m_writer.reset();
  ::close(m_fd);
  m_fd = -1;
  if (!m_passingName.empty()) ::unlink(m_passingName.c_str());
  m_passingName.clear();
  m_isOutput = false;
}

// A name cannot be given to an unnamed file over an existing one: it gets a passing name first,
// which the rename then takes away again.
bool OutputFile::putInPlace() {
  m_isOutput = false;
  if (m_passingName.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    const int error = underPassingName(m_path, m_passingName, [&](const std::string& name) {
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
      // No /proc: the file itself, where the system lets this program do that.
      return errno == ENOENT && ::linkat(m_fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
    });
    if (error != 0) {
      m_passingName.clear();
      fail("create", error);
      return false;
    }
  }
  const bool renamed = ::rename(m_passingName.c_str(), m_path.c_str()) == 0;
  const int error = errno;
  if (!renamed) ::unlink(m_passingName.c_str());
  m_passingName.clear();
  if (!renamed) fail("create", error);
  return renamed;
}

void OutputFile::fail(const char* action, int error) {
  if (m_error.empty())
    m_error = std::string("Cannot ") + action + " " + m_path + ": " + std::strerror(error);
}

OutputFolderLock::OutputFolderLock(const std::string& folder)
    : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (m_fd < 0) return;
  while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

OutputFolderLock::~OutputFolderLock() {
  if (m_fd >= 0) ::close(m_fd);  // releases the lock
}

}  // namespace logsieve::base
