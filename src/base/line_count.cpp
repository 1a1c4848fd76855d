// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/line_count.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include "base/files.h"
#include "base/scan.h"

namespace logsieve::base {
namespace {

constexpr std::uint64_t kToTheEnd = std::numeric_limits<std::uint64_t>::max();

// What counting the bytes [begin, end) of a file found: line ends, and the bytes after the last.
struct PartCount {
  std::int64_t lineEnds = 0;
  std::size_t lineLength = 0;
  bool stopped = false;
  std::int64_t tooLongLine = 0;      // the number within the part of a line over the limit
  std::optional<std::string> error;  // the system's reason
  bool ended() const { return stopped || tooLongLine != 0 || error; }
};

// Counts a part that begins at the start of a line; `stop()` is asked every `stopEvery` buffers,
// and ends the count with nothing reliable counted.
template <typename Stop>
PartCount countPart(int fd, std::uint64_t begin, std::uint64_t end, std::size_t maxLineLength,
                    ScanWidth width, int stopEvery, Stop stop) {
  PartCount part;
  int buffers = 0;
  const std::size_t capacity = readBufferSize(fd);
  const std::unique_ptr<char[]> buffer(new char[capacity]);
  bool previousCr = false;
  std::uint64_t offset = begin;
  while (offset < end) {
    if (++buffers == stopEvery) {
      buffers = 0;
      if (stop()) part.stopped = true;
    }
    if (part.stopped) {
      break;
    }
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, end - offset));
    const ssize_t got = ::pread(fd, buffer.get(), wanted, static_cast<off_t>(offset));
    if (got < 0) {
      if (errno == EINTR) continue;
      part.error = std::strerror(errno);
      break;
    }
    if (got == 0) break;
    offset += static_cast<std::uint64_t>(got);
    const char* data = buffer.get();
    const auto n = static_cast<std::size_t>(got);
    // A line within one buffer is shorter than the limit; only one running over buffers is not.
    const std::size_t first = findLineBreak(data, 0, n);
    if (part.lineLength + first > maxLineLength) {
      part.tooLongLine = part.lineEnds + 1;
      break;
    }
    part.lineEnds +=
        countLineEnds(width, reinterpret_cast<const unsigned char*>(data), n, previousCr);
    const std::size_t last = findLastLineBreak(data, n);
    part.lineLength = last == n ? part.lineLength + n : n - last - 1;
  }
  return part;
}

// Lines shorter than a buffer are measured by the reader itself.
LineCount countByReader(const std::string& path, std::size_t maxLineLength,
                        const std::function<bool()>& keepGoing) {
  LineCount count;
  LineReader reader;
  if (auto error = reader.open(path)) {
    count.error = std::move(error);
    return count;
  }
  reader.setMaxLineLength(maxLineLength);
  std::string_view line;
  while (reader.next(line)) {
    if ((++count.lines & 0xfff) == 0 && keepGoing && !keepGoing()) return {0, {}, true};
  }
  if (!reader.error().empty()) count.error = reader.error();
  return count;
}

}  // namespace

LineCount countLines(const std::string& path, std::size_t maxLineLength,
                     const SplitOptions& options, const std::function<bool()>& keepGoing) {
  if (maxLineLength < kReadBufferSize) return countByReader(path, maxLineLength, keepGoing);

  LineCount count;
  const int fd = openForReading(path);
  if (fd < 0) {
    count.error = std::strerror(errno);
    return count;
  }
  const auto stopHere = [&] { return keepGoing && !keepGoing(); };
  // The caller lets events run every 8 MiB or so (a few milliseconds); the other thread looks
  // at its stop request every buffer.
  constexpr int kCallerEvery = 64;
  // The second part starts at the start of a line, after an LF.
  const std::uint64_t split = findSplitPoint(path, options, 0.5, afterFirstLf);
  std::optional<SecondHalf<PartCount>> second;
  if (split != 0) {
    second.emplace(
        [&](const std::stop_token& stop, LinesRead&) {
          return countPart(fd, split, kToTheEnd, maxLineLength, options.scanWidth, 1,
                           [&] { return stop.stop_requested(); });
        },
        options.startThread);
    if (!second->started()) second.reset();  // no thread to be had: one counts it all
  }
  PartCount first;
  if (!second) {
    first = countPart(fd, 0, kToTheEnd, maxLineLength, options.scanWidth, kCallerEvery, stopHere);
  } else {
    first = countPart(fd, 0, split, maxLineLength, options.scanWidth, kCallerEvery, stopHere);
    if (first.ended()) {
      second->cancel();
    } else if (!second->wait([&] { return !stopHere(); })) {
      first.stopped = true;
    } else if (first.lineLength != 0) {
      // The file changed under the count: the byte before the split is no longer an LF.
      first = countPart(fd, 0, kToTheEnd, maxLineLength, options.scanWidth, kCallerEvery, stopHere);
    } else {
      PartCount& rest = second->result();
      if (rest.tooLongLine != 0) rest.tooLongLine += first.lineEnds;
      first.lineEnds += rest.lineEnds;
      first.lineLength = rest.lineLength;
      first.tooLongLine = rest.tooLongLine;
      first.error = std::move(rest.error);
    }
  }
  ::close(fd);
  if (first.stopped) {
    count.stopped = true;
  } else if (first.error) {
    count.error = std::move(first.error);
  } else if (first.tooLongLine != 0) {
    count.error = lineTooLongReason(first.tooLongLine, maxLineLength);
  } else {
    count.lines = first.lineEnds + (first.lineLength > 0 ? 1 : 0);
  }
  return count;
}

}  // namespace logsieve::base
