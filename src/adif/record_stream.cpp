// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/record_stream.h"

#include <sys/stat.h>

#include <cstdio>

#include "adif/declared_lengths.h"
#include "adif/record_rule.h"
#include "base/text.h"
#include "logsieve/version.h"

namespace logsieve::adif {
namespace {

// Turns steps of the record reader into two output files that are put in place together or not at
// all. open() starts the reader and both outputs, the inline read methods of the class call
// writeHeader() once the header has ended, and the write methods send bytes to the output chosen
// by the caller. A failure after open() goes through fail(), which keeps the message for error().
// close() puts the outputs in place, while discard() drops them.
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::uint64_t kReadAheadSize = std::uint64_t{8} << 20;

// Whether the name `output` holds the source's only link: replacing it would take the source's
// bytes away. A link at the name, or a second name of the source, is replaced harmlessly.
bool isTheSourceItself(const std::string& output, const std::string& source) {
  struct stat entry {};
  struct stat file {};
  // lstat looks at the name itself, so a symbolic link there has its own inode and doesn't match,
  // while stat follows the source path to the file that is read. An output that doesn't exist yet
  // makes lstat fail, which gives false.
  return ::lstat(output.c_str(), &entry) == 0 && ::stat(source.c_str(), &file) == 0 &&
         entry.st_dev == file.st_dev && entry.st_ino == file.st_ino && entry.st_nlink < 2;
}

}  // namespace

std::string recordVersionText() {
  return kVersionText;
}

std::string formatTimestamp(const std::tm& local) {
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0: 109 and 2 give "2009-03".
  std::snprintf(text, sizeof text, "%04d-%02d-%02d  %d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::tm localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::optional<std::string> RecordStream::open(const std::string& sourcePath,
                                              const OutputPaths& paths) {
  // Drops outputs an earlier open() left unfinished, before their paths are replaced.
  discard();
  m_sourcePath = sourcePath;
  m_paths = paths;
  m_error.clear();

  m_reader.setLimits(m_maxLineLength, m_maxRecordLength);
  if (auto error = m_reader.open(sourcePath)) return "Cannot read " + sourcePath + ": " + *error;
  for (const std::string* output : {&paths.filtered, &paths.unfiltered}) {
    // Equal paths are refused even where isTheSourceItself says no, as for a source with a second
    // hard link. Both names are checked before either output is created.
    if (*output == sourcePath || isTheSourceItself(*output, sourcePath)) {
      m_reader.close();
      return "Cannot create " + *output + ": it is the source file itself";
    }
  }
  if (!m_filtered.create(paths.filtered)) {
    m_reader.close();
    return m_filtered.error();
  }
  if (!m_unfiltered.create(paths.unfiltered)) {
    m_reader.close();
    m_filtered.discard();
    return m_unfiltered.error();
  }
  return std::nullopt;
}

void RecordStream::readAhead() {
  m_reader.readAhead(kReadAheadSize, m_startThread);
}

// Takes only steps other than Line; whatever isn't End counts as a failure of the reader.
RecordStream::Step RecordStream::ended(RecordReader::Step step) {
  if (step == RecordReader::Step::End) return Step::End;
  fail(m_reader.error());
  return Step::Failed;
}

bool RecordStream::writeHeader(const std::vector<std::string>& headerLines) {
  const std::string stamp =
      formatTimestamp(m_clock()) + "  by LOGSIEVE v." + recordVersionText() + kAuthorNotice;
  for (const std::string& line : headerLines) {
    const auto tag = base::findNoCase(line, "<EOH>");
    if (tag == std::string::npos) {
      if (!writeLine(Output::Filtered, line) || !writeLine(Output::Unfiltered, line)) return false;
      continue;
    }
    // The tag's 5 characters are cut out and the text around it is joined, so "abc<EOH>def" leaves
    // "abcdef". The stamp and a fresh "<EOH>" follow on lines of their own; a lone tag leaves no
    // blank line.
    const std::string rest = line.substr(0, tag) + line.substr(tag + 5);
    if (!rest.empty() &&
        (!writeLine(Output::Filtered, rest) || !writeLine(Output::Unfiltered, rest)))
      return false;
    if (!writeLine(Output::Filtered, "Filtered  " + stamp) ||
        !writeLine(Output::Unfiltered, "Unfiltered  " + stamp) ||
        !writeLine(Output::Filtered, "<EOH>") || !writeLine(Output::Unfiltered, "<EOH>")) {
      return false;
    }
  }
  return true;
}

bool writeRecordText(base::OutputFile& out, std::string_view text) {
  // Declared outside the if because text may become a view into it and is read until the return.
  std::string fitted;
  if (fitDeclaredLengths(text, fitted)) text = fitted;
  std::size_t start = 0;
  for (auto marker = text.find(kLineBreakMark); marker != std::string_view::npos;
       marker = text.find(kLineBreakMark, start)) {
    if (!out.write(text.substr(start, marker - start)) || !out.write(kLineEnd)) return false;
    start = marker + kLineBreakMark.size();
  }
  // The piece after the last mark gets a line end too: "A@@B" becomes "A\r\nB\r\n", and text
  // without a mark is written whole.
  return out.write(text.substr(start)) && out.write(kLineEnd);
}

bool RecordStream::writeRecord(Output output, std::string_view text) {
  base::OutputFile& out = file(output);
  return writeRecordText(out, text) || fail(out.error());
}

bool RecordStream::writeWritten(Output output, std::string_view text) {
  base::OutputFile& out = file(output);
  return out.write(text) || fail(out.error());
}

std::uint64_t RecordStream::copyWritten(Output output, int source, std::uint64_t offset,
                                        std::uint64_t length) {
  base::OutputFile& out = file(output);
  const std::uint64_t copied = out.copyFrom(source, offset, length);
  // The error text decides, not the count, so a short copy alone is no failure here.
  if (!out.error().empty()) fail(out.error());
  return copied;
}

bool RecordStream::writeLine(Output output, std::string_view text) {
  base::OutputFile& out = file(output);
  if (!out.write(text) || !out.write(kLineEnd)) return fail(out.error());
  return true;
}

// The second output is ended even when the first failed; the first failure is reported.
bool RecordStream::finishWriting() {
  m_reader.close();
  const bool filteredOk = m_filtered.finishWriting();
  const bool unfilteredOk = m_unfiltered.finishWriting();
  if (!filteredOk) return fail(m_filtered.error());
  if (!unfilteredOk) return fail(m_unfiltered.error());
  return true;
}

bool RecordStream::close() {
  m_reader.close();
  base::OutputFile* const outputs[] = {&m_filtered, &m_unfiltered};
  if (auto failure = base::putInPlaceTogether(outputs)) return fail(std::move(*failure));
  return true;
}

void RecordStream::discard() {
  m_reader.close();
  m_filtered.discard();
  m_unfiltered.discard();
}

bool RecordStream::fail(std::string message) {
  // Later messages are dropped, so error() names the first cause until open() clears it. The
  // constant false lets callers return the call directly.
  if (m_error.empty()) m_error = std::move(message);
  return false;
}

}  // namespace logsieve::adif
