// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/split_point.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <thread>

#include "adif/text.h"

namespace logsieve::adif {
namespace {

// Probes one stretch of a large log, from the given share of its size on, for a line boundary
// where no record is pending. The size is checked before the file is opened; a single read then
// fills a window, and the walk over its lines uses that alone. Window positions become file
// offsets only in the result, and every way of giving up yields 0.
constexpr auto npos = std::string_view::npos;

std::uint64_t fileSize(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

constexpr std::size_t kSplitWindow = std::size_t{1} << 20;

}  // namespace

std::uint64_t findSplitPoint(const std::string& path, double share) {
  const std::uint64_t size = fileSize(path);
  if (size < kSplitFileSize || std::thread::hardware_concurrency() < 2) return 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::string window(kSplitWindow, '\0');
  const auto windowStart = static_cast<std::uint64_t>(static_cast<double>(size) * share);
  const ssize_t got = ::pread(fd, window.data(), window.size(), static_cast<off_t>(windowStart));
  ::close(fd);
  if (got <= 0) return 0;
  window.resize(static_cast<std::size_t>(got));
  const std::string_view text = window;

  // Every CR and every LF ends a line; the first whole line starts after the first of them.
  const auto lineEndAfter = [&](std::size_t from) { return text.find_first_of("\r\n", from); };
  std::size_t end = lineEndAfter(0);
  while (end != npos) {
    const std::size_t start =
        end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    end = lineEndAfter(start);
    // A break on the window's last byte is not used: a CR there may be half of a CRLF, and the
    // CRLF test below reads text[end + 1].
    if (end == npos || end + 1 >= text.size()) return 0;
    const std::string_view line = text.substr(start, end - start);
    const std::size_t eor = findNoCase(line, "<EOR>");
    if (eor == npos || line.find('<', eor + 1) != npos) continue;
    // In a window "x\r\nA<EOR>\r\nB" the line spans 3 to 9, so next is 11, the B.
    const std::size_t next = end + (text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    return windowStart + next;
  }
  return 0;
}

}  // namespace logsieve::adif
