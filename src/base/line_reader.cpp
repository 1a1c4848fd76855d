// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <stop_token>
#include <vector>

#include "base/files.h"
#include "base/numbers.h"
#include "base/scan.h"

namespace logsieve::base {
namespace {

constexpr char kSub = 26;

std::size_t findIn(const char* buffer, std::size_t from, std::size_t end, char c) {
  const void* hit = std::memchr(buffer + from, c, end - from);
  return hit == nullptr ? end : static_cast<std::size_t>(static_cast<const char*>(hit) - buffer);
}

// Reads up to `capacity` bytes of the range still to read; the count, 0 at its end, or -errno.
ssize_t readChunk(int fd, char* buffer, std::size_t capacity, std::uint64_t& remaining) {
  if (remaining == 0) return 0;
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, remaining));
  while (true) {
    const ssize_t got = ::read(fd, buffer, wanted);
    if (got >= 0) {
      remaining -= static_cast<std::uint64_t>(got);
      return got;
    }
    if (errno != EINTR) return -errno;
  }
}

}  // namespace

// Fills buffers from the file on a thread of its own, a few buffers ahead of the reader.
class LineReader::ReadAhead {
 public:
  // Its buffers are taken here, on the caller's thread, where memory that cannot be had is
  // reported; the thread itself takes none.
  ReadAhead(int fd, std::size_t capacity, std::uint64_t remaining)
      : m_fd(fd), m_capacity(capacity), m_remaining(remaining) {
    // Room for every buffer and the end, so that neither list grows on the thread.
    m_filled.reserve(kAhead + 2);
    m_free.reserve(kAhead + 1);
    for (std::size_t k = 0; k < kAhead; ++k) m_free.emplace_back(new char[m_capacity]);
  }
  ~ReadAhead() {
    m_thread.requestStop();
    m_changed.notify_all();
  }  // joined by m_thread

  // False when no thread can be had: the reader then reads by itself.
  bool start(ThreadStarter startThread) {
    return m_thread.start(startThread, [this](const std::stop_token& stop) { run(stop); });
  }

  // Gives back `buffer` (of the capacity, read to its end) and puts the next filled one in its
  // place; returns that one's size, 0 at the end of the range, or -errno.
  ssize_t next(std::unique_ptr<char[]>& buffer) {
    if (m_last) return m_lastResult;
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_filled.empty(); });
    Chunk chunk = std::move(m_filled.front());
    m_filled.erase(m_filled.begin());
    if (chunk.result > 0) {
      m_free.push_back(std::move(buffer));
      buffer = std::move(chunk.data);
    } else {
      m_last = true;
      m_lastResult = chunk.result;
    }
    lock.unlock();
    m_changed.notify_all();
    return chunk.result;
  }

 private:
  static constexpr std::size_t kAhead = 3;

  struct Chunk {
    std::unique_ptr<char[]> data;
    ssize_t result = 0;
  };

  void run(const std::stop_token& stop) {
    while (true) {
      std::unique_ptr<char[]> buffer;
      {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, stop, [&] { return !m_free.empty(); });
        if (stop.stop_requested()) return;
        buffer = std::move(m_free.back());
        m_free.pop_back();
      }
      const ssize_t result = readChunk(m_fd, buffer.get(), m_capacity, m_remaining);
      {
        const std::lock_guard lock(m_mutex);
        m_filled.push_back({std::move(buffer), result});
      }
      m_changed.notify_all();
      if (result <= 0) return;
    }
  }

  int m_fd;
  std::size_t m_capacity;
  std::uint64_t m_remaining;  // used by the thread only
  bool m_last = false;        // the end or a failure was handed out (used by next() only)
  ssize_t m_lastResult = 0;
  std::vector<Chunk> m_filled;  // a few at most: in the order read
  std::vector<std::unique_ptr<char[]>> m_free;
  std::mutex m_mutex;
  std::condition_variable_any m_changed;
  HelperThread m_thread;  // last: started when the rest exists, joined before it goes
};

std::string lineTooLongReason(std::int64_t lineNumber, std::size_t limit) {
  return "line " + std::to_string(lineNumber) + " is longer than " + sizeText(limit);
}

LineReader::LineReader() = default;

LineReader::~LineReader() {
  close();
}

void LineReader::readAhead(std::uint64_t minimumSize, ThreadStarter startThread) {
  struct stat info {};
  if (m_fd < 0 || m_readAhead || ::fstat(m_fd, &info) != 0 ||
      static_cast<std::uint64_t>(info.st_size) < minimumSize)
    return;
  m_readAhead = std::make_unique<ReadAhead>(m_fd, m_capacity, m_remaining);
  if (!m_readAhead->start(startThread)) m_readAhead.reset();
}

std::optional<std::string> LineReader::open(const std::string& path) {
  return open(path, 0, std::numeric_limits<std::uint64_t>::max());
}

std::optional<std::string> LineReader::open(const std::string& path, std::uint64_t begin,
                                            std::uint64_t end) {
  close();
  m_fd = openForReading(path);
  if (m_fd < 0) return std::string(std::strerror(errno));
  if (begin > 0 && ::lseek(m_fd, static_cast<off_t>(begin), SEEK_SET) < 0) {
    std::string reason = std::strerror(errno);
    close();
    return reason;
  }
  m_remaining = end > begin ? end - begin : 0;
  const std::size_t capacity = readBufferSize(m_fd);
  if (capacity != m_capacity) {
    m_buffer.reset(new char[capacity]);
    m_capacity = capacity;
  }
  m_pos = m_end = 0;
  m_bufferStart = begin;
  m_nextSub = 0;
  m_tagBufferStart = ~std::uint64_t{0};
  m_finished = false;
  m_skipLeadingLf = false;
  m_lineNumber = 0;
  m_carry.clear();
  m_error.clear();
  return std::nullopt;
}

void LineReader::close() {
  m_readAhead.reset();  // before the file it reads goes
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool LineReader::refill() {
  m_bufferStart += m_end;
  m_pos = m_end = 0;
  m_nextSub = 0;
  if (m_fd < 0) return false;
  const ssize_t got = m_readAhead ? m_readAhead->next(m_buffer)
                                  : readChunk(m_fd, m_buffer.get(), m_capacity, m_remaining);
  if (got < 0) m_error = std::strerror(static_cast<int>(-got));
  if (got <= 0) return false;
  m_end = static_cast<std::size_t>(got);
  m_nextSub = nextSubFrom(0);
  return true;
}

std::size_t LineReader::appendPlainLines(std::string& text, std::size_t maxLines,
                                         std::size_t maxText, bool trimmed) {
  if (m_finished || m_skipLeadingLf || m_pos >= m_end) return 0;
  if (m_nextSub < m_pos) m_nextSub = nextSubFrom(m_pos);
  if (m_nextTagStart < m_pos || m_tagBufferStart != m_bufferStart) findTag(m_pos);
  // Locals throughout: the stores into `text` would otherwise make every member be read again.
  const char* const buffer = m_buffer.get();
  const char* const bufferEnd = buffer + m_end;
  const std::size_t limit = std::min(m_nextTagStart, m_nextSub);  // the lines taken end before
  const std::size_t maxLineLength = m_maxLineLength;
  constexpr std::size_t kSlack = 32;  // a short line is copied as 32 bytes
  std::size_t pos = m_pos;
  std::size_t out = text.size();  // text is grown ahead and cut back to `out` at the end
  std::size_t room = out;
  std::size_t taken = 0;
  // Lines ended by LF alone that need no trimming (as a line-per-field log written on Linux
  // has them) are taken a block of bytes at a time. Lines within a buffer are never too long
  // then.
  if (pos > 0 && maxLineLength >= m_capacity) {
    const LfStretch stretch =
        findLfStretch(m_width, buffer, pos, std::min(limit, m_end - 1), maxLines, trimmed);
    const std::size_t joined = stretch.end - pos;  // a blank and the lines without their last LF
    if (stretch.lines > 0 && out + joined <= maxText) {
      room = out + joined + kSlack + 256;
      text.resize(room);
      char* const to = text.data() + out;
      to[0] = ' ';
      copyTurningLfToBlank(m_width, to + 1, buffer + pos, joined - 1, m_end - pos);
      out += joined;
      pos = stretch.end;
      taken = stretch.lines;
    }
  }
  while (taken < maxLines && out <= maxText) {
    const std::size_t end = findLineBreak(buffer, pos, limit);
    if (end == limit || end - pos > maxLineLength) break;
    std::size_t next = end + 1;
    if (buffer[end] == '\r') {
      if (next == m_end) break;  // its LF may start the next buffer
      if (buffer[next] == '\n') ++next;
    }
    const std::string_view raw(buffer + pos, end - pos);
    const std::string_view line = trimmed ? trim(raw) : raw;
    if (room < out + 1 + line.size() + kSlack) {
      room = std::max(2 * room, out + 1 + line.size() + kSlack + 256);
      text.resize(room);
    }
    char* const to = text.data() + out;
    to[0] = ' ';
    copyShort(to + 1, line.data(), line.size(), static_cast<std::size_t>(bufferEnd - line.data()));
    out += 1 + line.size();
    pos = next;
    ++taken;
  }
  text.resize(out);
  m_pos = pos;
  m_lineNumber += static_cast<std::int64_t>(taken);
  return taken;
}

std::string_view LineReader::bufferedLines() const {
  // Lines within a buffer are never too long then (as in appendPlainLines).
  if (m_finished || m_skipLeadingLf || m_pos >= m_end || m_maxLineLength < m_capacity) return {};
  const std::size_t limit = m_nextSub >= m_pos ? m_nextSub : nextSubFrom(m_pos);
  return {m_buffer.get() + m_pos, limit - m_pos};
}

void LineReader::skipBuffered(std::size_t bytes, std::int64_t lines, std::size_t lastLine) {
  m_lineStart = m_bufferStart + m_pos + lastLine;
  m_pos += bytes;
  m_lineNumber += lines;
}

void LineReader::watchTags(std::string_view first, std::string_view second) {
  const auto watched = [](std::string_view tag) {
    unsigned char word[8] = {};
    unsigned char caseBits[8] = {};
    unsigned char mask[8] = {};
    for (std::size_t k = 0; k < tag.size() && k < 8; ++k) {
      const bool letter = tag[k] >= 'A' && tag[k] <= 'Z';
      word[k] = static_cast<unsigned char>(tag[k] | (letter ? 0x20 : 0));
      caseBits[k] = letter ? 0x20 : 0;
      mask[k] = 0xff;
    }
    WatchedTag watchedTag;
    std::memcpy(&watchedTag.word, word, 8);
    std::memcpy(&watchedTag.caseBits, caseBits, 8);
    std::memcpy(&watchedTag.mask, mask, 8);
    watchedTag.start = tagStartOf(tag);
    return watchedTag;
  };
  m_tags[0] = watched(first);
  m_tags[1] = watched(second);
  m_tagBufferStart = ~std::uint64_t{0};
}

void LineReader::findTag(std::size_t from) {
  // Locals only, so that the loop keeps them in registers.
  const char* const buffer = m_buffer.get();
  const std::size_t end = m_end;
  const WatchedTag first = m_tags[0];
  const WatchedTag second = m_tags[1];
  const auto stands = [](const WatchedTag& tag, std::uint64_t word) {
    return ((word | tag.caseBits) & tag.mask) == tag.word;
  };
  // Near the buffer's end a tag may go on in the next buffer: it counts as found.
  const auto tagAt = [&](std::size_t at) {
    return end - at < 8 || stands(first, loadWord(buffer + at)) ||
           stands(second, loadWord(buffer + at));
  };
  m_tagBufferStart = m_bufferStart;
  std::size_t at = findTagStart(m_width, buffer, from, end, first.start, second.start);
  while (at < end && !tagAt(at))
    at = findTagStart(m_width, buffer, at + 1, end, first.start, second.start);
  m_nextTagStart = at;
}

// The first CR, LF or character 26 at or after m_pos, or m_end. A character 26 is rare, so its
// place is looked up once per buffer; CR and LF are looked for together.
std::size_t LineReader::findLineEnd() {
  if (m_nextSub < m_pos) m_nextSub = nextSubFrom(m_pos);
  return findLineBreak(m_buffer.get(), m_pos, m_nextSub);
}

bool LineReader::atEnd() {
  while (!m_finished) {
    if (m_pos == m_end && !refill()) {
      m_finished = true;
      break;
    }
    if (m_skipLeadingLf) {
      m_skipLeadingLf = false;
      if (m_buffer[m_pos] == '\n') ++m_pos;
      continue;
    }
    if (m_subEnds && m_buffer[m_pos] == kSub) m_finished = true;
    break;
  }
  return m_finished;
}

bool LineReader::tooLong(std::size_t length) {
  if (length <= m_maxLineLength) return false;
  m_error = lineTooLongReason(m_lineNumber + 1, m_maxLineLength);
  m_finished = true;
  m_carry.clear();
  m_carry.shrink_to_fit();
  return true;
}

std::size_t LineReader::nextSubFrom(std::size_t from) const {
  return m_subEnds ? findIn(m_buffer.get(), from, m_end, kSub) : m_end;
}

// Any line: one that goes on in the next buffer, the last one, a character 26, a read error.
bool LineReader::nextAcrossBuffers(std::string_view& line) {
  if (atEnd()) return false;
  m_lineStart = m_bufferStart + m_pos;
  m_carry.clear();
  bool carrying = false;
  while (true) {
    if (m_pos == m_end && !refill()) {
      m_finished = true;
      line = m_carry;
      if (!m_error.empty()) return false;
      ++m_lineNumber;
      return true;
    }
    const std::size_t end = findLineEnd();
    if (tooLong(m_carry.size() + (end - m_pos))) return false;
    if (end == m_end) {
      m_carry.append(m_buffer.get() + m_pos, end - m_pos);
      carrying = true;
      m_pos = end;
      continue;
    }
    const std::string_view segment(m_buffer.get() + m_pos, end - m_pos);
    const char ending = m_buffer[end];
    m_pos = end + 1;
    if (ending == kSub) {
      m_finished = true;
    } else if (ending == '\r') {
      if (m_pos < m_end) {
        if (m_buffer[m_pos] == '\n') ++m_pos;
      } else {
        m_skipLeadingLf = true;
      }
    }
    if (carrying) {
      m_carry.append(segment);
      line = m_carry;
    } else {
      line = segment;
    }
    ++m_lineNumber;
    return true;
  }
}

}  // namespace logsieve::base
