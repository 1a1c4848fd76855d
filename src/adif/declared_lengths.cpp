// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/declared_lengths.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "base/numbers.h"
#include "base/scan.h"
#include "base/text.h"

namespace logsieve::adif {
namespace {

// "<" NAME ":" L ">" or "<" NAME ":" L ":" TYPE ">", read where its '<' stands.
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

struct FieldTag {
  std::size_t digits = 0;      // the first digit of L
  std::size_t digitsEnd = 0;   // just after the last one
  std::size_t valueStart = 0;  // just after the '>'
  std::size_t length = 0;      // L, saturated
};

// The first ':', '<' or '>' in [from, end), or end: where a field name stops.
inline const char* findNameEnd(const char* from, const char* end) {
  for (; from < end; ++from) {
    if (*from == ':' || *from == '<' || *from == '>') return from;
  }
  return end;
}

// The ':' after a non-empty name that begins after the '<' at `lt`, or nullptr.
inline const char* nameColon(std::string_view text, std::size_t lt) {
  const char* const name = text.data() + lt + 1;
  const char* const end = text.data() + text.size();
  const char* const stop = findNameEnd(name, end);
  return stop != name && stop != end && *stop == ':' ? stop : nullptr;
}

bool isEorTag(std::string_view text, std::size_t lt) {
  return text.size() - lt >= 5 && (text[lt + 1] | 0x20) == 'e' && (text[lt + 2] | 0x20) == 'o' &&
         (text[lt + 3] | 0x20) == 'r' && text[lt + 4] == '>';
}

// Whether a field tag ("<", a name, ":", a digit) or "<EOR>" begins at the '<' at `lt`.
bool beginsTag(std::string_view text, std::size_t lt) {
  if (isEorTag(text, lt)) return true;
  const char* const colon = nameColon(text, lt);
  return colon != nullptr && colon + 1 < text.data() + text.size() && base::isDigit(colon[1]);
}

inline bool readFieldTag(std::string_view text, std::size_t lt, FieldTag& tag) {
  const char* const colon = nameColon(text, lt);
  if (colon == nullptr) return false;
  const char* const base = text.data();
  const char* const end = base + text.size();
  const char* p = colon + 1;
  const std::size_t length = base::parseNonNegative(p, end, kNoLimit);
  if (p == colon + 1 || p == end) return false;
  const char* const digitsEnd = p;
  if (*p == ':') {  // a data type, up to the '>'
    while (++p < end && *p != '>' && *p != '<') {
    }
  }
  if (p == end || *p != '>') return false;
  tag = {static_cast<std::size_t>(colon + 1 - base), static_cast<std::size_t>(digitsEnd - base),
         static_cast<std::size_t>(p + 1 - base), length};
  return true;
}

enum class Step { Next, NeedsFitting, Clear };

// Reads the field tag whose name ends at the ':' at `colon`, if one does, checks its window and
// moves `colon` on to the next ':' to look at.
Step stepFrom(const char*& colon, const char* end) {
  if (end - colon < 3) return Step::Clear;  // no room left for a digit and a '>'
  const char* d = colon + 1;
  const std::size_t length = base::parseNonNegative(d, end, kNoLimit);
  if (d == colon + 1) {
    colon = base::findNear(d, end, ':');
    return Step::Next;
  }
  if (d != end && *d == ':') {  // a data type, up to the '>'
    while (++d != end && *d != '>' && *d != '<') {
    }
  }
  if (d == end) return Step::Clear;
  if (*d != '>') {
    colon = base::findNear(d, end, ':');
    return Step::Next;
  }
  const char* const value = d + 1;
  if (length > static_cast<std::size_t>(end - value) || std::memchr(value, '<', length) != nullptr)
    return Step::NeedsFitting;
  colon = base::findNear(value + length, end, ':');
  return Step::Next;
}

// Goes on with stepFrom from the first ':' at or after `from` to the end: whether a window needs
// fitting.
bool stepsNeedFitting(const char* from, const char* end) {
  const char* colon = base::findNear(from, end, ':');
  for (;;) {
    const Step step = stepFrom(colon, end);
    if (step != Step::Next) return step == Step::NeedsFitting;
  }
}

// As stepFrom for the tag whose name ends at the ':' at `colon` when its length has one or two
// digits and a data type of one letter or none, as most have: where its value starts and its
// length. Reads no further than colon + 5.
inline bool readShortTag(const char* colon, std::size_t& length, const char*& value) {
  if (base::isDigit(colon[1]) && colon[2] == '>') {  // one digit, the usual case
    length = static_cast<std::size_t>(colon[1] - '0');
    value = colon + 3;
    return true;
  }
  const char* d = colon + 1;
  length = base::parseNonNegative(d, colon + 3, std::size_t{99});
  if (d == colon + 1) return false;
  if (*d == ':' && d[2] == '>' && d[1] != '<' && d[1] != '>') d += 2;
  value = d + 1;
  return *d == '>';
}

// Where '<' and ':' stand among the sixteen bytes from `from` on, none at or after `end`; the
// sixteen bytes before `end` must be readable.
inline base::Hits16 hitsBefore(const char* from, const char* end) {
  if (end - from >= 16) return base::hits16(from, '<', ':');
  const base::Hits16 last = base::hits16(end - 16, '<', ':');
  const auto shift = static_cast<unsigned>(16 - (end - from));
  return {last.first >> shift, last.second >> shift};
}

// Whether the window of `length` (below 16) bytes from `value` holds a '<', by `hits` of the
// sixteen bytes from `value` on; if not, `colon` is set to the first ':' after the window among
// them, or to nullptr when none stands there.
inline bool windowHoldsLt(base::Hits16 hits, std::size_t length, const char* value,
                          const char*& colon) {
  const unsigned window = (1u << length) - 1;
  if ((hits.first & window) != 0) return true;
  const unsigned colons = hits.second & ~window;
  colon = colons != 0 ? value + static_cast<unsigned>(__builtin_ctz(colons)) : nullptr;
  return false;
}

// One pass that clears nearly every record: false when no window of a field tag holds a '<' or
// runs past the end. It goes from ':' to ':' rather than from tag to tag, so a ":5>" inside a
// value reads as a tag too; that only sends the record to the exact reading.
bool mayNeedFitting(std::string_view record) {
  const char* const end = record.data() + record.size();
  const char* colon = base::findNear(record.data(), end, ':');
  // Most windows, and the name after them, lie in the sixteen bytes from the value on.
  const char* const lastShort = end - std::min<std::size_t>(record.size(), 22);
  while (colon < lastShort) {
    std::size_t length;
    const char* value;
    if (!readShortTag(colon, length, value) || length >= 16) {
      const char* next = colon;  // its own variable: `colon` stays in a register
      const Step step = stepFrom(next, end);
      if (step != Step::Next) return step == Step::NeedsFitting;
      colon = next;
      continue;
    }
    if (windowHoldsLt(base::hits16(value, '<', ':'), length, value, colon)) return true;
    if (colon == nullptr) colon = base::findNear(value + 16, end, ':');
  }
  // The last tags, read as above in the sixteen bytes that end the record (readShortTag reads
  // up to colon + 5).
  while (record.size() >= 16 && end - colon > 5) {
    std::size_t length;
    const char* value;
    if (!readShortTag(colon, length, value) || length >= 16) break;
    if (length > static_cast<std::size_t>(end - value)) return true;
    if (windowHoldsLt(hitsBefore(value, end), length, value, colon)) return true;
    if (colon == nullptr) return end - value > 16 && stepsNeedFitting(value + 16, end);
  }
  return stepsNeedFitting(colon, end);
}

// "@@" as the CR LF it is written as, pairs taken from the left as the writing takes them.
std::string asWritten(std::string_view record) {
  std::string written(record);
  for (std::size_t at = written.find("@@"); at != std::string::npos;
       at = written.find("@@", at + 2)) {
    written[at] = '\r';
    written[at + 1] = '\n';
  }
  return written;
}

// Where a tag begins, and the first '>' after it (npos for none).
struct TagStart {
  std::size_t position;
  std::size_t close;
};

// The length a field tag should declare, or npos when its own may stay.
std::size_t fittedLength(std::string_view record, const FieldTag& tag,
                         const std::vector<TagStart>& tagStarts) {
  const std::size_t value = tag.valueStart;
  const bool runsPast = tag.length > record.size() - value;
  const std::size_t windowEnd = runsPast ? record.size() : value + tag.length;
  const auto first = std::ranges::lower_bound(tagStarts, value, {}, &TagStart::position);
  if (first == tagStarts.end() || first->position >= windowEnd) return std::string_view::npos;
  const auto last =
      std::ranges::lower_bound(first, tagStarts.end(), windowEnd, {}, &TagStart::position) - 1;
  const bool endsInsideTag = last->close >= windowEnd;  // npos included
  if (!runsPast && !endsInsideTag) return std::string_view::npos;
  std::size_t length = first->position - value;
  while (length > 0 && static_cast<unsigned char>(record[value + length - 1]) <= 32) --length;
  return length;
}

}  // namespace

bool fitDeclaredLengths(std::string_view record, std::string& fitted) {
  return mayNeedFitting(record) && fitDeclaredLengthsFully(record, fitted);
}

bool fitDeclaredLengthsFully(std::string_view record, std::string& fitted) {
  const std::string written = asWritten(record);
  std::vector<TagStart> tagStarts;
  std::vector<FieldTag> fieldTags;
  std::size_t close = written.find('>');  // the first '>' from the last tag start on
  for (base::ByteScanner lt(written, '<'); lt.next();) {
    const std::size_t at = lt.position();
    FieldTag tag;
    const bool isField = readFieldTag(written, at, tag);
    if (!isField && !beginsTag(written, at)) continue;
    if (isField) fieldTags.push_back(tag);
    if (close != std::string::npos && close < at) close = written.find('>', at);
    tagStarts.push_back({at, close});
  }
  fitted.clear();
  std::size_t copied = 0;
  for (const FieldTag& tag : fieldTags) {
    const std::size_t length = fittedLength(written, tag, tagStarts);
    if (length == std::string_view::npos) continue;
    fitted.append(written, copied, tag.digits - copied);
    fitted += std::to_string(length);
    copied = tag.digitsEnd;
  }
  if (copied == 0) return false;
  fitted.append(written, copied);
  return true;
}

}  // namespace logsieve::adif
