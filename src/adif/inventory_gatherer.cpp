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

// The first slot of the set of `ways` slots that holds a name in the cache of `size` slots.
template <typename Key>
std::size_t cacheSetOf(const Key& key, std::size_t size, std::size_t ways) {
  const std::uint64_t mixed =
      (key.first * 0x9E3779B97F4A7C15ull) ^ (key.second * 0xC2B2AE3D27D4EB4Full) ^ key.length;
  return static_cast<std::size_t>(mixed >> 48) % (size / ways) * ways;
}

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
  std::size_t count = 0;
  const std::string_view lines = reader.peekLinesThroughTag(count);
  if (lines.empty() || !addRecordLine(lines, true)) return 0;
  reader.skipPeeked(lines, count);
  return count;
}

// One pass over the line: the names are only looked up in the cache, which has no effect, so
// that nothing is taken before the line turns out to hold a whole record and nothing else.
inline bool InventoryGatherer::addRecordLine(std::string_view line, bool acrossLines) {
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const char* colon = begin;
  bool namesLeft = true;  // no ":" after the last "<": none of the later ones starts a name
  // Each is looked for up to its first tag only: then no index equals it any more.
  std::size_t callIndex = m_callIndex;
  std::size_t notesIndex = m_notesIndex;
  bool callFound = false;
  std::string_view call;
  std::uint64_t callHash = 0;
  base::ByteScanner lt(line, '<');
  while (lt.next()) {
    const std::size_t at = lt.position();
    const char endLetter = endTagLetter(line, at);
    if (endLetter == 'H') return false;
    const bool endTag = endLetter == 'R';
    const char* const start = begin + at + 1;
    if (namesLeft && colon < start) {
      colon = base::findNear(start, end, ':');
      namesLeft = colon != end;
    }
    const auto length = static_cast<std::size_t>(colon - start);
    if (namesLeft && length != 0 && length <= kMaxNameLength) {
      const std::size_t index = cachedNameIndex(start, length, end);
      if (index == kNoName) return false;
      if (index == callIndex) {
        callIndex = kNoName;
        callFound = true;
        call = countedValueAt(line, at + 6);
        // Joined, the lines would give a blank in place of the break.
        if (acrossLines && holdsLineBreak(call)) return false;
        callHash = SourceInventory::callHash(call);
        m_inventory.prefetchCall(callHash);
      }
      // The first NOTES tag: a value that runs past the line takes the lines after it.
      if (index == notesIndex) {
        notesIndex = kNoName;
        const std::string_view trimmed = base::trim(line);
        if (notesBytesAfterLine(trimmed, at - static_cast<std::size_t>(trimmed.data() - begin)) > 0)
          return false;
      }
    }
    if (endTag) {
      if (lt.next()) return false;  // a second record, or a "<" in what follows
      if (callFound) countCall(call, callHash);
      if (m_watch != nullptr) [[unlikely]]
        m_watch->record(line, callFound ? &call : nullptr);
      return true;
    }
  }
  return false;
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

inline InventoryGatherer::NameCacheSlot* InventoryGatherer::cacheSet(const char* start,
                                                                     std::size_t length,
                                                                     const char* end,
                                                                     NameKey& key) {
  // A name of up to sixteen bytes is looked up by its bytes as they stand, as two words, in a
  // small cache first: a log has few names (in few spellings), met over and over.
  if (std::endian::native != std::endian::little || length > 16 || end == nullptr ||
      end - start < 16) {
    return nullptr;
  }
  const std::uint64_t firstMask = length >= 8 ? ~0ull : (1ull << (8 * length)) - 1;
  const std::uint64_t secondMask = length <= 8    ? 0
                                   : length == 16 ? ~0ull
                                                  : (1ull << (8 * (length - 8))) - 1;
  key = {base::loadWord(start) & firstMask, base::loadWord(start + 8) & secondMask, length};
  return &m_nameCache[cacheSetOf(key, kNameCacheSize, kNameCacheWays)];
}

inline std::size_t InventoryGatherer::cachedNameIndex(const char* start, std::size_t length,
                                                      const char* end) {
  NameKey key;
  const NameCacheSlot* const set = cacheSet(start, length, end, key);
  if (set == nullptr) return kNoName;
  for (std::size_t way = 0; way < kNameCacheWays; ++way) {
    if (set[way].key == key) return set[way].index;
  }
  return kNoName;
}

inline std::size_t InventoryGatherer::nameIndex(const char* start, std::size_t length,
                                                const char* end) {
  if (const std::size_t cached = cachedNameIndex(start, length, end); cached != kNoName)
    return cached;
  char* const name = m_name.data();
  for (std::size_t k = 0; k < length; ++k) name[k] = base::upperAscii(start[k]);
  const std::size_t index = internName(std::string_view(name, length));
  NameKey key;
  if (NameCacheSlot* const set = cacheSet(start, length, end, key)) {
    // The newest name takes the first way; the one in the last way leaves the cache.
    std::move_backward(set, set + kNameCacheWays - 1, set + kNameCacheWays);
    set[0] = {key, index};
  }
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
