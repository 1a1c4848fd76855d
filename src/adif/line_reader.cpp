// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/line_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace logsieve::adif {
namespace {

// Reads a file in blocks of up to 1 MiB and gives its lines as views: into m_buffer for a line
// that ends in the block it began in, else into m_carry, where its pieces are joined. next() first
// asks atEnd(), which refills a drained buffer and drops an LF split from its CR. refill()
// overwrites the block, so it runs only once m_pos has reached m_end.
constexpr std::size_t kBufferSize = 1 << 20;
constexpr char kSub = 26;

std::size_t findIn(const std::vector<char>& buffer, std::size_t from, std::size_t end, char c) {
  const void* hit = std::memchr(buffer.data() + from, c, end - from);
  return hit == nullptr ? end : static_cast<std::size_t>(static_cast<const char*>(hit) - buffer.data());
}

}  // namespace

LineReader::~LineReader() { close(); }

std::optional<std::string> LineReader::open(const std::string& path) {
  close();
  m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (m_fd < 0) return std::string(std::strerror(errno));
  m_buffer.resize(kBufferSize);
  m_pos = m_end = 0;
  m_nextCr = m_nextLf = m_nextSub = 0;
  m_finished = false;
  m_skipLeadingLf = false;
  m_error.clear();
  return std::nullopt;
}

void LineReader::close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool LineReader::refill() {
  m_pos = m_end = 0;
  m_nextCr = m_nextLf = m_nextSub = 0;
  if (m_fd < 0) return false;
  while (true) {
    const ssize_t got = ::read(m_fd, m_buffer.data(), m_buffer.size());
    if (got > 0) {
      m_end = static_cast<std::size_t>(got);
      // These must be filled here: with m_pos at 0, a position left at 0 would pass for a hit in
      // findLineEnd().
      m_nextCr = findIn(m_buffer, 0, m_end, '\r');
      m_nextLf = findIn(m_buffer, 0, m_end, '\n');
      m_nextSub = findIn(m_buffer, 0, m_end, kSub);
      return true;
    }
    if (got == 0) return false;
    if (errno == EINTR) continue;
    m_error = std::strerror(errno);
    return false;
  }
}

// The first CR, LF or character 26 at or after m_pos, or m_end.
std::size_t LineReader::findLineEnd() {
  // A hit at or past m_pos is still the nearest, so only those passed over are searched again. A
  // character the block lacks stays at m_end and costs one search per block, not one per line.
  if (m_nextCr < m_pos) m_nextCr = findIn(m_buffer, m_pos, m_end, '\r');
  if (m_nextLf < m_pos) m_nextLf = findIn(m_buffer, m_pos, m_end, '\n');
  if (m_nextSub < m_pos) m_nextSub = findIn(m_buffer, m_pos, m_end, kSub);
  return std::min({m_nextCr, m_nextLf, m_nextSub});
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
      // Round again, as that LF may have been the block's only byte.
      continue;
    }
    if (m_buffer[m_pos] == kSub) m_finished = true;
    break;
  }
  return m_finished;
}

bool LineReader::next(std::string_view& line) {
  if (atEnd()) return false;
  m_carry.clear();
  bool carrying = false;
  while (true) {
    // Only a line being carried gets here, since atEnd() left at least one byte. The file's end
    // completes it as the last line; a read error makes the call fail instead.
    if (m_pos == m_end && !refill()) {
      m_finished = true;
      line = m_carry;
      return m_error.empty();
    }
    const std::size_t end = findLineEnd();
    if (end == m_end) {
      m_carry.append(m_buffer.data() + m_pos, end - m_pos);
      carrying = true;
      m_pos = end;
      continue;
    }
    const std::string_view segment(m_buffer.data() + m_pos, end - m_pos);
    const char ending = m_buffer[end];
    m_pos = end + 1;
    // The text before a character 26 still counts as a line: "ab" then 26 gives "ab".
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
    return true;
  }
}

LineCount countLines(const std::string& path) {
  LineCount count;
  LineReader reader;
  if (auto error = reader.open(path)) {
    count.error = std::move(error);
    return count;
  }
  std::string_view line;
  while (reader.next(line)) ++count.lines;
  if (!reader.error().empty()) count.error = reader.error();
  return count;
}

}  // namespace logsieve::adif
