// SPDX-License-Identifier: GPL-3.0-or-later
// The band, mode and country lists read from the three list files, and the one lookup rule
// used for every list of names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace logsieve::lists {

struct ReferenceLists {
  std::vector<std::string> bands;              // file order
  std::vector<std::string> modes;              // sorted ignoring letter case, duplicates kept
  std::vector<std::string> countriesByNumber;  // file order
  std::vector<std::string> countriesByName;    // first two lines, then by countryNameKey
};

inline constexpr const char* kBandFileName = "ADIFBANDS.txt";
inline constexpr const char* kModeFileName = "ADIFMODES.txt";
inline constexpr const char* kCountryFileName = "adifDXCC.txt";

inline constexpr const char* kMissingCountryFileText =
    "ADIFDXCC.txt file not found!\nApplication will be terminated.";
inline constexpr const char* kMissingBandFileText =
    "ADIFBands.txt file not found!\nApplication will be terminated.";
inline constexpr const char* kMissingModeFileText =
    "ADIFModes.txt file not found!\nApplication will be terminated.";

// Result of loading one list file: the entries, or the text to show when it failed.
struct ListLoad {
  std::vector<std::string> entries;
  std::optional<std::string> error;
};

// One entry per line, trimmed; blank lines give empty entries, an empty file one empty entry.
ListLoad loadBandList(const std::string& path);
// As the band list, then sorted ignoring letter case (equal keys keep file order).
ListLoad loadModeList(const std::string& path);

struct CountryLoad {
  std::vector<std::string> byNumber;
  std::vector<std::string> byName;
  std::optional<std::string> error;
};
CountryLoad loadCountryList(const std::string& path);

// Position of the first entry equal to `name` with ASCII letters compared without regard to
// case; -1 when absent. An empty name is never found.
int indexOfName(const std::vector<std::string>& list, std::string_view name);

// The DXCC number of a country entry: the text before its first blank ("" without a blank).
std::string_view countryNumber(std::string_view entry);
// Characters 7 to 36 of a country entry, the key of the alphabetical order.
std::string_view countryNameKey(std::string_view entry);

// strcasecmp-style order: bytes compared after folding A-Z to a-z.
bool lessIgnoringCase(std::string_view a, std::string_view b);

}  // namespace logsieve::lists
