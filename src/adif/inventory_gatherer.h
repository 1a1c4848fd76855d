// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "adif/record_rule.h"
#include "adif/source_inventory.h"
#include "base/line_reader.h"

namespace logsieve::adif {

// Gathers the inventory of a source (field names, calls by number of QSOs) line by line, the
// records ending where record_rule.h ends them. The record text keeps its letter case: names and
// calls are upper-cased as they are taken, tags found in any case. The record being gathered is
// m_record from m_start on; records ended on a line are passed over, not erased, so a log on one
// line stays linear.
class InventoryGatherer {
 public:
  explicit InventoryGatherer(SourceInventory& inventory) : m_inventory(inventory) {}

  // Makes `reader` watch for the tags that stop addPlainLines.
  static void watchTags(base::LineReader& reader) { reader.watchTags("<EO", "<NOTES:"); }
  void addLine(std::string_view line);
  // Takes the lines that follow inside the record being gathered, up to one that may hold an end
  // tag or a NOTES tag, as addLine would (see watchTags); at most `maxLines` of them. Returns how
  // many it took; 0 leaves the next line to addLine.
  std::size_t addPlainLines(base::LineReader& reader, std::size_t maxLines);
  // Adds the names gathered from another part of the file that these lack.
  void takeNames(const std::vector<std::string>& upperNames);
  // Field names in alphabetical order, letter case ignored.
  void sortNames();

 private:
  static constexpr std::size_t kNoName = static_cast<std::size_t>(-1);

  // Longer candidates are not gathered: no field has such a name, and a run of "<" before a
  // ":" would otherwise keep one name per "<", their lengths adding up to the square of the run.
  static constexpr std::size_t kMaxNameLength = 255;

  // A line that holds a whole record and nothing else (the common layout) is analysed where it
  // stands, without copying or upper-casing it: it has an end tag, no header end, and no "<"
  // after the end tag (so no second record and no name in a trailing comment), and the cache
  // knows every name in it. Anything else goes the general way.
  bool addRecordLine(std::string_view line);
  // Appends a line of a NOTES value that runs past its line; at its end the record ends at the
  // first end tag in the value's lines, if any.
  void continueNotes(std::string_view line);
  // Every "<" starts a candidate name running to the next ":" anywhere after it, so a "<" inside
  // a value gives an extra, meaningless name; "<EOR>" gives none when no ":" follows. Names are
  // taken upper-cased, whatever the case of `text`.
  void analyseRecord(std::string_view text);
  // The place in fieldNames of the name at `start` (any case), which fieldNames gains when it is
  // new. `end` is where the text ends: bytes before it may be read past the name (nullptr: none).
  std::size_t nameIndex(const char* start, std::size_t length, const char* end);
  // The same when the small cache holds the name, else kNoName; fieldNames stays as it is.
  std::size_t cachedNameIndex(const char* start, std::size_t length, const char* end);
  // The place of the upper-case name in fieldNames, which gains it when it is new.
  std::size_t internName(std::string_view upper);

  // A name of up to sixteen bytes as it stands: two words, zero-padded, and its length.
  struct NameKey {
    std::uint64_t first = 0;   // bytes 0..7
    std::uint64_t second = 0;  // bytes 8..15
    std::size_t length = 0;    // 0: an empty cache slot (an empty name is never looked up)
    bool operator==(const NameKey&) const = default;
  };
  struct NameCacheSlot {
    NameKey key;
    std::size_t index = 0;
  };
  // Sets of four slots: the spellings of a log's names (in upper and lower case, say) seldom
  // meet five to a set, where they would keep pushing each other out.
  static constexpr std::size_t kNameCacheSize = 1024;
  static constexpr std::size_t kNameCacheWays = 4;
  // The first slot of the set of a name of up to sixteen bytes (its key set in `key`), or nullptr.
  NameCacheSlot* cacheSet(const char* start, std::size_t length, const char* end, NameKey& key);

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };

  SourceInventory& m_inventory;
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> m_seen;
  std::array<NameCacheSlot, kNameCacheSize> m_nameCache{};
  std::size_t m_callIndex = kNoName;
  std::size_t m_notesIndex = kNoName;
  // A NOTES value running past its line: the bytes it still owes, and where its line began.
  std::size_t m_notesOwed = 0;
  std::size_t m_notesLineStart = 0;
  std::string m_record;
  std::size_t m_start = 0;
  std::array<char, kMaxNameLength> m_name;  // the name being looked up, upper-cased
};

}  // namespace logsieve::adif
