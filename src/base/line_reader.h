// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/helper_thread.h"
#include "base/scan.h"
#include "base/text.h"

namespace logsieve::base {

// Longer lines end the reading with an error instead of growing memory without bound; no real
// log comes near it.
inline constexpr std::size_t kMaxLineLength = std::size_t{64} << 20;

// "line 12 is longer than 64 MiB": the reason given when a line passes `limit`.
std::string lineTooLongReason(std::int64_t lineNumber, std::size_t limit);

// Reads a text file line by line through a large buffer. CR LF, CR alone and LF alone each end
// a line; a last line without an ending still counts. Lines are given without their ending and
// without any other change. A character 26 is an ordinary byte (as in a log), unless
// endAtCharacter26 says it ends the reading as the physical end does (the DOS end mark of a
// list file).
class LineReader {
 public:
  LineReader();
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Returns the system's reason when the file cannot be opened.
  std::optional<std::string> open(const std::string& path);
  // Reads only the bytes from `begin` up to `end` as if they were the whole file; `begin` must
  // be the start of a line (so that several readers can share a file between them).
  std::optional<std::string> open(const std::string& path, std::uint64_t begin, std::uint64_t end);
  // A line longer than `limit` bytes ends the reading with error() set (kMaxLineLength by
  // default; tests use small limits).
  void setMaxLineLength(std::size_t limit) { m_maxLineLength = limit; }
  // Whether a character 26 ends the text (off by default); set before open.
  void endAtCharacter26(bool ends) { m_subEnds = ends; }
  // How many bytes the scans take a step (the widest the processor runs by default).
  void setScanWidth(ScanWidth width) { m_width = width; }
  ScanWidth scanWidth() const { return m_width; }
  void close();
  bool isOpen() const { return m_fd >= 0; }

  // The next line, valid until the next call; false at the end of the text or on a read error.
  bool next(std::string_view& line) {
    // The usual case, kept short: the whole line and its CR or LF lie in the buffer.
    if (!m_finished && m_pos < m_end && !m_skipLeadingLf) {
      if (m_nextSub < m_pos) m_nextSub = nextSubFrom(m_pos);
      const std::size_t end = findLineBreak(m_buffer.get(), m_pos, m_nextSub);
      if (end < m_nextSub && end - m_pos <= m_maxLineLength) {
        m_lineStart = m_bufferStart + m_pos;
        line = std::string_view(m_buffer.get() + m_pos, end - m_pos);
        m_pos = end + 1;
        if (m_buffer[end] == '\r') {
          if (m_pos == m_end) {
            m_skipLeadingLf = true;
          } else if (m_buffer[m_pos] == '\n') {
            ++m_pos;
          }
        }
        ++m_lineNumber;
        return true;
      }
    }
    return nextAcrossBuffers(line);
  }
  // Takes the following lines as next() would, at most `maxLines` of them, for as long as they
  // lie whole in the buffer and hold none of the tags set with watchTags: appends a blank and
  // the line (`trimmed`: bytes up to 32 off both ends) to `text` for each. Stops after the line
  // that makes `text` longer than `maxText`. Returns how many it took: 0 leaves the next line to
  // next(). A line-per-field log spends most of its time here: the buffer is searched for the
  // tags ahead of the lines, a block of bytes at a time, and the loop is kept tight.
  std::size_t appendPlainLines(std::string& text, std::size_t maxLines, std::size_t maxText,
                               bool trimmed = true);
  // The lines from the next one on as they stand in the buffer, the last of them maybe cut short
  // by its end, for a caller that finds whole lines in them itself and takes them with
  // skipBuffered. Empty where the next line is not to be taken so: it began in an earlier buffer,
  // or lines are limited to less than a buffer (setMaxLineLength).
  std::string_view bufferedLines() const;
  // Takes the first `bytes` of bufferedLines(), which end just after a line's ending and hold
  // `lines` lines, the last of them from `lastLine` on, as next() would.
  void skipBuffered(std::size_t bytes, std::int64_t lines, std::size_t lastLine);
  // Where bufferedLines() begins in the file.
  std::uint64_t bufferedStart() const { return m_bufferStart + m_pos; }
  // Two upper-case tags of three to eight bytes, each a '<' and a letter first, found in any
  // case.
  void watchTags(std::string_view first, std::string_view second);
  // Whether no line is left (looks ahead without consuming a line).
  bool atEnd();
  // The system's reason when a read failed (or the line that was too long), else empty.
  const std::string& error() const { return m_error; }
  // Where the line last given by next() begins in the file.
  std::uint64_t lineStart() const { return m_lineStart; }
  // Lines given so far: the number of the line last given by next().
  std::int64_t lineNumber() const { return m_lineNumber; }
  // Reads ahead on a thread of its own from now on when the file holds at least `minimumSize`
  // bytes (the copying from the system's cache then no longer holds up the caller; for a small
  // file the thread costs more than it saves), and a thread can be had. Call after open.
  void readAhead(std::uint64_t minimumSize, ThreadStarter startThread = startHelperThread);
  // Lines counted as read before the range opened, so that line numbers go on from there.
  void setLinesBefore(std::int64_t lines) { m_lineNumber = lines; }
  // Whether the lines given so far end exactly at byte `offset` of the file (a line's ending
  // included).
  bool endsAt(std::uint64_t offset) const {
    const std::uint64_t consumed = m_bufferStart + m_pos;
    // A CR that ended the last buffer may yet be followed by its LF.
    return consumed == offset || (m_skipLeadingLf && consumed + 1 == offset);
  }
  // Whether the lines given so far reach past byte `offset` of the file.
  bool passed(std::uint64_t offset) const { return m_bufferStart + m_pos > offset; }

 private:
  class ReadAhead;

  // Any line: one that goes on in the next buffer, the last one, a character 26, a read error.
  bool nextAcrossBuffers(std::string_view& line);
  // The next character 26 from `from` on in the buffer that ends the text, or its end.
  std::size_t nextSubFrom(std::size_t from) const;
  bool refill();
  void findTag(std::size_t from);
  std::size_t findLineEnd();
  bool tooLong(std::size_t length);

  int m_fd = -1;
  std::unique_ptr<char[]> m_buffer;  // not zeroed: only what read() filled is looked at
  std::size_t m_capacity = 0;
  std::size_t m_pos = 0;
  std::size_t m_end = 0;
  std::uint64_t m_bufferStart = 0;  // the file offset of m_buffer[0]
  std::uint64_t m_lineStart = 0;    // the file offset of the line last given
  std::size_t m_nextSub = 0;        // the next character 26, valid while >= m_pos
  // Where the next watched tag stands in the buffer that began at m_tagBufferStart, or m_end.
  std::size_t m_nextTagStart = 0;
  std::uint64_t m_tagBufferStart = ~std::uint64_t{0};
  // Each tag as eight bytes (zero-padded) with its letters in lower case, the bits of its
  // letters' case, and the bits of its length: a word of the text or-ed with the case bits and
  // masked is the tag's word exactly when the tag stands there.
  struct WatchedTag {
    std::uint64_t word = 0;
    std::uint64_t caseBits = 0;
    std::uint64_t mask = 0;
    TagStart start{};  // the two bytes after '<'
  };
  WatchedTag m_tags[2];
  bool m_finished = false;
  bool m_subEnds = false;
  std::uint64_t m_remaining = 0;  // bytes of the range still to read
  bool m_skipLeadingLf = false;   // a CR ended the last buffer; its LF may start the next
  std::size_t m_maxLineLength = kMaxLineLength;
  ScanWidth m_width = widestScan();
  std::int64_t m_lineNumber = 0;
  std::string m_carry;
  std::string m_error;
  std::unique_ptr<ReadAhead> m_readAhead;
};

}  // namespace logsieve::base
