// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/files.h"

namespace logsieve::settings {
namespace {

// Replaces a file by preparing a complete sibling and renaming it over the target. A symbolic link
// is resolved first; then the temporary file is created, given the old file's mode, written,
// flushed, closed and, last, renamed. A step that fails after creation removes the temporary file
// and returns the system's reason, while success returns nothing.
std::string reason(int error) {
  return std::strerror(error);
}

// The file a link points to, so that replacing it keeps the link.
std::string followLink(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr), std::free);
  return resolved ? std::string(resolved.get()) : path;
}

}  // namespace

std::optional<std::string> replaceFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string target = followLink(path);
  const auto slash = target.rfind('/');
  // "/etc/a.ini" gives the folder "/etc/" with its slash, and a bare "a.ini" gives ".", which is
  // why the prefix below is "." or "/.". Staying in one folder matters because rename cannot cross
  // file systems.
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

  std::string temporary = folder + (slash == std::string::npos ? "/." : ".") + name + ".tmp-XXXXXX";
  int fd = ::mkstemp(temporary.data());  // a new settings file stays private to its owner
  if (fd < 0) return reason(errno);

  const auto fail = [&](int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    return reason(error);
  };
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  if (const int error = base::writeAll(fd, bytes)) return fail(error);
  if (::fsync(fd) != 0) return fail(errno);
  const int closed = ::close(fd);
  // Cleared even when close reports an error, so that `fail` does not close the descriptor a
  // second time.
  fd = -1;
  if (closed != 0) return fail(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
  return std::nullopt;
}

}  // namespace logsieve::settings
