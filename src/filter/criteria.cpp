// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/criteria.h"

namespace logsieve::filter {

bool CriterionFlags::allTrue() const {
  return qsoCount && call && externalData && date && band && mode && paperQsl && lotw && eqsl && country &&
         continent && zones && operatorName && qslManager && printFlags && comment && userField;
}

CriteriaVerdict evaluateCriteria(const adif::Record&, const CriteriaContext&, CriterionFlags&) {
  return CriteriaVerdict::Tested;
}

bool passesUniqueValue(const adif::Record&, const FilterSettings&, lists::NameSet&) { return true; }

std::optional<std::string> loadExternalValues(const std::string&, lists::NameSet& values) {
  values.clear();
  return std::nullopt;
}

}  // namespace logsieve::filter
