// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/record_rule.h"

#include <algorithm>
#include <limits>

#include "base/numbers.h"
#include "base/scan.h"
#include "base/text.h"

namespace logsieve::adif {

// Finds the tags that divide a log into header and records, and measures how far a NOTES value
// runs past its line. The functions keep no state between calls. Positions are offsets into the
// text passed in, even when the search starts at a later byte, and npos means nothing was found.
std::size_t findRecordEnd(std::string_view text, std::size_t from) {
  return base::findNoCase(text, "<EOR>", from);
}

bool endsHeader(std::string_view line) {
  return base::containsNoCase(line, "<EOH>");
}

EndTags findEndTags(std::string_view text, std::size_t from, bool wantHeaderEnd, bool wantNotes) {
  EndTags found;
  const std::string_view rest = text.substr(from);
  for (base::ByteScanner lt(rest, '<'); lt.next();) {
    const std::size_t at = lt.position();
    const char letter = endTagLetter(rest, at);
    if (letter == 'R' && found.eor == npos) found.eor = from + at;
    if (letter == 'H' && found.eoh == npos) found.eoh = from + at;
    // The size test comes first so that reading the byte after '<' stays in range.
    if (wantNotes && letter == 0 && found.notes == npos && rest.size() - at >= 7 &&
        (rest[at + 1] | 0x20) == 'n' && tagStandsAt(rest, at, "<NOTES:")) {
      found.notes = from + at;
    }
    if (found.eor != npos && (!wantHeaderEnd || found.eoh != npos) &&
        (!wantNotes || found.notes != npos)) {
      break;
    }
  }
  return found;
}

std::size_t firstFieldTag(std::string_view text) {
  for (std::size_t lt = text.find('<'); lt != npos; lt = text.find('<', lt + 1)) {
    std::size_t i = lt + 1;
    while (i < text.size() && text[i] != ':' && text[i] != '<' && text[i] != '>') ++i;
    // An empty name does not count. In "<a<CALL:4>" the scan from 0 stops at the second '<', and
    // the outer search then finds the tag at 2.
    if (i > lt + 1 && i + 1 < text.size() && text[i] == ':' && base::isDigit(text[i + 1]))
      return lt;
  }
  return npos;
}

std::size_t notesBytesAfterLine(std::string_view line, std::size_t notesTag) {
  const char* const digits = line.data() + std::min(notesTag + 7, line.size());
  const char* digitsStop = digits;
  const std::size_t length = base::parseNonNegative(digitsStop, line.data() + line.size(),
                                                    std::numeric_limits<std::size_t>::max());
  if (digitsStop == digits) return 0;  // no length: complete on its line
  const auto digitsEnd = static_cast<std::size_t>(digitsStop - line.data());
  std::size_t valueStart = digitsEnd + 1;
  if (digitsEnd < line.size() && line[digitsEnd] == ':') {  // a data type runs to the '>'
    const auto gt = line.find('>', digitsEnd);
    valueStart = gt == npos ? line.size() : gt + 1;
  }
  // A line that ends right after the digits would put valueStart one past its end.
  valueStart = std::min(valueStart, line.size());
  // For "<NOTES:9>one" valueStart is 9 and the line has 12 bytes, so 3 of the 9 are here and 6
  // remain. The inner min keeps the unsigned subtraction from wrapping when the line holds more
  // than the declared length.
  return length - std::min(line.size() - valueStart, length);
}

std::size_t recordSplitPlace(std::string_view window) {
  // Every CR and every LF ends a line; the first whole line starts after the first of them.
  const auto lineEndAfter = [&](std::size_t from) { return window.find_first_of("\r\n", from); };
  const auto nextLine = [&](std::size_t end) {
    return end +
           (window[end] == '\r' && end + 1 < window.size() && window[end + 1] == '\n' ? 2 : 1);
  };
  std::size_t end = lineEndAfter(0);
  while (end != npos) {
    const std::size_t start = nextLine(end);
    end = lineEndAfter(start);
    // A line end on the window's last byte is not enough, since no following line would start
    // inside the window.
    if (end == npos || end + 1 >= window.size()) return npos;
    const std::string_view line = window.substr(start, end - start);
    const std::size_t eor = findRecordEnd(line);
    // The line end just found then serves as the start for the next line.
    if (eor == npos || line.find('<', eor + 1) != npos) continue;
    // In "x\nA<eor>\nB" the whole line starts at 2 and ends at 8, so the result is 9.
    return nextLine(end);
  }
  return npos;
}

}  // namespace logsieve::adif
