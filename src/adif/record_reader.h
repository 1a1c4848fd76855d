// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adif/record.h"
#include "adif/record_scanner.h"
#include "base/line_reader.h"

namespace logsieve::adif {

// A record (or a header) gathered over more lines than this ends the reading with an error
// rather than growing memory without bound: a NOTES length far beyond its text, or a file that
// never has an end-of-record tag.
inline constexpr std::size_t kMaxRecordLength = std::size_t{64} << 20;

// The most lines a run takes with one readLines call, so that a stop request still takes
// effect at once.
inline constexpr std::int64_t kLinesPerRead = 256;

// Turns the source into records line by line, as record_rule.h says what a record is. Lines are
// trimmed and joined by one blank; lines before the header's end are gathered as the header.
class RecordReader {
 public:
  enum class Step { Line, End, Failed };

  void setLimits(std::size_t maxLineLength, std::size_t maxRecordLength) {
    m_maxLineLength = maxLineLength;
    m_maxRecordLength = maxRecordLength;
  }
  // The system's reason when the source cannot be opened.
  std::optional<std::string> open(const std::string& sourcePath);
  // Reads only the records of bytes `begin` up to `end` (see LineReader::open): `begin` must be
  // the start of a line after the header where no record is pending.
  std::optional<std::string> openRecords(const std::string& sourcePath, std::uint64_t begin,
                                         std::uint64_t end);
  // Reads the source ahead on a thread of its own (see LineReader::readAhead).
  void readAhead(std::uint64_t minimumSize, base::ThreadStarter startThread) {
    m_reader.readAhead(minimumSize, startThread);
  }
  void setScanWidth(base::ScanWidth width) {
    m_reader.setScanWidth(width);
    m_scanner.setScanWidth(width);
  }
  void close() { m_reader.close(); }

  // Reads one line (and the continuation lines of a multi-line NOTES value it starts).
  Step readLine();
  // Reads lines as readLine does until a record is complete or the header has ended, at most
  // `maxLines` of them (at least one; continuation lines not counted); `lines` tells how many.
  Step readLines(std::int64_t maxLines, std::int64_t& lines);
  // Whether the line just read ended the header: headerLines() then holds the header's lines.
  bool headerEnded() const { return m_headerEnded; }
  std::vector<std::string>& headerLines() { return m_headerBuffer; }

  bool recordComplete() const { return m_complete; }
  // Past the header with no record begun: what follows can be read as records on their own.
  bool betweenRecords() const {
    return !m_scanner.inHeader() && m_current.size() == m_begin && !m_complete;
  }
  bool endsAt(std::uint64_t offset) const { return m_reader.endsAt(offset); }
  bool passed(std::uint64_t offset) const { return m_reader.passed(offset); }
  std::int64_t lineNumber() const { return m_reader.lineNumber(); }
  // The complete record; valid until finishRecord. It may be taken (swapped out) whole.
  Record& record();
  // Empties the current record, or starts the next one from what followed the end tag on its
  // line when that holds another field; that record may itself be complete at once. Called for
  // every complete record before the next readLine.
  void finishRecord();

  // At the end of the source: the line of the first field tag ("<" NAME ":" DIGIT) in text
  // after the last end-of-record tag, a record that never ended; 0 when there is none.
  std::int64_t unfinishedRecordLine() const;

  // The last failure: "Cannot read PATH: reason".
  const std::string& error() const { return m_error; }

 private:
  // A whole record at once, where it lies in the reader's buffer from its first line through
  // the line of its end tag, its lines ended by LF alone and none with a byte up to 32 at either
  // end unless it is empty (as a line-per-field log mostly has them), with no NOTES tag and
  // nothing after the end tag that may begin another record: joined as readLine would join its
  // lines. False leaves it to readLine.
  bool takeWholeRecord(std::int64_t maxLines, std::int64_t& lines);
  Step noLineLeft();
  Step takeLine(std::string_view raw);
  bool takeNotesContinuation(RecordScanner::Step& step, std::string_view& lastLine);
  void reset(const std::string& sourcePath);
  bool handleHeaderLine(std::string_view line, bool ends);
  bool failTooLong(bool header);
  void checkComplete(std::size_t eor, bool mayCut = false);
  bool fail(std::string message);

  std::string m_sourcePath;
  base::LineReader m_reader;
  std::size_t m_maxLineLength = base::kMaxLineLength;
  std::size_t m_maxRecordLength = kMaxRecordLength;
  RecordScanner m_scanner;
  RecordCuts m_cuts;
  bool m_headerEnded = false;
  std::vector<std::string> m_headerBuffer;
  std::size_t m_headerLength = 0;
  std::string m_current;
  std::size_t m_begin = 0;  // where the current record starts in m_current (after records taken)
  std::int64_t m_recordLine = 0;      // the line on which the current record began
  std::uint64_t m_recordOffset = 0;   // where that line begins in the source
  std::uint64_t m_recordOrdinal = 0;  // records before it that began on that line
  // The line of its first field tag when it began after another record's end tag on its line,
  // else 0.
  std::int64_t m_fieldTagLine = 0;
  std::size_t m_searchFrom = 0;  // "<eor>" cannot stand before the text last appended
  bool m_complete = false;
  std::size_t m_recordEnd = 0;  // the record's length within m_current
  bool m_hasRest = false;       // another record starts after the end tag on its line
  std::size_t m_next = 0;       // where it starts in m_current
  bool m_recordTaken = false;   // m_record holds the complete record (m_current may not)
  // Records to read line by line before takeWholeRecord tries again, and how many of its tries
  // in a row failed: where one record cannot be taken whole (in a log with CR LF line ends, say),
  // the next seldom can.
  std::uint32_t m_recordsBeforeWholeTry = 0;
  std::uint32_t m_wholeFailures = 0;
  Record m_record;
  std::string m_error;
};

}  // namespace logsieve::adif
