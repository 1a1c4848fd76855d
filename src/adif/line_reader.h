// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace logsieve::adif {

// Reads a text file line by line through a large buffer. CR LF, CR alone and LF alone each end
// a line; a character 26 ends the reading as the physical end does; a last line without an
// ending still counts. Lines are given without their ending and without any other change.
class LineReader {
 public:
  LineReader() = default;
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Returns the system's reason when the file cannot be opened.
  std::optional<std::string> open(const std::string& path);
  void close();
  bool isOpen() const { return m_fd >= 0; }

  // The next line, valid until the next call; false at the end of the text or on a read error.
  bool next(std::string_view& line);
  // Whether no line is left (looks ahead without consuming a line).
  bool atEnd();
  // The system's reason when a read failed, else empty.
  const std::string& error() const { return m_error; }

 private:
  bool refill();
  std::size_t findLineEnd();

  int m_fd = -1;
  std::vector<char> m_buffer;
  std::size_t m_pos = 0;
  std::size_t m_end = 0;
  std::size_t m_nextCr = 0;  // cached search results, valid while >= m_pos
  std::size_t m_nextLf = 0;
  std::size_t m_nextSub = 0;
  bool m_finished = false;
  bool m_skipLeadingLf = false;  // a CR ended the last buffer; its LF may start the next
  std::string m_carry;
  std::string m_error;
};

// Counts the lines of a file by the rules of LineReader, streaming it.
struct LineCount {
  std::int64_t lines = 0;
  std::optional<std::string> error;  // the system's reason
};
LineCount countLines(const std::string& path);

}  // namespace logsieve::adif
