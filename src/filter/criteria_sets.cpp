// SPDX-License-Identifier: GPL-3.0-or-later
// The criteria that compare a record with a set of values gathered outside the record.
#include "adif/field_readers.h"
#include "base/line_reader.h"
#include "base/text.h"
#include "filter/criteria.h"

namespace logsieve::filter {

bool passesUniqueValue(const adif::Record& record, const FilterSettings& settings,
                       lists::NameSet& uniqueValues) {
  const auto value = adif::fieldValue(record, settings.uniqueField);
  // An empty value is never found, so it is never "already there".
  return value && uniqueValues.insert(*value);
}

bool passesUniqueValue(const adif::Record& record, const FilterSettings& settings,
                       const lists::NameSet& before, lists::NameSet& since) {
  const auto value = adif::fieldValue(record, settings.uniqueField);
  return value && passesUniqueValue(*value, before, since);
}

bool passesUniqueValue(std::string_view value, const lists::NameSet& before,
                       lists::NameSet& since) {
  return !before.contains(value) && since.insert(value);
}

ExternalValuesLoad loadExternalValues(const std::string& path, lists::NameSet& values,
                                      const std::function<bool()>& keepGoing) {
  values.clear();
  base::LineReader reader;
  reader.endAtCharacter26(true);
  if (auto error = reader.open(path)) return {"Cannot read " + path + ": " + *error};
  std::string upper;
  std::string_view line;
  while (reader.next(line)) {
    if ((reader.lineNumber() & 0xfff) == 0 && keepGoing && !keepGoing()) {
      values.clear();
      return {std::nullopt, true};
    }
    if (line.empty()) continue;
    // Untrimmed on purpose: a line with a trailing blank never matches a (trimmed) field value.
    base::toUpperInto(line, upper);
    values.insert(upper);
  }
  if (!reader.error().empty()) {
    values.clear();
    return {"Cannot read " + path + ": " + reader.error()};
  }
  return {};
}

}  // namespace logsieve::filter
