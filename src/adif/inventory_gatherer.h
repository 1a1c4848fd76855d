// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "adif/name_cache.h"
#include "adif/record_rule.h"
#include "adif/record_scanner.h"
#include "adif/source_inventory.h"
#include "base/line_reader.h"

namespace logsieve::adif {

// Gathers the inventory of a source (field names, calls by number of QSOs) line by line, the
// records ending where the run's end (the RecordScanner finds them for both). The record text keeps
// its letter case: names and calls are upper-cased as they are taken, tags found in any case. The
// record being gathered is m_record from m_start on; records ended on a line are passed over, not
// erased, so a log on one line stays linear.
class InventoryGatherer {
 public:
  // `afterHeader`: the lines given start after the header (the second part of a large file).
  explicit InventoryGatherer(SourceInventory& inventory, base::ScanWidth width = base::widestScan(),
                             bool afterHeader = false)
      : m_inventory(inventory) {
    m_scanner.setScanWidth(width);
    m_scanner.reset(!afterHeader);
  }

  // Makes `reader` watch for the tags that stop addPlainLines.
  static void watchTags(base::LineReader& reader) { reader.watchTags("<EO", "<NOTES:"); }
  void addLine(std::string_view line);
  // Takes the lines that follow inside the record being gathered, up to one that may hold an end
  // tag or a NOTES tag, as addLine would (see watchTags); at most `maxLines` of them. Returns how
  // many it took; 0 leaves the next line to addLine.
  std::size_t addPlainLines(base::LineReader& reader, std::size_t maxLines);
  // Takes the next line, or the lines inside a record up to one that may end it (a line-per-field
  // log is taken far quicker so); how many, 0 at the end or on a failed reading.
  std::size_t readLines(base::LineReader& reader) {
    constexpr std::size_t kLinesAtOnce = 256;
    if (const std::size_t plain = addPlainLines(reader, kLinesAtOnce)) {
      m_recordsSpanLines = true;
      return plain;
    }
    if (m_recordsSpanLines) {
      if (const std::size_t lines = addRecordLines(reader)) return lines;
    }
    std::string_view line;
    if (!reader.next(line)) return 0;
    addLine(line);
    return 1;
  }
  // At the end of the file: a NOTES value cut short by it ends its record as the run reads it,
  // and the call held back from the last record is counted.
  void finish();
  // Counts the call held back from the last record (see countCall), where the reading stops
  // short of the end.
  void countHeldCall();
  // Past the header, with no record begun: another gatherer can have read what follows.
  bool betweenRecords() const {
    return !m_scanner.inHeader() && !m_scanner.inNotes() && m_record.size() == m_start;
  }
  // Sees every record analysed, with the call counted from it (nullptr: none); for tests.
  struct RecordWatch {
    virtual ~RecordWatch() = default;
    virtual void record(std::string_view text, const std::string_view* call) = 0;
  };
  void setRecordWatch(RecordWatch* watch) { m_watch = watch; }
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
  // The same for records on lines of their own (a line-per-field log): as many as lie whole in
  // the reader's buffer from its next line on are analysed where they stand, each as if its lines
  // were joined by blanks (names and calls holding a line break, and records with a NOTES field,
  // are left to the general way). How many lines they took; 0 leaves the next one to the general
  // way.
  std::size_t addRecordLines(base::LineReader& reader);
  // Reads the record that begins at `from` in `text` as addRecordLine reads a line, taking
  // nothing unless it is one. `marks` gives the tags of `text`; it is left on the first '<' after
  // the record. `inBuffer`: `text` holds lines from a reader's buffer, and the record ends with
  // the line of its end tag, which must lie whole in `text` with its line ending; else the
  // record is all of `text`. Where the next record begins, or npos for the general way.
  std::size_t readRecordAt(std::string_view text, std::size_t from, base::TagMarks& marks,
                           bool inBuffer);
  // Acts on what the scanner found on a line (or at the end of a NOTES value's lines).
  void act(const RecordScanner::Step& step, std::size_t lineStart);
  // Every "<" starts a candidate name running to the next ":" anywhere after it, so a "<" inside
  // a value gives an extra, meaningless name; "<EOR>" gives none when no ":" follows. Names are
  // taken upper-cased, whatever the case of `text`.
  void analyseRecord(std::string_view text);
  // The place in fieldNames of the name at `start` (any case), which fieldNames gains when it is
  // new. `end` is where the text ends: bytes before it may be read past the name (nullptr: none).
  std::size_t nameIndex(const char* start, std::size_t length, const char* end);
  // The place of the upper-case name in fieldNames, which gains it when it is new.
  std::size_t internName(std::string_view upper);
  // Counts the call of a record one record late (or at finish), so that its entry in the table
  // is fetched while the next record is read: the table of a log outgrows the caches.
  void countCall(std::string_view call, std::uint64_t hash);

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };

  SourceInventory& m_inventory;
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> m_seen;
  NameCache m_names;
  std::size_t m_callIndex = kNoName;
  std::size_t m_notesIndex = kNoName;
  RecordScanner m_scanner;
  RecordCuts m_cuts;
  std::size_t m_notesLineStart = 0;  // where the line that began a NOTES value stands
  RecordWatch* m_watch = nullptr;
  // The last record ran over several lines: the next one is looked for as a whole first.
  bool m_recordsSpanLines = false;
  struct HeldCall {
    std::array<char, 24> bytes;  // a longer call is counted at once
    std::size_t size = 0;        // 0: none held (an empty call is never counted)
    std::uint64_t hash = 0;
  };
  HeldCall m_heldCall;
  std::string m_record;
  std::size_t m_start = 0;
  std::array<char, kMaxNameLength> m_name;  // the name being looked up, upper-cased
};

}  // namespace logsieve::adif
