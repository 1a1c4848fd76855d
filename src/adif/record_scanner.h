// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

#include "adif/record_rule.h"
#include "base/scan.h"

namespace logsieve::adif {

// Finds where records and the header end, line by line, as record_rule.h says; it keeps no text.
// Every reader of a log gathers its records through one, so the run and the analysis always see
// the same records, each keeping the lines in its own form (trimmed or as they stand):
//
//   RecordScanner::Step step = scanner.line(line);   // after appending " " and the line
//   if (step.kind == Kind::Notes) {                  // append "@@", then per raw line:
//     do step = more ? scanner.continuation(raw) : scanner.end();   // after raw and "@@"
//     while (step.kind == Kind::Notes);
//   }
//   then act on step.kind: Inside, HeaderEnds or Ends (see RecordCuts for a line's records).
class RecordScanner {
 public:
  enum class Kind : unsigned char {
    Inside,      // the record goes on
    Notes,       // a NOTES value goes on in the next raw line
    HeaderEnds,  // the header ends with this line: what was gathered is no record
    Ends,        // the record is complete
  };
  struct Step {
    Kind kind = Kind::Inside;
    // Read while in the header: the last line read belongs to the header.
    bool header = false;
    // Ends: the first "<EOR>" in the line (as given to line()), where a record may end and the
    // next one begin (see RecordCuts); npos when the record ends with NOTES continuation lines,
    // which no other record shares.
    std::size_t eor = npos;
  };

  // A reader of a whole file starts in the header; one that takes over after the header (the
  // second part of a large file) does not.
  void reset(bool inHeader) {
    m_inHeader = inHeader;
    m_owed = 0;
  }
  void setScanWidth(base::ScanWidth width) { m_width = width; }

  bool inHeader() const { return m_inHeader; }
  // Between line() and the step that is no longer Kind::Notes.
  bool inNotes() const { return m_owed != 0; }

  // A line read as a line, trimmed or not: tags and the NOTES length are found the same either
  // way.
  Step line(std::string_view line);
  // A raw line that goes on with a NOTES value.
  Step continuation(std::string_view raw);
  // The end of the text: a NOTES value still going on ends here (Kind::Inside when none does).
  Step end();

 private:
  Step lineEnds(std::size_t eor, bool eoh);
  Step notesEnd();

  base::ScanWidth m_width = base::widestScan();
  bool m_inHeader = true;
  // A NOTES value going on: the bytes it is still owed and those taken (each line break
  // counting as the two bytes of kLineBreakMark); the do-while reads one line at least.
  std::size_t m_owed = 0;
  std::size_t m_taken = 0;
  bool m_continued = false;  // a continuation line has been read
  bool m_notesEor = false;   // "<EOR>" stands in the value's lines read so far
  // The first "<EOR>" of the line that began the value, for the end of the text before any
  // continuation line; "<EOH>" on that line, then on the last continuation line (in the header).
  std::size_t m_lineEor = npos;
  bool m_lineEoh = false;
};

// Several records on one line: a record ends right after the first "<EOR>" of its line when
// what follows on the line holds another field tag, and the next record's text begins there,
// without leading blanks. Kept per line, so that a line of many end tags before a field costs
// one search for it.
class RecordCuts {
 public:
  struct Cut {
    std::size_t end = npos;   // where the record ends in the text; npos: it takes the rest
    std::size_t next = npos;  // where the next record's text begins
  };
  // `text` holds the record, its end tag at `eor`, and after the tag the rest of its line only
  // (with the "@@" of a NOTES value cut short by the end of the text).
  Cut after(std::string_view text, std::size_t eor);
  // A new line, or a text that moved.
  void reset() { m_from = npos; }

 private:
  std::size_t m_from = npos;      // where the last search for a field tag began
  std::size_t m_fieldTag = npos;  // what it found
};

}  // namespace logsieve::adif
