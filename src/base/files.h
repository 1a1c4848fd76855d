// SPDX-License-Identifier: GPL-3.0-or-later
// The few file-system helpers every layer shares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace logsieve::base {

// `name` in `folder`, with one '/' between them ("" as the folder leaves the name alone).
std::string joinPath(const std::string& folder, const std::string& name);

// The folder of `path` ("." for a bare name): "logs/a.adi" -> "logs", "/a.adi" -> "/".
std::string folderOf(const std::string& path);

// Whether anything stands at `path` (a name that cannot be looked up, a link loop say, counts
// as something); a dangling link is nothing.
bool existsAt(const std::string& path);

// Why `path` cannot be read as a regular file: "not a regular file" for a folder, FIFO or
// device, else the system's reason (a link loop, a name too long); nothing for a regular file.
std::optional<std::string> notRegularReason(const std::string& path);

// Opens `path` for reading without ever waiting (a FIFO put in place of a file gives no data
// instead of a hang); -1 with errno set on failure.
int openForReading(const std::string& path);

// Whether a regular file exists at `path`.
bool isRegularFile(const std::string& path);

// The size of the regular file at `path`; 0 for anything else or nothing.
std::uint64_t regularFileSize(const std::string& path);

// A regular file as it stands: a change of its contents, or another file put at its path,
// changes one of these.
struct FileState {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;  // the status change, which no program can set back
  bool operator==(const FileState&) const = default;
};

// The state of the regular file at `path`; none for anything else or nothing.
std::optional<FileState> fileState(const std::string& path);

// The buffer to read a large file through.
inline constexpr std::size_t kReadBufferSize = std::size_t{1} << 17;
// The buffer to read the file open as `fd` through: a small file (a list file, a short log)
// needs no large one, and then costs little memory and no untouched pages.
std::size_t readBufferSize(int fd);

// Writes all of `bytes` to `fd`; 0, or the errno of the failure.
int writeAll(int fd, std::string_view bytes);

// Reads up to `size` bytes of the file at `path` from byte `offset` on into `bytes`; the system's
// reason when that fails.
std::optional<std::string> readAt(const std::string& path, std::uint64_t offset, std::size_t size,
                                  std::string& bytes);

}  // namespace logsieve::base
