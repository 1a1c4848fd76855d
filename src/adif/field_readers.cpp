// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/field_readers.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "adif/declared_lengths.h"
#include "base/numbers.h"
#include "base/scan.h"
#include "base/text.h"

namespace logsieve::adif {
namespace {

constexpr auto npos = std::string_view::npos;

// The tag text after "<" NAME ":" (or after the first '<' when the tag is absent), up to and
// including the first '>': what the usual reading deletes before the value.
std::string_view afterFirstGreater(std::string_view text) {
  // Usually a few bytes away ("8>" after "<QSO_DATE:"): no call to memchr.
  const char* const end = text.data() + text.size();
  const char* const gt = base::findNear(text.data(), end, '>');
  return gt == end ? text : text.substr(static_cast<std::size_t>(gt - text.data()) + 1);
}

// The first n characters after the first '>' of `text`, untrimmed.
std::string_view prefixAfterTag(std::string_view text, std::size_t n) {
  const std::string_view rest = afterFirstGreater(text);
  return rest.substr(0, std::min(n, rest.size()));
}

struct CountedTag {
  std::string_view lengthText;  // as it stands in the tag
  std::size_t valueStart = 0;   // position just after the closing '>'
  bool valid = false;           // length text all digits and a '>' closes the tag
};

// Reads "<len[:type]>" starting just after "<NAME:" at `pos`: the length text ends at the first
// ':' or '>', a data type runs to the '>'.
CountedTag readCountedTag(std::string_view text, std::size_t pos) {
  CountedTag tag;
  const auto end = text.find_first_of(":>", pos);
  if (end == npos) return tag;
  tag.lengthText = text.substr(pos, end - pos);
  const auto gt = text[end] == '>' ? end : text.find('>', end);
  if (gt == npos) return tag;
  tag.valueStart = gt + 1;
  tag.valid = base::allDigits(tag.lengthText);
  return tag;
}

}  // namespace

std::size_t findFieldTag(std::string_view upperRecord, std::string_view name) {
  const std::size_t need = name.size() + 2;
  const char* const base = upperRecord.data();
  const std::size_t size = upperRecord.size();
  std::size_t pos = 0;
  while (pos + need <= size) {
    const void* hit = std::memchr(base + pos, '<', size - pos);
    if (hit == nullptr) return npos;
    pos = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
    if (pos + need > size) return npos;
    if (base[pos + need - 1] == ':' && std::memcmp(base + pos + 1, name.data(), name.size()) == 0) {
      return pos;
    }
    ++pos;
  }
  return npos;
}

bool hasField(const Record& record, std::string_view name) {
  return record.findTag(name) != npos;
}

std::optional<std::string_view> fieldValue(const Record& record, std::string_view name) {
  const std::string_view upper = record.upper;
  const auto tag = record.findTag(name);
  if (tag == npos) return std::nullopt;
  std::string_view rest = afterFirstGreater(upper.substr(tag + 1));
  const char* const lt = base::findNear(rest.data(), rest.data() + rest.size(), '<');
  return base::trim(rest.substr(0, static_cast<std::size_t>(lt - rest.data())));
}

std::string_view fieldPrefix(const Record& record, std::string_view name, std::size_t n) {
  const std::string_view upper = record.upper;
  const auto tag = record.findTag(name);
  return prefixAfterTag(tag == npos ? upper : upper.substr(tag + 1), n);
}

std::optional<std::string_view> presentFieldPrefix(const Record& record, std::string_view name,
                                                   std::size_t n) {
  const auto tag = record.findTag(name);
  if (tag == npos) return std::nullopt;
  return prefixAfterTag(std::string_view(record.upper).substr(tag + 1), n);
}

std::string_view countedFieldValue(std::string_view upperRecord, std::string_view name) {
  const auto tag = findFieldTag(upperRecord, name);
  if (tag == npos) return {};
  return countedValueAt(upperRecord, tag + name.size() + 2);
}

std::string_view countedValueAt(std::string_view text, std::size_t afterColon) {
  // Most lengths are digits closed by '>' at once: read as readCountedTag reads them.
  const char* const end = text.data() + text.size();
  const char* digitsEnd = text.data() + std::min(afterColon, text.size());
  const std::size_t length =
      base::parseNonNegative(digitsEnd, end, std::numeric_limits<std::size_t>::max());
  if (digitsEnd != text.data() + afterColon && digitsEnd != end && *digitsEnd == '>') {
    const std::string_view rest(digitsEnd + 1, static_cast<std::size_t>(end - digitsEnd - 1));
    return rest.substr(0, std::min(length, rest.size()));
  }
  const CountedTag counted = readCountedTag(text, afterColon);
  if (!counted.valid) return {};
  const std::string_view rest = text.substr(counted.valueStart);
  return rest.substr(0, std::min(base::declaredLength(counted.lengthText), rest.size()));
}

namespace {

std::string extractFields(const Record& record, const std::vector<std::string>& names) {
  const std::string_view text = base::trim(record.text);
  const std::size_t offset =
      text.empty() ? 0 : static_cast<std::size_t>(text.data() - record.text.data());
  const std::string_view upper = std::string_view(record.upper).substr(offset, text.size());
  std::string result;
  for (const std::string& name : names) {
    const auto tag = findFieldTag(upper, name);
    if (tag == npos) continue;
    const CountedTag counted = readCountedTag(text, tag + name.size() + 2);
    if (!counted.valid) continue;
    const std::string_view rest = text.substr(counted.valueStart);
    const std::string_view value =
        rest.substr(0, std::min(base::declaredLength(counted.lengthText), rest.size()));
    result += '<';
    result += name;
    result += ':';
    result += counted.lengthText;
    result += '>';
    result += value;
    result += ' ';
  }
  result += "<EOR>";
  return result;
}

}  // namespace

std::string extractRecordFields(const Record& record, const std::vector<std::string>& names) {
  // A length running into the next tag or past the end tag would carry a piece of them into the
  // value: values are taken by the lengths as they are written.
  if (std::string fitted; fitDeclaredLengths(record.text, fitted))
    return extractFields(Record(std::move(fitted)), names);
  return extractFields(record, names);
}

std::vector<TableCell> parseTableRow(std::string_view record) {
  std::vector<TableCell> cells;
  std::size_t pos = 0;
  while (true) {
    const auto lt = record.find('<', pos);
    if (lt == npos) break;
    const auto colon = record.find(':', lt);
    if (colon == npos) break;
    const CountedTag counted = readCountedTag(record, colon + 1);
    if (!counted.valid) break;
    const std::string_view rest = record.substr(counted.valueStart);
    const std::size_t length = std::min(base::declaredLength(counted.lengthText), rest.size());
    cells.push_back({base::toUpper(record.substr(lt + 1, colon - lt - 1)),
                     std::string(rest.substr(0, length))});
    pos = counted.valueStart + length;
  }
  return cells;
}

}  // namespace logsieve::adif
