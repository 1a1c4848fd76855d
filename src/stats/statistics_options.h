// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "lists/reference_lists.h"

namespace logsieve::stats {

struct StatisticsOptions {
  std::string userBand;  // a band list name, empty for none
  std::string userMode;  // a mode list name, empty for none
  bool allDigitalAsOne = false;
  std::vector<bool> digitalModes;  // one flag per entry of the (sorted) mode list
  // Whether the award tables are counted: they cost a few field reads per record, which a run
  // whose statistics nobody looks at need not pay.
  bool countAwards = false;
  // How the award pages show the tables: the confirmation sources that count, and only the rows
  // still needed. Nothing counted depends on them.
  bool awardPaper = true;
  bool awardLotw = true;
  bool awardEqsl = true;
  bool awardNeededOnly = false;

  bool isDigital(const lists::ReferenceLists& lists, std::string_view mode) const;
  bool operator==(const StatisticsOptions&) const = default;
};

// Whether tables counted with `a` and with `b` hold the same counts: the options may differ in
// how the award pages show them.
bool countAlike(const StatisticsOptions& a, const StatisticsOptions& b);

// The modes counted as digital at a start without a settings file.
inline constexpr const char* kBuiltInDigitalModes[] = {
    "RTTY",   "TOR",  "PKT",   "SSTV",   "PAC",  "CLO",  "PAC2", "GTOR", "FSK31", "PSK31", "PSK63",
    "PSK125", "MT63", "MFSK8", "MFSK16", "HFSK", "MTTY", "THRB", "ASCI", "HELL",  "Q15"};

// The band list without the twelve bands that have rows of their own, sorted ignoring case.
std::vector<std::string> userBandChoices(const lists::ReferenceLists& lists);
// The mode list without the eleven modes that have rows of their own, sorted ignoring case.
std::vector<std::string> userModeChoices(const lists::ReferenceLists& lists);

// Selects the built-in digital modes the mode list holds (and nothing else).
std::vector<bool> builtInDigitalSelection(const lists::ReferenceLists& lists);

// The options at a start without a settings file: user band "23CM" and user mode "PKT" when the
// lists hold them, all digital as one off, the built-in digital set, the award tables counted (the
// desktop always shows them; logsieve-cli counts them only when it prints statistics).
StatisticsOptions startStatisticsOptions(const lists::ReferenceLists& lists);

}  // namespace logsieve::stats
