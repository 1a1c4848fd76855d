// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/inventory_gatherer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "adif/field_readers.h"
#include "adif/record_rule.h"
#include "base/text.h"
#include "lists/reference_lists.h"

namespace logsieve::adif {
namespace {

bool holdsLineBreak(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
}

}  // namespace

void InventoryGatherer::addLine(std::string_view line) {
  if (m_scanner.inNotes()) {
    m_record += line;
    m_record += kLineBreakMark;
    act(m_scanner.continuation(line), m_notesLineStart);
    return;
  }
  if (m_record.empty() && addRecordLine(line)) {
    m_recordsSpanLines = false;
    return;
  }
  if (m_start > 0) {
    m_record.erase(0, m_start);
    m_start = 0;
  }
  const std::size_t lineStart = m_record.size();
  m_record += ' ';
  m_record += line;
  const RecordScanner::Step step = m_scanner.line(line);
  if (step.kind == RecordScanner::Kind::Notes) {
    m_notesLineStart = lineStart;
    m_record += kLineBreakMark;
    return;
  }
  act(step, lineStart);
}

void InventoryGatherer::finish() {
  if (m_scanner.inNotes()) act(m_scanner.end(), m_notesLineStart);
  countHeldCall();
}

void InventoryGatherer::countHeldCall() {
  if (m_heldCall.size == 0) return;
  m_inventory.countCall(std::string_view(m_heldCall.bytes.data(), m_heldCall.size),
                        m_heldCall.hash);
  m_heldCall.size = 0;
}

inline void InventoryGatherer::countCall(std::string_view call, std::uint64_t hash) {
  if (call.empty()) return;
  m_inventory.prefetchCallEntry(hash);
  countHeldCall();
  if (call.size() > m_heldCall.bytes.size()) {
    m_inventory.countCall(call, hash);
    return;
  }
  std::memcpy(m_heldCall.bytes.data(), call.data(), call.size());
  m_heldCall.size = call.size();
  m_heldCall.hash = hash;
}

// `lineStart`: where the blank before the line (the first of a NOTES value's lines) stands.
void InventoryGatherer::act(const RecordScanner::Step& step, std::size_t lineStart) {
  switch (step.kind) {
    case RecordScanner::Kind::Inside:
    case RecordScanner::Kind::Notes:
      return;
    case RecordScanner::Kind::HeaderEnds:  // the header's lines never reach a record
      m_record.clear();
      m_inventory.headerFound = true;
      return;
    case RecordScanner::Kind::Ends:
      break;
  }
  if (step.eor == npos) {  // after NOTES continuation lines: what follows an end tag is no record
    analyseRecord(m_record);
    m_record.clear();
    return;
  }
  m_cuts.reset();
  std::size_t eor = lineStart + 1 + step.eor;
  while (eor != npos) {
    const RecordCuts::Cut cut = m_cuts.after(m_record, eor);
    if (cut.end == npos) {
      analyseRecord(std::string_view(m_record).substr(m_start));
      m_record.clear();
      m_start = 0;
      return;
    }
    // Another record follows on the same line: it starts afresh from one blank.
    analyseRecord(std::string_view(m_record).substr(m_start, cut.end - m_start));
    m_record.resize(cut.next + base::trim(std::string_view(m_record).substr(cut.next)).size());
    m_start = cut.next - 1;
    m_record[m_start] = ' ';
    eor = findRecordEnd(m_record, m_start);
  }
}

std::size_t InventoryGatherer::addPlainLines(base::LineReader& reader, std::size_t maxLines) {
  // Such a line only joins the record: it is appended after a blank, as it stands.
  if (m_record.empty() || m_start > 0 || m_scanner.inNotes()) return 0;
  return reader.appendPlainLines(m_record, maxLines, std::numeric_limits<std::size_t>::max(),
                                 false);
}

std::size_t InventoryGatherer::addRecordLines(base::LineReader& reader) {
  if (!m_record.empty() || m_scanner.inNotes()) return 0;
  const std::string_view text = reader.bufferedLines();
  base::TagMarks marks(text);
  std::size_t taken = 0;
  for (std::size_t next; (next = readRecordAt(text, taken, marks, true)) != npos;) taken = next;
  if (taken == 0) return 0;
  std::int64_t lines = base::countLfs(reader.scanWidth(), text.data(), taken);
  if (lines < 0) {  // CR LF or CR line ends
    bool previousCr = false;
    lines = base::countLineEnds(
        reader.scanWidth(), reinterpret_cast<const unsigned char*>(text.data()), taken, previousCr);
  }
  // The last line starts after the line end before its own.
  const std::size_t lastEnd =
      taken - (taken >= 2 && text[taken - 2] == '\r' && text[taken - 1] == '\n' ? 2 : 1);
  const std::size_t lastBreak = base::findLastLineBreak(text.data(), lastEnd);
  reader.skipBuffered(taken, lines, lastBreak == lastEnd ? 0 : lastBreak + 1);
  return static_cast<std::size_t>(lines);
}

inline bool InventoryGatherer::addRecordLine(std::string_view line) {
  base::TagMarks marks(line);
  return readRecordAt(line, 0, marks, false) != npos;
}

// One pass over the record: the names are only looked up in the cache, which has no effect, so
// that nothing is taken before the text turns out to hold a whole record as it should. Each
// name is first compared with those that followed the name before it (a logger writes its
// fields in the same order record after record). Inlined into both callers, so that the
// scanner's state stays in registers.
[[gnu::always_inline]] inline std::size_t InventoryGatherer::readRecordAt(std::string_view text,
                                                                          std::size_t from,
                                                                          base::TagMarks& marks,
                                                                          bool inBuffer) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  // The first ':' after the last '<' looked at; `end` when none follows, and so no later '<'
  // starts a name.
  const char* colon = begin + from;
  // Each is looked for up to its first tag only: then no index equals it any more.
  std::size_t callIndex = m_callIndex;
  std::size_t notesIndex = m_notesIndex;
  bool callFound = false;
  std::string_view call;
  std::uint64_t callHash = 0;
  const auto take = [&](std::size_t index, std::size_t at) {
    if (index == callIndex) [[unlikely]] {
      callIndex = kNoName;
      callFound = true;
      call = countedValueAt(text, at + 6);
      // Joined, the lines would give a blank in place of the break. (A value reaching past the
      // record holds the break that ends it.)
      if (inBuffer && holdsLineBreak(call)) return false;
      callHash = SourceInventory::callHash(call);
      m_inventory.prefetchCall(callHash);
    }
    // The first NOTES tag: a value that runs past its line takes the lines after it.
    if (index == notesIndex) [[unlikely]] {
      if (inBuffer) return false;
      notesIndex = kNoName;
      const std::string_view trimmed = base::trim(text);
      if (notesBytesAfterLine(trimmed, at - static_cast<std::size_t>(trimmed.data() - begin)) > 0)
        return false;
    }
    return true;
  };
  const NameCache::Found* previous = m_names.recordStart();  // the name before
  while (marks.next()) {
    const std::size_t at = marks.position();
    const char* const start = begin + at + 1;
    if (colon < start) colon = marks.colonAfter();
    const auto length = static_cast<std::size_t>(colon - start);
    const bool named = colon != end;
    // A name expected is never an end tag's: the bytes that make a tag one ("<EOR>") would lie
    // inside the name, and no end tag's name is expected.
    if (named && end - start >= 16) {
      if (const NameCache::Found* const name = m_names.expected(previous, start, length)) {
        if (!take(name->index, at)) return npos;
        previous = name;
        continue;
      }
    }
    const char endLetter = endTagLetter(text, at);
    if (endLetter == 'H') return npos;
    const bool endTag = endLetter == 'R';
    // The end of the record's text, and where the next record begins.
    std::size_t recordEnd = text.size();
    std::size_t next = recordEnd;
    if (endTag && inBuffer) {
      recordEnd = base::findLineBreak(begin, at + 5, text.size());
      if (recordEnd + 1 >= text.size()) return npos;  // not whole, or a CR whose LF may follow
      next = recordEnd + (begin[recordEnd] == '\r' && begin[recordEnd + 1] == '\n' ? 2 : 1);
    }
    if ((endTag ? colon < begin + recordEnd : named) && length != 0 && length <= kMaxNameLength) {
      const NameCache::Found name = m_names.find(start, length, end);
      if (name.index == NameCache::kNone || !take(name.index, at)) return npos;
      if (!endTag) previous = m_names.expect(previous, name, start, length);
    }
    if (endTag) {
      // No second record, and no "<" in what follows, on the line.
      if (marks.next()) {
        if (marks.position() < recordEnd) return npos;
        marks.putBack();
      }
      if (callFound) countCall(call, callHash);
      if (m_watch != nullptr) [[unlikely]]
        m_watch->record(text.substr(from, recordEnd - from), callFound ? &call : nullptr);
      return next;
    }
  }
  return npos;
}

inline void InventoryGatherer::analyseRecord(std::string_view text) {
  // Plain pointers and locals: the loop's state stays in registers.
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* colon = begin;
  std::size_t callTag = npos;
  std::string_view call;
  std::uint64_t callHash = 0;
  for (base::ByteScanner lt(text, '<'); lt.next();) {
    const char* const start = begin + lt.position() + 1;
    if (colon < start) {
      colon = base::findNear(start, end, ':');
      if (colon == end) break;
    }
    const auto length = static_cast<std::size_t>(colon - start);
    if (length == 0 || length > kMaxNameLength) continue;
    const std::size_t index = nameIndex(start, length, end);
    if (callTag == npos && index == m_callIndex) {
      // The first "<CALL:" is the first candidate named CALL. Its count is looked up after
      // the names: its slot is fetched meanwhile.
      callTag = lt.position();
      call = countedValueAt(text, callTag + 6);
      callHash = SourceInventory::callHash(call);
      m_inventory.prefetchCall(callHash);
    }
  }
  if (callTag != npos) countCall(call, callHash);
  if (m_watch != nullptr) [[unlikely]]
    m_watch->record(text, callTag != npos ? &call : nullptr);
}

inline std::size_t InventoryGatherer::nameIndex(const char* start, std::size_t length,
                                                const char* end) {
  if (const NameCache::Found cached = m_names.find(start, length, end);
      cached.index != NameCache::kNone)
    return cached.index;
  char* const name = m_name.data();
  for (std::size_t k = 0; k < length; ++k) name[k] = base::upperAscii(start[k]);
  const std::size_t index = internName(std::string_view(name, length));
  m_names.add(start, length, end, index);
  return index;
}

std::size_t InventoryGatherer::internName(std::string_view upper) {
  const auto found = m_seen.find(upper);
  if (found != m_seen.end()) return found->second;
  const std::size_t index = m_inventory.fieldNames.size();
  m_inventory.fieldNames.emplace_back(upper);
  m_seen.emplace(m_inventory.fieldNames.back(), index);
  if (upper == "CALL") m_callIndex = index;
  if (upper == "NOTES") m_notesIndex = index;
  return index;
}

void InventoryGatherer::takeNames(const std::vector<std::string>& upperNames) {
  for (const std::string& name : upperNames) internName(name);
}

void InventoryGatherer::sortNames() {
  std::sort(
      m_inventory.fieldNames.begin(), m_inventory.fieldNames.end(),
      [](const std::string& a, const std::string& b) { return lists::lessIgnoringCase(a, b); });
}

}  // namespace logsieve::adif
