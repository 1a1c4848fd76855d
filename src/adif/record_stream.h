// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adif/output_paths.h"
#include "adif/record.h"
#include "adif/record_reader.h"
#include "base/line_reader.h"
#include "base/output_file.h"

namespace logsieve::adif {

// The program's version as major.minor.release.
std::string recordVersionText();

// "2009-03-05  9:07:04": date, two blanks, the hour without a leading zero.
std::string formatTimestamp(const std::tm& local);

// The local time the header's comment line is stamped with; a caller (a test) may pin it.
using LocalClock = std::function<std::tm()>;
std::tm localNow();

inline constexpr const char* kAuthorNotice = "  - Logsieve, an ADIF log filter";

enum class Output { Filtered, Unfiltered };

// Writes a record as one line, "@@" turned back into line breaks and declared lengths fitted
// (see fitDeclaredLengths); false with out.error() set.
bool writeRecordText(base::OutputFile& out, std::string_view text);

// Turns the source into records (through a RecordReader) and writes the two outputs. The header
// is copied to both outputs with a comment line.
class RecordStream {
 public:
  enum class Step { Line, End, Failed };

  // Opens the source and starts both outputs (see base::OutputFile::create: they replace what
  // stands at their names only when closed). On failure the error names the file and the
  // reason; nothing has been read.
  std::optional<std::string> open(const std::string& sourcePath, const OutputPaths& paths);
  // The clock of the header's time stamp (the local time by default); set before open.
  void setClock(LocalClock clock) { m_clock = std::move(clock); }
  void setScanWidth(base::ScanWidth width) { m_reader.setScanWidth(width); }
  // Reads a large source ahead on a thread of its own from here on: the copying from the
  // system's cache leaves this thread. Worth it only where the other core has nothing else to do.
  void readAhead();
  // See base::OutputFile::setWriteBehind; for both outputs.
  void setWriteBehind(bool writeBehind) {
    m_filtered.setWriteBehind(writeBehind);
    m_unfiltered.setWriteBehind(writeBehind);
  }
  // How the threads that read ahead and write behind are started; set before open.
  void setThreadStarter(base::ThreadStarter startThread) {
    m_startThread = startThread;
    m_filtered.setThreadStarter(startThread);
    m_unfiltered.setThreadStarter(startThread);
  }
  // The longest line and the longest record or header accepted (tests use small limits); set
  // before open.
  void setLimits(std::size_t maxLineLength, std::size_t maxRecordLength) {
    m_maxLineLength = maxLineLength;
    m_maxRecordLength = maxRecordLength;
  }

  // Reads one line (and the continuation lines of a multi-line NOTES value it starts).
  Step readLine() {
    const RecordReader::Step step = m_reader.readLine();
    if (step != RecordReader::Step::Line) return ended(step);
    // The header is written out when its last line has been read.
    if (m_reader.headerEnded() && !writeHeader(m_reader.headerLines())) return Step::Failed;
    return Step::Line;
  }
  // Reads lines until a record is complete (see RecordReader::readLines).
  Step readLines(std::int64_t maxLines, std::int64_t& lines) {
    const RecordReader::Step step = m_reader.readLines(maxLines, lines);
    if (step != RecordReader::Step::Line) return ended(step);
    if (m_reader.headerEnded() && !writeHeader(m_reader.headerLines())) return Step::Failed;
    return Step::Line;
  }
  bool recordComplete() const { return m_reader.recordComplete(); }
  // Whether the lines read end exactly at byte `offset` of the source with no record begun (what
  // follows can then be read on its own), and whether they reach past it.
  bool betweenRecordsAt(std::uint64_t offset) const {
    return m_reader.endsAt(offset) && m_reader.betweenRecords();
  }
  bool passed(std::uint64_t offset) const { return m_reader.passed(offset); }
  // The lines read so far, continuation lines included.
  std::int64_t lineNumber() const { return m_reader.lineNumber(); }
  // See RecordReader::unfinishedRecordLine.
  std::int64_t unfinishedRecordLine() const { return m_reader.unfinishedRecordLine(); }
  // The complete record; valid until finishRecord.
  const Record& record() { return m_reader.record(); }
  // Empties the current record, or starts the next one from what followed the end tag on its
  // line when that holds another field; that record may itself be complete at once. Called for
  // every complete record before the next readLine.
  void finishRecord() { m_reader.finishRecord(); }

  // Writes the record as one line, "@@" turned back into line breaks.
  bool writeRecord(Output output, std::string_view text);
  // The output itself, for writing records to it (see writeRecordText).
  base::OutputFile& output(Output output) { return file(output); }
  // Writes bytes as they are: output already written in the form of writeRecord.
  bool writeWritten(Output output, std::string_view text);
  // As writeWritten, for up to `length` bytes of the file `source` from `offset` on, copied by
  // the system (see OutputFile::copyFrom); how many. A failure sets error().
  std::uint64_t copyWritten(Output output, int source, std::uint64_t offset, std::uint64_t length);
  // Closes the source and writes out both outputs, which stay open to be read back at
  // readPath() before they are put in place; false when writing failed.
  bool finishWriting();
  std::string readPath(Output output) const {
    return output == Output::Filtered ? m_filtered.readPath() : m_unfiltered.readPath();
  }
  // Closes the source and puts both outputs in place together (see base::putInPlaceTogether);
  // false, with neither put in place, when writing them or putting them in place failed.
  bool close();
  // Closes the source and both outputs without putting them in place.
  void discard();
  // The last failure: "Cannot read|write|create PATH: reason".
  const std::string& error() const { return m_error; }
  const OutputPaths& paths() const { return m_paths; }

 private:
  Step ended(RecordReader::Step step);
  bool writeHeader(const std::vector<std::string>& headerLines);
  bool writeLine(Output output, std::string_view text);
  base::OutputFile& file(Output output) {
    return output == Output::Filtered ? m_filtered : m_unfiltered;
  }
  bool fail(std::string message);

  std::string m_sourcePath;
  OutputPaths m_paths;
  base::OutputFile m_filtered;
  base::OutputFile m_unfiltered;
  LocalClock m_clock = localNow;
  base::ThreadStarter m_startThread = base::startHelperThread;
  std::size_t m_maxLineLength = base::kMaxLineLength;
  std::size_t m_maxRecordLength = kMaxRecordLength;
  RecordReader m_reader;
  std::string m_error;
};

}  // namespace logsieve::adif
