// SPDX-License-Identifier: GPL-3.0-or-later
// Every criterion and output option of a run, with the values the program starts with.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "filter/calendar_date.h"
#include "lists/reference_lists.h"

namespace logsieve::filter {

struct FilterSettings {
  // Source file and messages
  std::string fileName;
  bool displayErrors = true;

  // Date
  bool useDateFilter = false;
  CalendarDate dateFrom = CalendarDate::today();
  CalendarDate dateTo = CalendarDate::today();

  // Band and mode: one flag per entry of the band list / the (sorted) mode list
  bool useBandFilter = false;
  std::vector<bool> selectedBands;
  bool useModeFilter = false;
  std::vector<bool> selectedModes;
  bool matchSubmode = false;  // a record's SUBMODE counts as its mode too

  // Zones: positions 1..40 are CQ zones, 41..130 ITU zones 1..90
  bool useZonesFilter = false;
  bool cqZones = true;
  bool ituZones = false;
  std::array<bool, 40> cqZoneSelected{};
  std::array<bool, 90> ituZoneSelected{};

  // Confirmations
  bool useQslFilter = false;
  bool qslSent = false;
  bool qslNoSent = false;
  bool qslReceived = false;
  bool qslNoQsl = false;
  bool useLotwFilter = false;
  bool lotwSent = false;
  bool lotwNoSent = false;
  bool lotwReceived = false;
  bool lotwNoLotw = false;
  bool qslLotwOr = false;  // never stored: every start joins paper QSL and LoTW with AND
  bool useEqslFilter = false;
  bool eqslSent = false;
  bool eqslNoSent = false;
  bool eqslReceived = false;
  bool eqslNoEqsl = false;

  // Print flags
  bool useLogger32PrintFilter = false;
  bool logger32PrintQsl = false;
  bool logger32PrintLotw = false;
  bool logger32PrintEqsl = false;
  bool useTrxManagerPrintFilter = false;
  bool trxManagerPrintL = false;
  bool trxManagerPrintA = false;
  bool trxManagerPrintN = false;
  bool trxManagerPrintBlank = false;

  // Continent and country
  bool useContinentFilter = false;
  bool continentAF = false;
  bool continentAN = false;
  bool continentAS = false;
  bool continentEU = false;
  bool continentNA = false;
  bool continentOC = false;
  bool continentSA = false;
  bool useCountryFilter = false;
  std::string countryNumber;  // the chosen country's DXCC number, empty for none
  bool adifOrder = true;
  bool alphabeticalOrder = false;

  // Identity and text fields
  bool useCallFilter = false;
  std::string call;  // upper case
  bool useQsoNumbersFilter = false;
  int qsoNumbers = 1;  // 1 to 10
  bool useQslManagerFilter = false;
  std::string qslManager;  // upper case
  bool useOperatorFilter = false;
  std::string operatorName;  // upper case
  bool useCommentFilter = false;
  std::string comment;
  bool useUserFilter = false;
  std::string userField;  // a field name of the analysed source, empty for none
  std::string content;

  // Set criteria
  bool useUniqueValueFilter = false;
  std::string uniqueField;
  bool useFileDataFilter = false;
  std::string fileField;
  std::string fileWithData;

  // Duplicate QSOs: the records that repeat another one within `duplicateMinutes` pass
  bool useDuplicatesFilter = false;
  int duplicateMinutes = 10;  // 0 to 1440
  bool duplicatesSameBand = true;
  bool duplicatesSameMode = true;

  // Outputs
  bool saveAsText = false;
  bool saveAsCsv = false;
  char csvSeparator = ';';
  bool displayResults = false;
  bool useFieldsFilter = false;
  std::vector<std::string> extractFields;

  // Sizes the band and mode selections to the lists (nothing selected).
  void resizeSelections(const lists::ReferenceLists& lists);
  // The country list the country box shows in the current order.
  const std::vector<std::string>& shownCountries(const lists::ReferenceLists& lists) const;
  // Where the chosen country stands in the country list as shown (its first entry of that
  // number), -1 when none is chosen.
  int shownCountryPosition(const lists::ReferenceLists& lists) const;

  bool operator==(const FilterSettings&) const = default;
};

// Position n (1..130) of the zone table: CQ zones 1..40, then ITU zones 1..90.
bool zoneSelected(const FilterSettings& settings, long long position);

// Checks the settings before a run; the text of the first failed check, or nothing.
std::optional<std::string> validateFilterSettings(
    const FilterSettings& settings, bool sourceBoxShowsFile,
    const std::function<bool(const std::string&)>& fileExists);

}  // namespace logsieve::filter
