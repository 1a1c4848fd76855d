// SPDX-License-Identifier: GPL-3.0-or-later
// What a criterion decides: each one clears only its own pass flag, and where the record's data
// is wrong says so, for the run to show. The criteria only answer; they show nothing and ask
// nothing, so both halves of a large run test with them alike.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adif/record.h"
#include "adif/source_inventory.h"
#include "base/front_end.h"
#include "filter/duplicates.h"
#include "filter/filter_settings.h"
#include "lists/list_index.h"
#include "lists/name_set.h"
#include "lists/reference_lists.h"

namespace logsieve::filter {

struct CriterionFlags {
  bool qsoCount = true;
  bool call = true;
  bool externalData = true;
  bool date = true;
  bool band = true;
  bool mode = true;
  bool paperQsl = true;
  bool lotw = true;
  bool eqsl = true;
  bool country = true;
  bool continent = true;
  bool zones = true;
  bool operatorName = true;
  bool qslManager = true;
  bool printFlags = true;
  bool comment = true;
  bool userField = true;
  bool duplicate = true;

  bool allTrue() const {
    return qsoCount && call && externalData && date && band && mode && paperQsl && lotw && eqsl &&
           country && continent && zones && operatorName && qslManager && printFlags && comment &&
           userField && duplicate;
  }
};

// What the criteria decided besides the flags.
enum class CriteriaVerdict {
  Tested,             // the flags say pass or fail
  RouteToUnfiltered,  // missing information with messages off: unfiltered at once
  EndRun,             // a record without CALL
};

// Something wrong with a record's data, for the run to show (only where messages are shown, and
// always for a record without CALL).
struct DataProblem {
  RecordMessage message;
  // Missing information: OK lets the record go on with the criterion passed, Cancel ends the
  // run. Otherwise the message has OK only.
  bool offersCancel = false;
  bool operator==(const DataProblem&) const = default;
};

// The criteria's answer for one record.
struct CriteriaAnswer {
  CriteriaVerdict verdict = CriteriaVerdict::Tested;
  CriterionFlags flags;
  std::vector<DataProblem> problems;  // in the order met; the run shows them in this order

  bool passes() const { return verdict == CriteriaVerdict::Tested && flags.allTrue(); }
};

// What the criteria would otherwise work out again for every record: hashed band and mode
// lookups and the texts of the date range. A date changed during a run is formatted anew.
class CriteriaCache {
 public:
  explicit CriteriaCache(const lists::ReferenceLists& lists)
      : m_bands(lists.bands), m_modes(lists.modes) {}
  // Where a band or mode stands in its list, as lists::indexOfName gives it.
  int bandPosition(std::string_view band) const { return m_bands.find(band); }
  int modePosition(std::string_view mode) const { return m_modes.find(mode); }
  std::string_view fromText(const CalendarDate& date) { return m_from.of(date); }
  std::string_view toText(const CalendarDate& date) { return m_to.of(date); }

 private:
  class DateText {
   public:
    std::string_view of(const CalendarDate& date);

   private:
    CalendarDate m_date;
    std::string m_text;
    bool m_valid = false;
  };

  lists::ListIndex m_bands;
  lists::ListIndex m_modes;
  DateText m_from;
  DateText m_to;
};

struct CriteriaContext {
  const FilterSettings& settings;
  const lists::ReferenceLists& lists;
  const adif::SourceInventory& inventory;
  const lists::NameSet& externalValues;
  CriteriaCache* cache = nullptr;  // built from `lists`; without it every lookup searches
  // Only whether the record passes counts: once a criterion has failed it, the rest are skipped
  // where they could neither show a message nor end the run (with messages off).
  bool untilFailed = false;
  // The duplicates found before the run; none when the search did not run.
  const DuplicateSet* duplicates = nullptr;
};

// Evaluates every criterion whose use flag is on, in the run's order (see untilFailed). A
// problem that offers Cancel is answered OK here: the evaluation goes on as the run does after
// OK, and the run ends at the first Cancel.
CriteriaAnswer evaluateCriteria(const adif::Record& record, const CriteriaContext& context);

// The unique-value test for a record that passed everything else: true when it is the first
// passing record with its value (the value is then remembered).
bool passesUniqueValue(const adif::Record& record, const FilterSettings& settings,
                       lists::NameSet& uniqueValues);
// The same where the values met so far are `before` (left as they are) and `since`, which
// remembers the value.
bool passesUniqueValue(const adif::Record& record, const FilterSettings& settings,
                       const lists::NameSet& before, lists::NameSet& since);
// The same for the record's value of the unique field, as read already (in any letter case).
bool passesUniqueValue(std::string_view value, const lists::NameSet& before, lists::NameSet& since);

// Reads the external data file: every line upper-cased, untrimmed, empty lines skipped. On
// failure, the text to show, naming the file and the problem. `keepGoing` is called every few
// thousand lines; when it returns false the reading stops with `stopped` set.
struct ExternalValuesLoad {
  std::optional<std::string> error;
  bool stopped = false;
};
ExternalValuesLoad loadExternalValues(const std::string& path, lists::NameSet& values,
                                      const std::function<bool()>& keepGoing = {});

}  // namespace logsieve::filter
