// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/reference_lists.h"

#include <algorithm>

#include "base/files.h"
#include "base/line_reader.h"
#include "base/text.h"

namespace logsieve::lists {
namespace {

// Reads the band, mode and country files into lists of trimmed lines and holds the comparison
// rules for them. Bands and modes share readEntries, with modes sorted afterwards, while
// loadCountryList fills two orders in a single pass, placing entries by name through insertByName
// and countryNameKey. Each loader reports failure through error and then leaves its entries empty.
std::string readError(const std::string& path, const std::string& reason) {
  return "Cannot read " + path + ": " + reason;
}

// Reads trimmed lines; the end test comes after each line, so the first line is always read.
ListLoad readEntries(const std::string& path, const char* missingText) {
  ListLoad load;
  // Anything but a regular file, a directory included, gets the missing-file text; failures from
  // here on carry the reader's own reason.
  if (!base::isRegularFile(path)) {
    load.error = missingText;
    return load;
  }
  base::LineReader reader;
  reader.endAtCharacter26(true);
  if (auto error = reader.open(path)) {
    load.error = readError(path, *error);
    return load;
  }
  do {
    std::string_view line;
    reader.next(line);
    load.entries.emplace_back(base::trim(line));
  } while (!reader.atEnd());
  if (!reader.error().empty()) {
    load.entries.clear();
    load.error = readError(path, reader.error());
  }
  return load;
}

// Inserts in front of the first entry from position 2 on whose key is strictly greater, so equal
// keys keep file order and the first two lines stay first.
void insertByName(std::vector<std::string>& byName, std::string entry) {
  const std::string_view key = countryNameKey(entry);
  auto position = byName.end();
  // The min keeps the start within a list of fewer than two entries. With keys B and D from
  // position 2 on, another B goes in just before D.
  for (auto it = byName.begin() + std::min<std::ptrdiff_t>(2, byName.size()); it != byName.end();
       ++it) {
    if (countryNameKey(*it) > key) {  // string_view compares bytes as unsigned
      position = it;
      break;
    }
  }
  // key views the text of entry, so it must not be used once entry is moved from.
  byName.insert(position, std::move(entry));
}

}  // namespace

ListLoad loadBandList(const std::string& path) {
  return readEntries(path, kMissingBandFileText);
}

ListLoad loadModeList(const std::string& path) {
  ListLoad load = readEntries(path, kMissingModeFileText);
  std::stable_sort(
      load.entries.begin(), load.entries.end(),
      [](const std::string& a, const std::string& b) { return lessIgnoringCase(a, b); });
  return load;
}

CountryLoad loadCountryList(const std::string& path) {
  CountryLoad load;
  if (!base::isRegularFile(path)) {
    load.error = kMissingCountryFileText;
    return load;
  }
  base::LineReader reader;
  reader.endAtCharacter26(true);
  if (auto error = reader.open(path)) {
    load.error = readError(path, *error);
    return load;
  }
  std::string_view line;
  for (int i = 0; i < 3; ++i) {  // reading past the end yields an empty line
    if (!reader.next(line)) line = {};
    load.byNumber.emplace_back(base::trim(line));
    load.byName.emplace_back(base::trim(line));
  }
  // Runs at least once, so an empty file gives four empty entries in each list: three from the
  // loop above and one here.
  do {
    if (!reader.next(line)) line = {};
    std::string entry(base::trim(line));
    load.byNumber.push_back(entry);
    insertByName(load.byName, std::move(entry));
  } while (!reader.atEnd());
  if (!reader.error().empty()) {
    // The reset also clears error, so the message has to be set after it.
    load = {};
    load.error = readError(path, reader.error());
  }
  return load;
}

int indexOfName(const std::vector<std::string>& list, std::string_view name) {
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (base::equalsNoCase(list[i], name)) return static_cast<int>(i);
  }
  return -1;
}

std::string_view countryNumber(std::string_view entry) {
  const auto blank = entry.find(' ');
  return blank == std::string_view::npos ? std::string_view{} : entry.substr(0, blank);
}

std::string_view countryNameKey(std::string_view entry) {
  // Entries of six bytes or fewer have an empty key and so sort ahead of those with a name.
  if (entry.size() <= 6) return {};
  return entry.substr(6, 30);
}

bool lessIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Folding to lower case puts '_' (0x5F) before the letters; unsigned bytes put those from 0x80
    // up after all ASCII.
    const auto ca = static_cast<unsigned char>(base::lowerAscii(a[i]));
    const auto cb = static_cast<unsigned char>(base::lowerAscii(b[i]));
    if (ca != cb) return ca < cb;
  }
  // With a common prefix the shorter name comes first: "AM" before "AMX".
  return a.size() < b.size();
}

}  // namespace logsieve::lists
