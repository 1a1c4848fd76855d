// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "base/files.h"

namespace logsieve::base {
namespace {

constexpr std::size_t kFirstBufferSize = 64 << 10;
constexpr std::size_t kBufferSize = 1 << 20;

// The names an output is written or staged under beside its place: a dot, its own name (as much
// of it as fits), a mark and random letters, "dir/.log_filtered.adi.logsieve-x7Kq2pWm". No user
// would choose one, and no other run picks the same.
constexpr std::string_view kPassingMark = ".logsieve-";
constexpr std::size_t kPassingLetters = 8;
constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// As much of `name` as lets its passing names fit in `nameMax` bytes, cut between characters (a
// file system that checks names refuses half of a UTF-8 character).
std::string_view passingStem(std::string_view name, std::size_t nameMax) {
  constexpr std::size_t kAdded = 1 + kPassingMark.size() + kPassingLetters;
  std::size_t keep = nameMax > kAdded ? std::min(name.size(), nameMax - kAdded) : 0;
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
    --keep;
  return name.substr(0, keep);
}

std::string passingName(std::string_view name, std::size_t nameMax) {
  thread_local std::mt19937 random(std::random_device{}());
  std::string passing = ".";
  passing += passingStem(name, nameMax);
  passing += kPassingMark;
  for (std::size_t k = 0; k < kPassingLetters; ++k) passing += kLetters[random() % kLetters.size()];
  return passing;
}

bool isPassingNameOf(std::string_view entry, std::string_view name, std::size_t nameMax) {
  const std::string_view stem = passingStem(name, nameMax);
  const std::string_view letters =
      entry.substr(std::min(entry.size(), 1 + stem.size() + kPassingMark.size()));
  return entry.size() == 1 + stem.size() + kPassingMark.size() + kPassingLetters &&
         entry[0] == '.' && entry.substr(1, stem.size()) == stem &&
         entry.substr(1 + stem.size(), kPassingMark.size()) == kPassingMark &&
         letters.find_first_not_of(kLetters) == std::string_view::npos;
}

// Retries `attempt(name)` with fresh passing names of `name` while the one tried is taken; 0 or
// the errno.
template <typename Attempt>
int underPassingName(std::string_view name, std::size_t nameMax, std::string& passing,
                     Attempt attempt) {
  for (int tries = 0; tries < 100; ++tries) {
    passing = passingName(name, nameMax);
    if (attempt(passing)) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

std::string nameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder of `path`, for names relative to it: a temporary name may not fit in a path where
// the output's own does.
int openFolder(const std::string& path) {
  return ::open(folderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

std::size_t nameMaxOf(int folder) {
  const long max = ::fpathconf(folder, _PC_NAME_MAX);
  return max > 0 ? static_cast<std::size_t>(max) : NAME_MAX;
}

// Whether `entry` in `folder` is the file open as `fd`.
bool namesFile(int folder, const std::string& entry, int fd) {
  struct stat named {};
  struct stat opened {};
  return ::fstatat(folder, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd, &opened) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino;
}

// Why an output named `name` (at `path`) in `folder` could not be created or put in place: an
// errno, or 0.
int problemOf(int folder, const std::string& path, const std::string& name, std::size_t nameMax) {
  if (path.size() >= PATH_MAX || name.size() > nameMax) return ENAMETOOLONG;
  struct stat entry {};
  if (::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(entry.st_mode)) return EISDIR;
    // In a folder with the sticky bit only the name's owner, the folder's owner and root may
    // replace a name.
    struct stat place {};
    const uid_t user = ::geteuid();
    if (::fstat(folder, &place) == 0 && (place.st_mode & S_ISVTX) != 0 && entry.st_uid != user &&
        place.st_uid != user && user != 0)
      return EPERM;
  } else if (errno != ENOENT) {
    return errno;
  }
  if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) return errno;
  return 0;
}

// Removes what writers that are gone left under the passing names of `name` in `folder`. A
// writer holds a lock on its file for as long as it lives; a run that puts its outputs in place
// holds the folder's lock (and its files under passing names then are not locked), so nothing is
// looked at while one does.
void removeLeftovers(int folder, const std::string& name, std::size_t nameMax) {
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = ::flock(listing, LOCK_EX | LOCK_NB) == 0 ? ::fdopendir(listing) : nullptr;
  if (entries == nullptr) {
    ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    if (!isPassingNameOf(entry->d_name, name, nameMax)) continue;
    const int fd = ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        namesFile(folder, entry->d_name, fd)) {
      ::unlinkat(folder, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(entries);  // and with it the folder's lock
}

}  // namespace

// Writes one buffer at a time to the file on a thread of its own.
class OutputFile::Writer {
 public:
  Writer(int fd, std::size_t capacity) : m_fd(fd), m_spare(new char[capacity]) {}
  ~Writer() {
    {
      const std::lock_guard lock(m_mutex);
      m_stopping = true;
    }
    m_changed.notify_all();
  }  // the thread ends after the buffer in hand, and is joined

  // False when no thread can be had.
  bool start(ThreadStarter startThread) {
    return m_thread.start(startThread, [this](const std::stop_token&) { run(); });
  }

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
  void run() {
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
  HelperThread m_thread;  // last: started when the rest exists, joined before it goes
};

OutputFile::OutputFile() = default;

OutputFile::~OutputFile() {
  discard();
}

bool OutputFile::create(const std::string& path) {
  discard();
  m_folder = openFolder(path);
  if (m_folder < 0) return adopt(path, -1, errno);
  m_name = nameOf(path);
  m_nameMax = nameMaxOf(m_folder);
  if (const int problem = problemOf(m_folder, path, m_name, m_nameMax))
    return adopt(path, -1, problem);
  removeLeftovers(m_folder, m_name, m_nameMax);
  int fd = ::openat(m_folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    fd = createUnderPassingName();
  }
  return adopt(path, fd, fd < 0 ? errno : 0);
}

// A file system without unnamed files: the file is written under a passing name, and locked
// for as long as it is, so that no other run takes it for a leftover. One that did so between
// its creation and the lock removed it: then it is made again under another name.
int OutputFile::createUnderPassingName() {
  int fd = -1;
  const int error =
      underPassingName(m_name, m_nameMax, m_passingName, [&](const std::string& name) {
        fd = ::openat(m_folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        // Without locks on this file system no other run removes anything either.
        if (::flock(fd, LOCK_EX) != 0 || namesFile(m_folder, name, fd)) return true;
        ::close(fd);
        fd = -1;
        errno = EEXIST;
        return false;
      });
  if (error != 0) {
    m_passingName.clear();
    errno = error;
  }
  return fd;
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
  m_writeBehindRefused = false;
  if (m_fd < 0) {
    if (m_folder >= 0) ::close(m_folder);
    m_folder = -1;
    fail("create", openError);
    return false;
  }
  if (!m_buffer) {
    m_buffer.reset(new char[kFirstBufferSize]);
    m_capacity = kFirstBufferSize;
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
bool OutputFile::truncateTo(std::uint64_t size) {
  if (m_fd < 0 || !m_error.empty() || size > m_size || !flush()) return false;
  if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0 ||
      ::lseek(m_fd, static_cast<off_t>(size), SEEK_SET) < 0) {
    fail("write", errno);
    return false;
  }
  m_size = size;
  return true;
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
bool OutputFile::finishWriting() {
  if (m_fd < 0) return m_error.empty();
  if (m_error.empty()) flush();
  m_writer.reset();
  return m_error.empty();
}

bool OutputFile::flushInBackground() {
  if (!m_writeBehind) return flush();  // after what a writer has in hand
  if (!m_writer && !m_writeBehindRefused) {
    auto writer = std::make_unique<Writer>(m_fd, m_capacity);
    if (writer->start(m_startThread)) {
      m_writer = std::move(writer);
    } else {
      m_writeBehindRefused = true;
    }
  }
  if (!m_writer) return flush();
  if (const int error = m_writer->hand(m_buffer, m_used)) {
    fail("write", error);
    return false;
  }
  m_used = 0;
  return true;
}

std::string OutputFile::readPath() const {
  // Through the descriptor where the system offers that: a passing name may be too long for a
  // path where the output's own is not.
  if (m_passingName.empty() || ::access("/proc/self/fd", X_OK) == 0)
    return "/proc/self/fd/" + std::to_string(m_fd);
  return joinPath(folderOf(m_path), m_passingName);
}

bool OutputFile::close() {
  if (m_fd < 0) return m_error.empty();
  if (m_folder < 0) {  // a temporary file: nothing to put in place
    const bool written = finishWriting();
    discard();
    return written;
  }
  OutputFile* const self[] = {this};
  return !putInPlaceTogether(self);
}

void OutputFile::discard() {
  m_writer.reset();
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (m_folder >= 0) {
    if (!m_passingName.empty()) ::unlinkat(m_folder, m_passingName.c_str(), 0);
    ::close(m_folder);
  }
  m_folder = -1;
  m_passingName.clear();
  m_asideName.clear();
  m_placed = Placed::No;
}

// An unnamed file cannot be given a name over an existing one: it gets a passing name beside its
// place first. A file system that writes a file out when it is closed (NFS) reports a failure
// at any close of it: that of a second descriptor, so that the first keeps the file's lock.
bool OutputFile::stage() {
  if (m_passingName.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    const int error =
        underPassingName(m_name, m_nameMax, m_passingName, [&](const std::string& name) {
          if (::linkat(AT_FDCWD, self.c_str(), m_folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
          // No /proc: the file itself, where the system lets this program do that.
          return errno == ENOENT && ::linkat(m_fd, "", m_folder, name.c_str(), AT_EMPTY_PATH) == 0;
        });
    if (error != 0) {
      m_passingName.clear();
      fail("create", error);
      return false;
    }
  }
  const int second = ::dup(m_fd);
  if (second >= 0 && ::close(second) != 0) {
    fail("write", errno);
    return false;
  }
  return true;
}

// Takes the place of what stands at the name, which keeps the passing name until settle() (the
// two are exchanged), or is moved aside first where the file system cannot exchange names.
bool OutputFile::swapIn() {
  const char* passing = m_passingName.c_str();
  const char* name = m_name.c_str();
  struct stat entry {};
  if (::fstatat(m_folder, name, &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(entry.st_mode)) {
    fail("create", EISDIR);
    return false;
  }
  if (::renameat2(m_folder, passing, m_folder, name, RENAME_EXCHANGE) == 0) {
    m_placed = Placed::Exchanged;
    return true;
  }
  if (errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
    fail("create", errno);
    return false;
  }
  if (errno != ENOENT) {
    const std::string aside = passingName(m_name, m_nameMax);
    if (::renameat(m_folder, name, m_folder, aside.c_str()) == 0) {
      if (::renameat(m_folder, passing, m_folder, name) == 0) {
        m_asideName = aside;
        m_placed = Placed::MovedAside;
        return true;
      }
      const int error = errno;
      ::renameat(m_folder, aside.c_str(), m_folder, name);
      fail("create", error);
      return false;
    }
    if (errno != ENOENT) {
      fail("create", errno);
      return false;
    }
  }
  // Nothing stands at the name.
  if (::renameat(m_folder, passing, m_folder, name) != 0) {
    fail("create", errno);
    return false;
  }
  m_placed = Placed::Added;
  return true;
}

// Undoes swapIn(): what stood at the name is back, the file under its passing name again.
void OutputFile::swapBack() {
  const char* passing = m_passingName.c_str();
  const char* name = m_name.c_str();
  switch (m_placed) {
    case Placed::Exchanged:
      ::renameat2(m_folder, passing, m_folder, name, RENAME_EXCHANGE);
      break;
    case Placed::MovedAside:
      ::renameat(m_folder, name, m_folder, passing);
      ::renameat(m_folder, m_asideName.c_str(), m_folder, name);
      m_asideName.clear();
      break;
    case Placed::Added:
      ::renameat(m_folder, name, m_folder, passing);
      break;
    case Placed::No:
      break;
  }
  m_placed = Placed::No;
}

// The output stays in place: what it replaced goes, and the file is closed.
void OutputFile::settle() {
  if (m_placed == Placed::Exchanged) ::unlinkat(m_folder, m_passingName.c_str(), 0);
  if (m_placed == Placed::MovedAside) ::unlinkat(m_folder, m_asideName.c_str(), 0);
  m_passingName.clear();
  m_asideName.clear();
  m_placed = Placed::No;
  discard();
}

void OutputFile::fail(const char* action, int error) {
  if (m_error.empty())
    m_error = std::string("Cannot ") + action + " " + m_path + ": " + std::strerror(error);
}

std::optional<std::string> outputProblem(const std::string& path) {
  const int folder = openFolder(path);
  const int problem = folder < 0 ? errno : problemOf(folder, path, nameOf(path), nameMaxOf(folder));
  if (folder >= 0) ::close(folder);
  if (problem == 0) return std::nullopt;
  return "Cannot create " + path + ": " + std::strerror(problem);
}

std::optional<std::string> putInPlaceTogether(std::span<OutputFile* const> outputs) {
  std::vector<OutputFile*> open;
  for (OutputFile* output : outputs) {
    if (output->isOpen()) open.push_back(output);
  }
  const auto giveUp = [&open](const OutputFile& failed) {
    std::string message = failed.error();
    for (OutputFile* output : open) output->discard();
    return message;
  };
  for (OutputFile* output : open) {
    if (output->m_folder < 0 || !output->finishWriting() || !output->stage())
      return giveUp(*output);
  }
  for (std::size_t k = 0; k < open.size(); ++k) {
    if (open[k]->swapIn()) continue;
    for (std::size_t back = k; back-- > 0;) open[back]->swapBack();
    return giveUp(*open[k]);
  }
  for (OutputFile* output : open) output->settle();
  return std::nullopt;
}

OutputFolderLock::~OutputFolderLock() {
  if (m_fd >= 0) ::close(m_fd);  // releases the lock
}

bool OutputFolderLock::take(const std::string& folder, const Waiting& waiting) {
  using namespace std::chrono_literals;
  if (m_fd >= 0) ::close(m_fd);
  m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_fd < 0) return true;  // no lock to be had: nothing to wait for
  const auto start = std::chrono::steady_clock::now();
  while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    if (waiting && !waiting(waited)) {
      ::close(m_fd);
      m_fd = -1;
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

}  // namespace logsieve::base
