// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/criteria.h"

#include <optional>

#include "adif/band_from_frequency.h"
#include "adif/field_readers.h"
#include "base/numbers.h"
#include "base/text.h"
#include "filter/settings_table.h"
#include "lists/list_index.h"

namespace logsieve::filter {
namespace {

using adif::fieldValue;
using adif::hasField;
using adif::presentFieldPrefix;
using adif::Record;

using Criterion = filter::Criterion;

// The field a text criterion's pattern is matched against.
std::string_view patternField(Criterion criterion) {
  for (const SettingRow& row : rowsOf(criterion)) {
    if (row.match.match == Match::Value) return row.match.field;
  }
  return {};
}

constexpr auto npos = std::string_view::npos;

constexpr std::string_view kHfOnly = "Conversion from FREQ to BAND is make for HF bands only.";
constexpr std::string_view kNoCall = "There is no CALL field in record:\n";
constexpr std::string_view kBadBand =
    "There is no valid BAND information in record (no this BAND in ADIFBAND.TXT file):\n";
constexpr std::string_view kBadFreq = "There is no valid FREQ information in record:\n";
constexpr std::string_view kNoBandAndFreq =
    "There is no BAND and FREQ information in the recort: \n";
constexpr std::string_view kBadMode =
    "There is no valid MODE information in record (no this MODE in ADIFMODE.TXT file):\n";
constexpr std::string_view kNoMode = "There is no Mode information in the recort: \n";
constexpr std::string_view kNoDxcc = "There is no DXCC information in the recort: \n";

// A value that is not in its list: a problem with OK only, where messages are shown.
void reportInvalid(const CriteriaContext& context, const Record& record, std::string_view text,
                   std::vector<DataProblem>& problems) {
  if (context.settings.displayErrors) return;
  problems.push_back({{std::string(text), record.text, "\n" + std::string(kHfOnly)}, false});
}

// Band, mode or DXCC missing. With messages off ("displayErrors") the record leaves the
// criteria at once; otherwise a problem that offers Cancel, the criterion passed meanwhile.
CriteriaVerdict missingInformation(const CriteriaContext& context, const Record& record,
                                   std::string_view text, std::vector<DataProblem>& problems) {
  if (context.settings.displayErrors) return CriteriaVerdict::RouteToUnfiltered;
  problems.push_back({{std::string(text), record.upper, {}}, true});
  return CriteriaVerdict::Tested;
}

bool isSelected(const std::vector<bool>& selection, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < selection.size() &&
         selection[static_cast<std::size_t>(index)];
}

CriteriaVerdict testCallAndQsoCount(const Record& record, const CriteriaContext& context,
                                    CriterionFlags& flags, std::vector<DataProblem>& problems) {
  const auto call = fieldValue(record, "CALL");
  if (!call) {
    problems.push_back({{std::string(kNoCall), record.text, {}}, false});
    return CriteriaVerdict::EndRun;
  }
  const FilterSettings& settings = context.settings;
  if (settings.useQsoNumbersFilter) {
    flags.qsoCount = context.inventory.callInList(*call, settings.qsoNumbers);
  }
  if (settings.useCallFilter) flags.call = *call == settings.call;
  return CriteriaVerdict::Tested;
}

// Where a band or mode stands in its list, -1 when it is not there.
int bandPosition(const CriteriaContext& context, std::string_view band) {
  return context.cache != nullptr ? context.cache->bandPosition(band)
                                  : lists::indexOfName(context.lists.bands, band);
}

int modePosition(const CriteriaContext& context, std::string_view mode) {
  return context.cache != nullptr ? context.cache->modePosition(mode)
                                  : lists::indexOfName(context.lists.modes, mode);
}

// Without QSO_DATE a record fails, rather than being dated by its first field's value.
bool datePasses(const Record& record, const CriteriaContext& context) {
  const std::optional<std::string_view> present = presentFieldPrefix(record, "QSO_DATE", 8);
  if (!present) return false;
  const std::string_view date = *present;
  const FilterSettings& settings = context.settings;
  if (context.cache == nullptr) {
    return date >= settings.dateFrom.compactText() && date <= settings.dateTo.compactText();
  }
  return date >= context.cache->fromText(settings.dateFrom) &&
         date <= context.cache->toText(settings.dateTo);
}

// A band or mode at its place in its list: an unlisted value fails (with its message when messages
// are shown), a listed one passes when it is selected.
void testListed(const Record& record, const CriteriaContext& context, int position,
                const std::vector<bool>& selection, std::string_view invalidText, bool& flag,
                std::vector<DataProblem>& problems) {
  if (position < 0) {
    reportInvalid(context, record, invalidText, problems);
    flag = false;
  } else {
    flag = isSelected(selection, position);
  }
}

// BAND when present, else the band of FREQ (even when FREQ would give another band).
CriteriaVerdict testBand(const Record& record, const CriteriaContext& context, bool& flag,
                         std::vector<DataProblem>& problems) {
  if (const auto band = fieldValue(record, "BAND")) {
    testListed(record, context, bandPosition(context, *band), context.settings.selectedBands,
               kBadBand, flag, problems);
  } else if (const auto frequency = fieldValue(record, "FREQ")) {
    testListed(record, context, bandPosition(context, adif::bandFromFrequency(*frequency)),
               context.settings.selectedBands, kBadFreq, flag, problems);
  } else {
    return missingInformation(context, record, kNoBandAndFreq, problems);
  }
  return CriteriaVerdict::Tested;
}

CriteriaVerdict testMode(const Record& record, const CriteriaContext& context, bool& flag,
                         std::vector<DataProblem>& problems) {
  const auto mode = fieldValue(record, "MODE");
  if (!context.settings.matchSubmode) {
    if (!mode) return missingInformation(context, record, kNoMode, problems);
    testListed(record, context, modePosition(context, *mode), context.settings.selectedModes,
               kBadMode, flag, problems);
    return CriteriaVerdict::Tested;
  }
  // Either value may name the mode (MFSK with SUBMODE FT4): a selected one passes, and only
  // when neither is in the list is the record's mode unknown.
  const auto submode = fieldValue(record, "SUBMODE");
  const auto position = [&](const std::optional<std::string_view>& value) {
    return value ? modePosition(context, *value) : -1;
  };
  const int modeAt = position(mode);
  const int submodeAt = position(submode);
  if (modeAt < 0 && submodeAt < 0) {
    if (!mode) return missingInformation(context, record, kNoMode, problems);
    reportInvalid(context, record, kBadMode, problems);
    flag = false;
    return CriteriaVerdict::Tested;
  }
  const std::vector<bool>& selected = context.settings.selectedModes;
  flag = isSelected(selected, modeAt) || isSelected(selected, submodeAt);
  return CriteriaVerdict::Tested;
}

// The DXCC value must equal the chosen number as text ("091" is not 91). The entry "-" picks
// the records without DXCC.
CriteriaVerdict testCountry(const Record& record, const CriteriaContext& context, bool& flag,
                            std::vector<DataProblem>& problems) {
  const std::string& chosen = context.settings.countryNumber;
  if (const auto dxcc = fieldValue(record, "DXCC")) {
    flag = *dxcc == chosen;
    return CriteriaVerdict::Tested;
  }
  if (chosen == "-") return CriteriaVerdict::Tested;
  return missingInformation(context, record, kNoDxcc, problems);
}

// How a box of a criterion reads the record: the field's value, its first letter, or only
// whether the record has it; nothing when it has not.
std::optional<std::string_view> boxReading(const Record& record, const AdifMatch& match) {
  switch (match.match) {
    case Match::Value:
      return fieldValue(record, match.field);
    case Match::Present:
      return hasField(record, match.field) ? std::optional<std::string_view>("") : std::nullopt;
    case Match::Letter:
    case Match::LetterOrAbsent:
    case Match::Absent:
    case Match::None:
      break;
  }
  return presentFieldPrefix(record, match.field, 1);
}

bool boxLetsThrough(const AdifMatch& match, const std::optional<std::string_view>& reading) {
  switch (match.match) {
    case Match::Value:
    case Match::Letter:
      return reading && *reading == match.value;
    case Match::LetterOrAbsent:
      return !reading || *reading == match.value;
    case Match::Absent:
      return !reading;
    case Match::Present:
      return reading.has_value();
    case Match::None:
      break;
  }
  return false;
}

// Whether a ticked box among `boxes` (rows of one field, all read alike) lets the record
// through; the field is read once, and only when a box is ticked.
bool tickedBoxLetsThrough(const Record& record, const FilterSettings& settings,
                          std::span<const SettingRow> boxes, bool& anyTicked) {
  std::optional<std::optional<std::string_view>> reading;
  for (const SettingRow& box : boxes) {
    if (!(settings.*std::get<bool FilterSettings::*>(box.member))) continue;
    anyTicked = true;
    if (!reading) reading = boxReading(record, box.match);
    if (boxLetsThrough(box.match, *reading)) return true;
  }
  return false;
}

// The rows after the use box of a criterion, one run of them per field.
template <typename Each>
bool forEachField(std::span<const SettingRow> rows, Each each) {
  std::size_t begin = 0;
  while (begin < rows.size()) {
    std::size_t end = begin + 1;
    while (end < rows.size() && rows[end].match.field == rows[begin].match.field) ++end;
    if (rows[begin].match.match != Match::None && !each(rows.subspan(begin, end - begin)))
      return false;
    begin = end;
  }
  return true;
}

// A confirmation criterion: each field passes when none of its boxes is ticked, else when a
// ticked one lets the record through ("N or Blank" lets N and an absent field through, not a
// present, empty one).
bool everyFieldPasses(const Record& record, const FilterSettings& settings, Criterion criterion) {
  return forEachField(rowsOf(criterion), [&](std::span<const SettingRow> boxes) {
    bool anyTicked = false;
    return tickedBoxLetsThrough(record, settings, boxes, anyTicked) || !anyTicked;
  });
}

// The print flags and the continents: a ticked box must let the record through; none ticked
// fails every record.
bool someBoxPasses(const Record& record, const FilterSettings& settings, Criterion criterion) {
  bool passes = false;
  forEachField(rowsOf(criterion), [&](std::span<const SettingRow> boxes) {
    bool anyTicked = false;
    passes = tickedBoxLetsThrough(record, settings, boxes, anyTicked);
    return !passes;
  });
  return passes;
}

// The zone number is read as digits only ("05" is zone 5); anything else, an empty value
// included, fails. ITU zone n stands at position n + 40 of the zone table.
bool zonePasses(const Record& record, std::string_view field, long long offset,
                const FilterSettings& settings) {
  const auto value = fieldValue(record, field);
  if (!value) return false;
  // Far beyond the table is no zone either.
  const std::optional<std::uint64_t> zone = base::parseDecimal(*value, 1000);
  return zone && zoneSelected(settings, static_cast<long long>(*zone) + offset);
}

bool zonesPass(const Record& record, const FilterSettings& settings) {
  if (settings.cqZones && !zonePasses(record, "CQZ", 0, settings)) return false;
  if (settings.ituZones && !zonePasses(record, "ITUZ", 40, settings)) return false;
  return true;
}

// "*" alone passes any record holding the field. Otherwise the first "*" is dropped and the
// rest must occur anywhere in the value ("A*B*" looks for "AB*"); without "*" the whole value
// must match. Letter case never matters.
bool textFieldPasses(const Record& record, std::string_view field, std::string_view pattern) {
  const auto value = fieldValue(record, field);
  if (!value) return false;
  if (pattern == "*") return true;
  const auto star = pattern.find('*');
  if (star == npos) return base::equalsNoCase(pattern, *value);
  std::string needle = base::toUpper(pattern.substr(0, star));
  needle += base::toUpper(pattern.substr(star + 1));
  return value->find(needle) != npos;
}

bool externalDataPasses(const Record& record, const CriteriaContext& context) {
  const auto value = fieldValue(record, context.settings.fileField);
  return value && context.externalValues.contains(*value);
}

}  // namespace

std::string_view CriteriaCache::DateText::of(const CalendarDate& date) {
  if (!m_valid || date != m_date) {
    m_date = date;
    m_text = date.compactText();
    m_valid = true;
  }
  return m_text;
}

CriteriaAnswer evaluateCriteria(const adif::Record& record, const CriteriaContext& context) {
  const FilterSettings& settings = context.settings;
  CriteriaAnswer answer;
  CriterionFlags& flags = answer.flags;
  std::vector<DataProblem>& problems = answer.problems;
  // With messages off no criterion has a problem to show; only a missing CALL ends the run, and
  // it is tested first. Checked where every flag set so far is final (not between paper QSL and
  // LoTW, which may be joined with OR).
  const bool skipRest = context.untilFailed && settings.displayErrors;
  const auto failed = [&] { return skipRest && !flags.allTrue(); };
  const auto endedBy = [&](CriteriaVerdict verdict) {
    answer.verdict = verdict;
    return verdict != CriteriaVerdict::Tested;
  };

  if ((settings.useCallFilter || settings.useQsoNumbersFilter) &&
      endedBy(testCallAndQsoCount(record, context, flags, problems))) {
    return answer;
  }
  if (settings.useDateFilter && !datePasses(record, context)) flags.date = false;
  if (settings.useBandFilter && endedBy(testBand(record, context, flags.band, problems)))
    return answer;
  if (settings.useModeFilter && endedBy(testMode(record, context, flags.mode, problems)))
    return answer;
  if (settings.useCountryFilter && endedBy(testCountry(record, context, flags.country, problems))) {
    return answer;
  }
  if (failed()) return answer;

  if (settings.useQslFilter && !everyFieldPasses(record, settings, Criterion::PaperQsl))
    flags.paperQsl = false;
  if (settings.useLotwFilter && !everyFieldPasses(record, settings, Criterion::Lotw))
    flags.lotw = false;
  if (settings.useQslFilter && settings.useLotwFilter) {
    const bool joined =
        settings.qslLotwOr ? (flags.paperQsl || flags.lotw) : (flags.paperQsl && flags.lotw);
    flags.paperQsl = joined;
    flags.lotw = joined;
  }
  if (failed()) return answer;
  if (settings.useEqslFilter && !everyFieldPasses(record, settings, Criterion::Eqsl))
    flags.eqsl = false;
  if (failed()) return answer;

  // Both print criteria share one flag: with both on, a record must pass both.
  if (settings.useLogger32PrintFilter && !someBoxPasses(record, settings, Criterion::Logger32Print))
    flags.printFlags = false;
  if (settings.useTrxManagerPrintFilter &&
      !someBoxPasses(record, settings, Criterion::TrxManagerPrint)) {
    flags.printFlags = false;
  }
  if (settings.useZonesFilter && !zonesPass(record, settings)) flags.zones = false;
  if (settings.useContinentFilter && !someBoxPasses(record, settings, Criterion::Continent))
    flags.continent = false;
  if (failed()) return answer;

  if (settings.useQslManagerFilter &&
      !textFieldPasses(record, patternField(Criterion::QslManager), settings.qslManager)) {
    flags.qslManager = false;
  }
  if (settings.useOperatorFilter &&
      !textFieldPasses(record, patternField(Criterion::Operator), settings.operatorName)) {
    flags.operatorName = false;
  }
  if (settings.useCommentFilter &&
      !textFieldPasses(record, patternField(Criterion::Comment), settings.comment)) {
    flags.comment = false;
  }
  if (settings.useUserFilter && !textFieldPasses(record, settings.userField, settings.content)) {
    flags.userField = false;
  }
  if (settings.useFileDataFilter && !externalDataPasses(record, context))
    flags.externalData = false;
  // A record repeating another passes; one that is no duplicate (or has no call or date) fails.
  if (settings.useDuplicatesFilter &&
      (context.duplicates == nullptr || !context.duplicates->contains(record.position))) {
    flags.duplicate = false;
  }
  return answer;
}

}  // namespace logsieve::filter
