// SPDX-License-Identifier: GPL-3.0-or-later
// What a record is, for everything that reads a log or an output: the reader, the analysis, the
// table exports and the split point of a large file.
//
// A record is every line read since the last record ended, up to the line holding "<EOR>" (in
// any case); the lines up to the one holding "<EOH>" are the header. The tags are not parsed to
// find a record, with two exceptions:
// - A NOTES value whose declared length runs past its line goes on in the raw lines after it,
//   joined by "@@" (which stands for the line break): <NOTES:9>one<CR LF>two ends after "two".
// - Several records on one line: when what follows the first end tag on a line holds another
//   field tag (and no NOTES continuation was read), the record ends at that tag and the rest of
//   the line starts the next one.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/scan.h"
#include "base/text.h"

namespace logsieve::adif {

inline constexpr auto npos = std::string_view::npos;

// What stands for a line break inside a record's text (a multi-line NOTES value).
inline constexpr std::string_view kLineBreakMark = "@@";

// Where "<EOR>" first stands in `text` at or after `from`, in any case; npos when nowhere.
std::size_t findRecordEnd(std::string_view text, std::size_t from = 0);
// Whether the line ends the header: it holds "<EOH>", in any case.
bool endsHeader(std::string_view line);

// Where "<EOR>", "<EOH>" and "<NOTES:" first stand at or after `from`, found in one pass (the
// second only when `wantHeaderEnd`, the third only when `wantNotes`).
struct EndTags {
  std::size_t eor = npos;
  std::size_t eoh = npos;
  std::size_t notes = npos;
};
EndTags findEndTags(std::string_view text, std::size_t from, bool wantHeaderEnd,
                    bool wantNotes = false);

// The letter of the end tag "<EO" letter ">" (any case) at `lt`, upper-cased, or 0. Both cases
// of a letter and no other byte give it when or-ed with 0x20.
inline char endTagLetter(std::string_view text, std::size_t lt) {
  if (text.size() - lt < 5 || (text[lt + 1] | 0x20) != 'e' || (text[lt + 2] | 0x20) != 'o' ||
      text[lt + 4] != '>') {
    return 0;
  }
  return base::upperAscii(text[lt + 3]);
}

// The '<' of the first field tag in `text` ("<", a name, ":" and a digit), or npos: what follows
// an end tag on its line starts another record exactly when it holds one.
std::size_t firstFieldTag(std::string_view text);

// Whether the upper-case `tag` stands in `text` at `pos` (its '<'), letters in any case.
inline bool tagStandsAt(std::string_view text, std::size_t pos, std::string_view tag) {
  if (text.size() - pos < tag.size()) return false;
  for (std::size_t k = 1; k < tag.size(); ++k) {
    if (base::upperAscii(text[pos + k]) != tag[k]) return false;
  }
  return true;
}

// The tags a reader looks for on every line: the first "<NOTES:", the first "<EOR>" and, while
// in the header (`wantHeaderEnd`), whether "<EOH>" stands on it. Only a '<' followed by "EO" or
// "NO" (in any case) can start one; only those are compared.
struct LineTags {
  std::size_t notes = npos;
  std::size_t eor = npos;
  bool eoh = false;
};
inline LineTags findLineTags(std::string_view line, base::ScanWidth width,
                             bool wantHeaderEnd = false) {
  constexpr base::TagStart kEo{'e', 'o'};
  constexpr base::TagStart kNo{'n', 'o'};
  const auto next = [&](std::size_t from) {
    return base::findTagStart(width, line.data(), from, line.size(), kEo, kNo);
  };
  LineTags tags;
  for (std::size_t i = next(0); i < line.size(); i = next(i + 1)) {
    if (tags.eor == npos && tagStandsAt(line, i, "<EOR>")) {
      tags.eor = i;
    } else if (tags.notes == npos && tagStandsAt(line, i, "<NOTES:")) {
      tags.notes = i;
    } else if (wantHeaderEnd && tagStandsAt(line, i, "<EOH>")) {
      tags.eoh = true;
    }
    if (tags.eor != npos && tags.notes != npos && (!wantHeaderEnd || tags.eoh)) break;
  }
  return tags;
}

// How many bytes of the NOTES value whose tag stands at `notesTag` of the trimmed `line` lie
// beyond the line: 0 when it ends there (or has no length). Each line break after the line
// counts as the two bytes of kLineBreakMark.
std::size_t notesBytesAfterLine(std::string_view line, std::size_t notesTag);

// Where a second reader can take over in `window` (bytes of a log from some offset after its
// header on): the start of a line that follows a whole line holding "<EOR>" and no "<" after it.
// After such a line no record is pending, whatever came before. npos where there is none.
std::size_t recordSplitPlace(std::string_view window);

}  // namespace logsieve::adif
