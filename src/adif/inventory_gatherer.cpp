// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/inventory_gatherer.h"

#include <algorithm>
#include <bit>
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

}  // namespace

void InventoryGatherer::addLine(std::string_view line) {
  if (m_notesOwed > 0) {
    continueNotes(line);
    return;
  }
  if (m_record.empty() && addRecordLine(line)) return;
  if (m_start > 0) {
    m_record.erase(0, m_start);
    m_start = 0;
  }
  const std::size_t lineStart = m_record.size();
  m_record += ' ';
  m_record += line;
  const EndTags tags = findEndTags(m_record, lineStart, true, true);
  if (tags.notes != npos) {
    // The tag's place in the trimmed line, as the reader finds it.
    const std::string_view trimmed = base::trim(line);
    const std::size_t notes =
        tags.notes - lineStart - 1 - static_cast<std::size_t>(trimmed.data() - line.data());
    m_notesOwed = notesBytesAfterLine(trimmed, notes);
    if (m_notesOwed > 0) {
      m_notesLineStart = lineStart;
      m_record += kLineBreakMark;
      m_notesOwed -= std::min(m_notesOwed, kLineBreakMark.size());
      if (m_notesOwed == 0) m_notesOwed = 1;  // one line is read whatever the value owes
      return;
    }
  }
  // The header's line never reaches a record, not even a record that ends on it.
  if (tags.eoh != npos) {
    m_record.clear();
    m_inventory.headerFound = true;
    return;
  }
  std::size_t eor = tags.eor;
  // Where the first field tag after the last <EOR> stands: the next <EOR> lies before it
  // more often than not, and then the same tag answers again.
  std::size_t nextTag = npos;
  while (eor != npos) {
    const std::size_t restStart = eor + 5;
    if (nextTag == npos || nextTag < restStart) {
      const std::size_t found = firstFieldTag(std::string_view(m_record).substr(restStart));
      nextTag = found == npos ? npos : restStart + found;
    }
    if (nextTag == npos) {
      analyseRecord(std::string_view(m_record).substr(m_start));
      m_record.clear();
      m_start = 0;
      return;
    }
    // Another record follows on the same line: it starts afresh from one blank.
    analyseRecord(std::string_view(m_record).substr(m_start, restStart - m_start));
    const std::string_view next = base::trim(std::string_view(m_record).substr(restStart));
    const auto from = static_cast<std::size_t>(next.data() - m_record.data());
    m_record.resize(from + next.size());
    m_start = from - 1;
    m_record[m_start] = ' ';
    eor = findEndTags(m_record, m_start, false).eor;
  }
}

void InventoryGatherer::continueNotes(std::string_view line) {
  m_record += line;
  m_record += kLineBreakMark;
  m_notesOwed -= std::min(m_notesOwed, line.size() + kLineBreakMark.size());
  if (m_notesOwed > 0) return;
  // The value's lines are searched whole (a tag may run across their breaks), and the record
  // ends with them: what follows an end tag there is no record of its own.
  const EndTags tags = findEndTags(m_record, m_notesLineStart, true);
  if (tags.eoh != npos) {
    m_record.clear();
    m_inventory.headerFound = true;
  } else if (tags.eor != npos) {
    analyseRecord(m_record);
    m_record.clear();
  }
}

std::size_t InventoryGatherer::addPlainLines(base::LineReader& reader, std::size_t maxLines) {
  // Such a line only joins the record: it is appended after a blank, as it stands.
  if (m_record.empty() || m_start > 0 || m_notesOwed > 0) return 0;
  return reader.appendPlainLines(m_record, maxLines, std::numeric_limits<std::size_t>::max(),
                                 false);
}

// One pass over the line: the names are only looked up in the cache, which has no effect, so
// that nothing is taken before the line turns out to hold a whole record and nothing else.
inline bool InventoryGatherer::addRecordLine(std::string_view line) {
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const char* colon = begin;
  bool namesLeft = true;  // no ":" after the last "<": none of the later ones starts a name
  // Each is looked for up to its first tag only: then no index equals it any more.
  std::size_t callIndex = m_callIndex;
  std::size_t notesIndex = m_notesIndex;
  bool callFound = false;
  std::string_view call;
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
        m_inventory.prefetchCall(call);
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
      if (callFound) m_inventory.countCall(call);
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
      m_inventory.prefetchCall(call);
    }
  }
  if (callTag != npos) m_inventory.countCall(call);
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
