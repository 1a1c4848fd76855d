// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/record_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "adif/record_rule.h"
#include "base/numbers.h"
#include "base/scan.h"
#include "base/text.h"

namespace logsieve::adif {
namespace {

// The tags that may end a record's lines: the end tag, or a NOTES value running on.
constexpr std::string_view kEndTag = "<EOR>";
constexpr std::string_view kNotesTag = "<NOTES:";

}  // namespace

std::optional<std::string> RecordReader::open(const std::string& sourcePath) {
  reset(sourcePath);
  if (auto error = m_reader.open(sourcePath)) return error;
  m_reader.setMaxLineLength(m_maxLineLength);
  m_reader.watchTags(kEndTag, kNotesTag);
  return std::nullopt;
}

std::optional<std::string> RecordReader::openRecords(const std::string& sourcePath,
                                                     std::uint64_t begin, std::uint64_t end) {
  reset(sourcePath);
  m_scanner.reset(false);
  if (auto error = m_reader.open(sourcePath, begin, end)) return error;
  m_reader.setMaxLineLength(m_maxLineLength);
  m_reader.watchTags(kEndTag, kNotesTag);
  return std::nullopt;
}

void RecordReader::reset(const std::string& sourcePath) {
  m_sourcePath = sourcePath;
  m_error.clear();
  m_scanner.reset(true);
  m_headerEnded = false;
  m_headerBuffer.clear();
  m_headerLength = 0;
  m_current.clear();
  m_begin = 0;
  m_recordLine = 0;
  m_fieldTagLine = 0;
  m_searchFrom = 0;
  m_complete = false;
  m_hasRest = false;
  m_recordTaken = false;
  m_recordsBeforeWholeTry = 0;
  m_wholeFailures = 0;
}

RecordReader::Step RecordReader::readLine() {
  std::string_view raw;
  if (!m_reader.next(raw)) return noLineLeft();
  return takeLine(raw);
}

RecordReader::Step RecordReader::readLines(std::int64_t maxLines, std::int64_t& lines) {
  if (takeWholeRecord(maxLines, lines)) return Step::Line;
  lines = 1;
  Step step = readLine();
  // Lines inside a record without "<EOR>" or "<NOTES:" (in any case) are only appended.
  while (step == Step::Line && lines < maxLines && !m_scanner.inHeader() && !m_headerEnded &&
         !m_complete && m_begin == 0 && !m_current.empty()) {
    const std::size_t taken = m_reader.appendPlainLines(
        m_current, static_cast<std::size_t>(maxLines - lines), m_maxRecordLength);
    if (taken > 0) {
      lines += static_cast<std::int64_t>(taken);
      m_recordEnd = m_current.size();
      if (m_current.size() > m_maxRecordLength) {
        failTooLong(false);
        return Step::Failed;
      }
      continue;
    }
    // A line that may hold a tag, or that does not lie whole in the reader's buffer.
    std::string_view raw;
    if (!m_reader.next(raw)) return step;  // the next call tells the end or the failure
    ++lines;
    step = takeLine(raw);
  }
  return step;
}

bool RecordReader::takeWholeRecord(std::int64_t maxLines, std::int64_t& lines) {
  if (m_scanner.inHeader() || m_scanner.inNotes() || m_headerEnded || !m_current.empty())
    return false;
  if (m_recordsBeforeWholeTry > 0) {
    --m_recordsBeforeWholeTry;
    return false;
  }
  // The lines through the first that may hold one of the watched tags (as appendPlainLines
  // stops there).
  const std::string_view text = m_reader.bufferedLines();
  const base::LinesThroughTag found =
      base::findLinesThroughTag(m_reader.scanWidth(), text.data(), text.size(),
                                base::tagStartOf(kEndTag), base::tagStartOf(kNotesTag));
  if (found.end == 0 || found.end > m_maxRecordLength || found.lines > maxLines ||
      !tagStandsAt(text, found.tag, kEndTag) ||
      std::memchr(text.data() + found.tag + 5, '<', found.end - found.tag - 5) != nullptr) {
    // After more such records in a row, more of the next ones are read line by line at once.
    constexpr std::uint32_t kMostFailures = 7;
    m_wholeFailures = std::min(m_wholeFailures + 1, kMostFailures);
    m_recordsBeforeWholeTry = (std::uint32_t{1} << (m_wholeFailures - 1)) - 1;
    return false;
  }
  m_wholeFailures = 0;
  // One blank before the first line, and one in place of each LF but the last (the copy may
  // write up to 31 bytes past them).
  const std::size_t length = found.end - 1;
  m_current.resize(1 + length + 32);
  m_current[0] = ' ';
  base::copyTurningLfToBlank(m_reader.scanWidth(), m_current.data() + 1, text.data(), length,
                             text.size());
  m_current.resize(1 + length);
  m_recordLine = m_reader.lineNumber() + 1;
  m_recordOffset = m_reader.bufferedStart();
  m_recordOrdinal = 0;
  // Where the end tag's line starts, and so the blank before it, as readLine leaves it.
  const std::size_t lastBreak =
      found.lines == 1 ? found.tag : base::findLastLineBreak(text.data(), found.tag);
  const std::size_t lastLine = lastBreak == found.tag ? 0 : lastBreak + 1;
  m_searchFrom = lastLine;
  m_reader.skipBuffered(found.end, found.lines, lastLine);
  lines = found.lines;
  m_cuts.reset();
  checkComplete(1 + found.tag, true);
  return true;
}

RecordReader::Step RecordReader::noLineLeft() {
  if (m_reader.error().empty()) return Step::End;
  fail("Cannot read " + m_sourcePath + ": " + m_reader.error());
  return Step::Failed;
}

RecordReader::Step RecordReader::takeLine(std::string_view raw) {
  if (m_headerEnded) {
    m_headerEnded = false;
    m_headerBuffer.clear();
    m_headerBuffer.shrink_to_fit();
  }
  const std::string_view line = base::trim(raw);
  if (m_begin > 0) {  // drop the records already taken from the last line, once per line
    m_current.erase(0, m_begin);
    m_begin = 0;
  }
  if (m_current.empty()) {
    m_recordLine = m_reader.lineNumber();
    m_recordOffset = m_reader.lineStart();
    m_recordOrdinal = 0;
  }
  m_searchFrom = m_current.size();
  m_current += ' ';
  m_current += line;

  RecordScanner::Step step = m_scanner.line(line);
  std::string_view lastLine = line;
  if (step.kind == RecordScanner::Kind::Notes && !takeNotesContinuation(step, lastLine)) {
    return Step::Failed;
  }
  if (m_current.size() - m_begin > m_maxRecordLength) {
    failTooLong(step.header);
    return Step::Failed;
  }
  if (step.header && !handleHeaderLine(lastLine, step.kind == RecordScanner::Kind::HeaderEnds)) {
    return Step::Failed;
  }
  switch (step.kind) {
    case RecordScanner::Kind::HeaderEnds:  // the header's text never takes part in filtering
      checkComplete(npos);
      return Step::Line;
    case RecordScanner::Kind::Ends:
      m_cuts.reset();
      checkComplete(step.eor == npos ? m_searchFrom : m_searchFrom + 1 + step.eor,
                    step.eor != npos);
      return Step::Line;
    default:  // a line inside a record
      m_complete = false;
      m_hasRest = false;
      m_recordTaken = false;
      m_recordEnd = m_current.size();
      return Step::Line;
  }
}

// A NOTES value that does not end on its line goes on in the following raw lines; each of them
// is appended untrimmed and followed by the line-break mark.
bool RecordReader::takeNotesContinuation(RecordScanner::Step& step, std::string_view& lastLine) {
  m_current += kLineBreakMark;
  std::string_view raw;
  do {
    if (!m_reader.next(raw)) {
      if (!m_reader.error().empty())
        return fail("Cannot read " + m_sourcePath + ": " + m_reader.error());
      step = m_scanner.end();
      return true;
    }
    m_current += raw;
    m_current += kLineBreakMark;
    lastLine = raw;
    if (m_current.size() - m_begin > m_maxRecordLength) return failTooLong(step.header);
    step = m_scanner.continuation(raw);
  } while (step.kind == RecordScanner::Kind::Notes);
  return true;
}

// `header`: what has been gathered so far belongs to the header.
bool RecordReader::failTooLong(bool header) {
  const std::string limit = base::sizeText(m_maxRecordLength);
  if (header) {
    return fail("Cannot read " + m_sourcePath + ": the header is longer than " + limit +
                " (no <EOH> up to line " + std::to_string(m_reader.lineNumber()) + ")");
  }
  return fail("Cannot read " + m_sourcePath + ": the record that begins on line " +
              std::to_string(m_recordLine) + " is longer than " + limit + " (no <EOR> up to line " +
              std::to_string(m_reader.lineNumber()) + ")");
}

bool RecordReader::handleHeaderLine(std::string_view line, bool ends) {
  m_headerBuffer.emplace_back(line);
  m_headerLength += line.size();
  if (!ends) {
    if (m_headerLength > m_maxRecordLength) return failTooLong(true);
    return true;
  }
  m_headerEnded = true;  // the stream writes the header out
  m_fieldTagLine = 0;
  m_current.clear();
  m_begin = 0;
  m_searchFrom = 0;
  return true;
}

// `eor`: where the record's end tag stands in m_current, npos while it goes on. Several records
// on one line (as some loggers append them): see RecordCuts; not after NOTES continuation lines.
void RecordReader::checkComplete(std::size_t eor, bool mayCut) {
  m_complete = eor != npos;
  m_hasRest = false;
  m_recordTaken = false;
  m_recordEnd = m_current.size();
  if (!m_complete || !mayCut) return;
  const RecordCuts::Cut cut = m_cuts.after(m_current, eor);
  if (cut.end != npos) {
    m_recordEnd = cut.end;
    m_next = cut.next;
    m_hasRest = true;
  }
}

Record& RecordReader::record() {
  if (!m_recordTaken) {
    if (m_hasRest) {
      m_record.assign(std::string_view(m_current).substr(m_begin, m_recordEnd - m_begin));
    } else if (m_begin > 0) {
      m_record.assign(std::string_view(m_current).substr(m_begin));
    } else {
      m_record.swapIn(m_current);  // the whole gathered text is the record: no copy
    }
    m_record.position = m_recordOffset + m_recordOrdinal;
    m_recordTaken = true;
  }
  return m_record;
}

void RecordReader::finishRecord() {
  m_recordTaken = false;
  if (!m_hasRest) {
    m_current.clear();
    m_begin = 0;
    m_searchFrom = 0;
    m_complete = false;
    m_fieldTagLine = 0;
    return;
  }
  // The next record is " " and the rest of the line trimmed (the line itself is trimmed, so only
  // its start needs it). It stays where it is in m_current: the byte before it, which belonged to
  // the record just taken, becomes the blank. Moving the rest instead would make a log written
  // on one line cost the square of its length.
  m_begin = m_next - 1;
  m_current[m_begin] = ' ';
  const std::uint64_t lineStart = m_reader.lineStart();
  m_recordOrdinal = lineStart == m_recordOffset ? m_recordOrdinal + 1 : 0;
  m_recordOffset = lineStart;
  m_recordLine = m_reader.lineNumber();
  m_fieldTagLine = m_recordLine;  // the rest holds a field tag, or it would not be a record
  m_searchFrom = m_begin;
  checkComplete(findRecordEnd(m_current, m_begin), true);
}

std::int64_t RecordReader::unfinishedRecordLine() const {
  if (m_scanner.inHeader() || m_complete || m_current.size() <= m_begin) return 0;
  if (firstFieldTag(std::string_view(m_current).substr(m_begin)) == npos) return 0;
  if (m_fieldTagLine != 0) return m_fieldTagLine;
  // Its line is looked for in the source again, from where the record began: noting it on the
  // way would cost every record of the log.
  base::LineReader again;
  if (again.open(m_sourcePath, m_recordOffset, std::numeric_limits<std::uint64_t>::max()))
    return m_recordLine;
  std::int64_t line = m_recordLine;
  for (std::string_view text; again.next(text); ++line) {
    if (firstFieldTag(base::trim(text)) != npos) return line;
  }
  return m_recordLine;
}

bool RecordReader::fail(std::string message) {
  if (m_error.empty()) m_error = std::move(message);
  return false;
}

}  // namespace logsieve::adif
