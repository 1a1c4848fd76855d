// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/mode_groups.h"

#include <algorithm>
#include <iterator>

#include "base/text.h"

namespace logsieve::filter {
namespace {

// Sorts a mode name into a group by looking it up, letter case aside, in fixed lists; digital is
// whatever no list claims, so a name nobody listed, even a misspelt one, counts as digital.
constexpr std::string_view kCw[] = {"CW", "PCW"};
constexpr std::string_view kPhone[] = {"AM",   "FM",  "SSB",   "USB",    "LSB", "DIGITALVOICE",
                                       "C4FM", "DMR", "DSTAR", "FREEDV", "M17"};
constexpr std::string_view kPictures[] = {"ATV", "SSTV", "FAX"};

template <std::size_t N>
bool among(const std::string_view (&modes)[N], std::string_view mode) {
  return std::any_of(std::begin(modes), std::end(modes),
                     [&](std::string_view entry) { return base::equalsNoCase(entry, mode); });
}

}  // namespace

bool inModeGroup(ModeGroup group, std::string_view mode) {
  switch (group) {
    case ModeGroup::Cw:
      return among(kCw, mode);
    case ModeGroup::Phone:
      return among(kPhone, mode);
    case ModeGroup::Digital:
      break;
  }
  // An empty mode is in no list, so without the first test it would pass for digital.
  return !mode.empty() && !among(kCw, mode) && !among(kPhone, mode) && !among(kPictures, mode);
}

}  // namespace logsieve::filter
