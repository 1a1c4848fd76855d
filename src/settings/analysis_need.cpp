// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/analysis_need.h"

namespace logsieve::settings {

using filter::Criterion;

// Every criterion named, so that a new one is decided on here.
bool takesFromAnalysis(Criterion criterion) {
  switch (criterion) {
    case Criterion::QsoCount:
    case Criterion::UserField:
    case Criterion::UniqueValue:
    case Criterion::ExternalData:
    case Criterion::Fields:
      return true;
    case Criterion::None:
    case Criterion::Date:
    case Criterion::Band:
    case Criterion::Mode:
    case Criterion::Zones:
    case Criterion::PaperQsl:
    case Criterion::Lotw:
    case Criterion::Eqsl:
    case Criterion::Logger32Print:
    case Criterion::TrxManagerPrint:
    case Criterion::Call:
    case Criterion::QslManager:
    case Criterion::Comment:
    case Criterion::Continent:
    case Criterion::Country:
    case Criterion::Operator:
    case Criterion::Duplicates:  // reads the source in a pass of its own
      break;
  }
  return false;
}

std::vector<Criterion> criteriaNeedingAnalysis(const IniFile* profile) {
  std::vector<Criterion> needing;
  if (profile == nullptr) return needing;
  for (const Criterion criterion : filter::switchOffOrder()) {
    // A use box is off at the start of a program run, so a missing key leaves it off.
    const filter::SettingRow& use = filter::useRow(criterion);
    if (takesFromAnalysis(criterion) && profile->readBool(use.section, use.key, use.fallback != 0))
      needing.push_back(criterion);
  }
  return needing;
}

}  // namespace logsieve::settings
