// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/analysis_need.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace logsieve::settings {
namespace {

using filter::Criterion;

// Checks which filter criteria call for an analysis, using small profiles written as INI text. The
// first test switches each criterion on alone and compares two functions with one fixed list; the
// second covers criteria that are off, a null profile and several criteria at once.
IniFile profileOf(const std::string& text) {
  IniFile ini;
  ini.parse(text);
  return ini;
}

// Each criterion's use box on alone: only those that take something from the analysis need it.
// (Why each does, and that a run without it would differ, cli_analysis_test shows.)
TEST(AnalysisNeed, OnlyTheCriteriaThatTakeFromTheAnalysisNeedIt) {
  const std::vector<Criterion> needing = {Criterion::Fields, Criterion::ExternalData,
                                          Criterion::QsoCount, Criterion::UserField,
                                          Criterion::UniqueValue};
  // The criteria come from the filter's own list, so one added there is tested too, and is
  // expected to need nothing until it is named above.
  for (const Criterion criterion : filter::switchOffOrder()) {
    const filter::SettingRow& use = filter::useRow(criterion);
    SCOPED_TRACE(std::string(use.section) + "/" + std::string(use.key));
    const IniFile on =
        profileOf("[" + std::string(use.section) + "]\n" + std::string(use.key) + "=1\n");
    const bool needs = std::find(needing.begin(), needing.end(), criterion) != needing.end();
    EXPECT_EQ(takesFromAnalysis(criterion), needs);
    EXPECT_EQ(criteriaNeedingAnalysis(&on),
              needs ? std::vector{criterion} : std::vector<Criterion>{});
  }
}

TEST(AnalysisNeed, DetailsOfCriteriaSwitchedOffNeedNoAnalysis) {
  // The details are filled in, but their use keys are 0 or absent; the band filter is on and takes
  // nothing from the analysis.
  const IniFile details = profileOf(
      "[General]\nUse QSO numbers filter=0\nQSO numbers=3\nUser field=GRIDSQUARE\n"
      "Unique field=CALL\nFile field=2\nFile field name=CALL\nFile with data=calls.txt\n"
      "[Band]\nUse band filter=1\n[ADIF Fields]\nUse fields filter=0\nField 0=CALL\n");
  EXPECT_TRUE(criteriaNeedingAnalysis(&details).empty());
  EXPECT_TRUE(criteriaNeedingAnalysis(nullptr).empty()) << "without a profile all is off";

  // A use value of 2 counts as on. Fields comes first in the result although its section is last
  // in the profile.
  const IniFile several = profileOf(
      "[General]\nUse unique value filter=1\nUse QSO numbers filter=2\n"
      "[ADIF Fields]\nUse fields filter=1\n");
  EXPECT_EQ(criteriaNeedingAnalysis(&several),
            (std::vector{Criterion::Fields, Criterion::QsoCount, Criterion::UniqueValue}));
}

}  // namespace
}  // namespace logsieve::settings
