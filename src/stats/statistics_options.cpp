// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/statistics_options.h"

#include <algorithm>
#include <string_view>

namespace logsieve::stats {
namespace {

// Derives the starting options and the user band and mode choices from the reference lists, and
// answers questions about a set of options. The choices are the list entries that have no fixed
// row; the start options take their user band and mode from these choices, so neither can repeat a
// fixed row. Digital flags are held by position in the mode list, which ties a selection to the
// list it was built from.
template <std::size_t N>
std::vector<std::string> choicesWithout(const std::vector<std::string>& list,
                                        const std::string_view (&fixed)[N]) {
  std::vector<std::string> choices;
  for (const std::string& entry : list) {
    if (std::find(std::begin(fixed), std::end(fixed), entry) == std::end(fixed))
      choices.push_back(entry);
  }
  // A stable sort keeps entries that differ only in letter case in their list order.
  std::stable_sort(choices.begin(), choices.end(), [](const std::string& a, const std::string& b) {
    return lists::lessIgnoringCase(a, b);
  });
  return choices;
}

// Gives back the spelling of the choice, not of `name`, because the counting compares the user
// band and mode exactly. A name that is not among the choices gives an empty string, which stands
// for none.
std::string chosenIgnoringCase(const std::vector<std::string>& choices, std::string_view name) {
  const int index = lists::indexOfName(choices, name);
  return index < 0 ? std::string() : choices[static_cast<std::size_t>(index)];
}

}  // namespace

bool StatisticsOptions::isDigital(const lists::ReferenceLists& lists, std::string_view mode) const {
  const int index = lists::indexOfName(lists.modes, mode);
  // The flags may be fewer than the modes: a mode past their end is not digital.
  return index >= 0 && static_cast<std::size_t>(index) < digitalModes.size() &&
         digitalModes[static_cast<std::size_t>(index)];
}

std::vector<std::string> userBandChoices(const lists::ReferenceLists& lists) {
  static constexpr std::string_view kFixed[] = {"160M", "80M", "40M", "30M", "20M", "17M",
                                                "15M",  "12M", "10M", "6M",  "2M",  "70CM"};
  return choicesWithout(lists.bands, kFixed);
}

std::vector<std::string> userModeChoices(const lists::ReferenceLists& lists) {
  static constexpr std::string_view kFixed[] = {"SSB",   "CW",  "FM",   "RTTY",   "SSTV", "PSK31",
                                                "PSK63", "TOR", "HELL", "MFSK16", "MT63"};
  return choicesWithout(lists.modes, kFixed);
}

std::vector<bool> builtInDigitalSelection(const lists::ReferenceLists& lists) {
  std::vector<bool> selection(lists.modes.size(), false);
  for (const char* name : kBuiltInDigitalModes) {
    const int index = lists::indexOfName(lists.modes, name);
    if (index >= 0) selection[static_cast<std::size_t>(index)] = true;
  }
  return selection;
}

StatisticsOptions startStatisticsOptions(const lists::ReferenceLists& lists) {
  StatisticsOptions options;
  options.userBand = chosenIgnoringCase(userBandChoices(lists), "23CM");
  options.userMode = chosenIgnoringCase(userModeChoices(lists), "PKT");
  options.digitalModes = builtInDigitalSelection(lists);
  options.countAwards = true;
  return options;
}

// Copies the four display fields of `a` over those of `b` and compares the rest with the defaulted
// operator. A field added to the options later therefore counts as changing the counts until it is
// copied here too. A different countAwards makes the two unlike.
bool countAlike(const StatisticsOptions& a, const StatisticsOptions& b) {
  StatisticsOptions shownLikeA = b;
  shownLikeA.awardPaper = a.awardPaper;
  shownLikeA.awardLotw = a.awardLotw;
  shownLikeA.awardEqsl = a.awardEqsl;
  shownLikeA.awardNeededOnly = a.awardNeededOnly;
  return shownLikeA == a;
}

}  // namespace logsieve::stats
