// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace logsieve::base {

// Builds and splits paths as plain text, and asks about, reads and writes files through POSIX
// calls. Questions about a path use stat, which follows links and looks the path up afresh, so an
// answer holds only for that moment. System failures come back as return values: a reason, an
// errno, 0 or nothing.
std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool existsAt(const std::string& path) {
  struct stat info {};
  // Only ENOENT and ENOTDIR prove that nothing is there; after another error, such as a folder
  // that may not be searched, the answer is true.
  return ::stat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

std::optional<std::string> notRegularReason(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::string(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return std::string("not a regular file");
  return std::nullopt;
}

int openForReading(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::uint64_t regularFileSize(const std::string& path) {
  struct stat info {};
  // An empty regular file gives 0 too, so 0 alone does not tell a failure.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

std::optional<FileState> fileState(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const auto nanoseconds = [](const timespec& t) {
    // 2 s and 5 ns become 2000000005.
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
  };
  return FileState{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                   static_cast<std::uint64_t>(info.st_size), nanoseconds(info.st_mtim),
                   nanoseconds(info.st_ctim)};
}

std::size_t readBufferSize(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return kReadBufferSize;
  const auto size = static_cast<std::size_t>(info.st_size);
  // One byte more than the size, within the limits: 100 bytes give 4096, 10000 give 10001, 1 MiB
  // gives 131072.
  return std::clamp<std::size_t>(size + 1, 4096, kReadBufferSize);
}

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // Interrupted before a byte was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

std::optional<std::string> readAt(const std::string& path, std::uint64_t offset, std::size_t size,
                                  std::string& bytes) {
  const int fd = openForReading(path);
  if (fd < 0) return std::string(std::strerror(errno));
  bytes.resize(size);
  ssize_t got = 0;
  do {
    got = ::pread(fd, bytes.data(), size, static_cast<off_t>(offset));
  } while (got < 0 && errno == EINTR);
  // Saved first, because close may overwrite errno.
  const int error = errno;
  ::close(fd);
  if (got < 0) return std::string(std::strerror(error));
  // An offset at or past the end leaves `bytes` empty and still counts as success.
  bytes.resize(static_cast<std::size_t>(got));
  return std::nullopt;
}

}  // namespace logsieve::base
