// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/record_scanner.h"

#include "base/text.h"

namespace logsieve::adif {

namespace {

// A short line (a field per line, a lone "<EOR>") is searched quicker '<' by '<' than by the
// block scan, whose start costs more than the line.
LineTags tagsOf(std::string_view line, base::ScanWidth width, bool wantHeaderEnd) {
  constexpr std::size_t kShortLine = 64;
  if (line.size() >= kShortLine) return findLineTags(line, width, wantHeaderEnd);
  const EndTags found = findEndTags(line, 0, wantHeaderEnd, true);
  return {found.notes, found.eor, found.eoh != npos};
}

}  // namespace

RecordScanner::Step RecordScanner::line(std::string_view line) {
  const LineTags tags = tagsOf(line, m_width, m_inHeader);
  if (tags.notes != npos) {
    // The length is measured on the line trimmed, as the run keeps it, whatever form it has here.
    const std::string_view trimmed = base::trim(line);
    const auto shift = static_cast<std::size_t>(trimmed.data() - line.data());
    const std::size_t owed = notesBytesAfterLine(trimmed, tags.notes - shift);
    if (owed != 0) {
      m_owed = owed;
      m_taken = kLineBreakMark.size();
      m_continued = false;
      m_notesEor = tags.eor != npos;
      m_lineEor = tags.eor;
      m_lineEoh = tags.eoh;
      return {Kind::Notes, m_inHeader, npos};
    }
  }
  return lineEnds(tags.eor, tags.eoh);
}

RecordScanner::Step RecordScanner::continuation(std::string_view raw) {
  m_taken += raw.size() + kLineBreakMark.size();
  m_continued = true;
  // The value's lines are searched whole, one by one: no tag runs across a "@@".
  if (!m_notesEor) m_notesEor = findRecordEnd(raw) != npos;
  // While in the header, the last line read decides whether the header ends.
  m_lineEoh = m_inHeader && endsHeader(raw);
  if (m_taken < m_owed) return {Kind::Notes, m_inHeader, npos};
  m_owed = 0;
  return notesEnd();
}

RecordScanner::Step RecordScanner::end() {
  if (m_owed == 0) return {Kind::Inside, m_inHeader, npos};
  m_owed = 0;
  // Nothing more is read: without a continuation line the value's first line is an ordinary one.
  return m_continued ? notesEnd() : lineEnds(m_lineEor, m_lineEoh);
}

RecordScanner::Step RecordScanner::lineEnds(std::size_t eor, bool eoh) {
  const bool header = m_inHeader;
  if (header && eoh) {
    m_inHeader = false;
    return {Kind::HeaderEnds, true, npos};
  }
  return {eor == npos ? Kind::Inside : Kind::Ends, header, eor};
}

RecordScanner::Step RecordScanner::notesEnd() {
  const bool header = m_inHeader;
  if (header && m_lineEoh) {
    m_inHeader = false;
    return {Kind::HeaderEnds, true, npos};
  }
  return {m_notesEor ? Kind::Ends : Kind::Inside, header, npos};
}

RecordCuts::Cut RecordCuts::after(std::string_view text, std::size_t eor) {
  const std::size_t rest = eor + 5;
  // The first field tag after an earlier end tag is the first after this one too, unless this
  // one stands past it.
  if (m_from == npos || m_from > rest || (m_fieldTag != npos && m_fieldTag < rest)) {
    const std::size_t found = firstFieldTag(text.substr(rest));
    m_from = rest;
    m_fieldTag = found == npos ? npos : rest + found;
  }
  if (m_fieldTag == npos) return {};
  std::size_t next = rest;
  while (next < text.size() && static_cast<unsigned char>(text[next]) <= 32) ++next;
  return {rest, next};
}

}  // namespace logsieve::adif
