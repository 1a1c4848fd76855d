// SPDX-License-Identifier: GPL-3.0-or-later
// The three list files and the external data file made from the input, loaded, and used the
// way a run and its statistics use them.
#include <cstdint>
#include <string>

#include "adif/record.h"
#include "filter/criteria.h"
#include "filter/filter_settings.h"
#include "fuzz_support.h"
#include "lists/list_files.h"
#include "stats/statistics_tables.h"

using namespace logsieve;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Steering steer(data, size);
  // This one byte later picks the band, the mode, the country, the list order and a statistics
  // option, so these choices are tied together.
  const std::uint8_t choice = steer.byte();
  // Four pieces; the first bytes give the lengths of the first three.
  const std::size_t bandLength = steer.byte() * 4u;
  // Lengths go in steps of four, from 0 to 1020: a byte of 10 asks for 40 bytes.
  const std::size_t modeLength = steer.byte() * 4u;
  const std::size_t countryLength = steer.byte() * 4u;
  // The pieces are taken in the order of their lengths, and each take moves the front on. A short
  // input leaves the later files shorter or empty, but all of them are still written.
  fuzz::writeFile("ADIFBANDS.txt", steer.take(bandLength));
  fuzz::writeFile("ADIFMODES.txt", steer.take(modeLength));
  fuzz::writeFile("adifDXCC.txt", steer.take(countryLength));
  const std::string external = fuzz::writeFile("external.txt", steer.rest());

  // Reads the work folder, so the files above must be written before this call.
  lists::ListsLoad loaded = lists::loadReferenceLists({fuzz::workFolder()});
  if (!loaded.errors.empty()) std::abort();  // every file exists and is readable
  const lists::ReferenceLists& lists = loaded.lists;
  for (const auto* list :
       {&lists.bands, &lists.modes, &lists.countriesByNumber, &lists.countriesByName}) {
    for (const std::string& entry : *list) {
      // Every entry that is not empty must be found by its own name. Only a negative index fails,
      // as a repeated name may be found at another position.
      if (lists::indexOfName(*list, entry) < 0 && !entry.empty()) std::abort();
      lists::countryNumber(entry);
      lists::countryNameKey(entry);
    }
  }

  lists::NameSet values;
  filter::loadExternalValues(external, values);

  filter::FilterSettings settings;
  // Sizes the selections from the loaded lists, which can be empty; hence the tests before each
  // modulo below.
  settings.resizeSelections(lists);
  if (!settings.selectedBands.empty())
    settings.selectedBands[choice % settings.selectedBands.size()] = true;
  if (!settings.selectedModes.empty())
    settings.selectedModes[choice % settings.selectedModes.size()] = true;
  settings.useBandFilter = settings.useModeFilter = settings.useCountryFilter = true;
  // Bit 0 sets the order and bit 1, further down, the digital option: a choice of 3 turns on both.
  // The two order flags are always opposites and are set before the countries are asked for.
  settings.alphabeticalOrder = (choice & 1) != 0;
  settings.adifOrder = !settings.alphabeticalOrder;
  const auto& countries = settings.shownCountries(lists);
  if (!countries.empty())
    settings.countryNumber = lists::countryNumber(countries[choice % countries.size()]);
  settings.shownCountryPosition(lists);

  // The statistics build their tables and charts from the lists.
  stats::StatisticsOptions options = stats::startStatisticsOptions(lists);
  options.allDigitalAsOne = (choice & 2) != 0;
  stats::StatisticsTables statistics(options, lists, '.');
  statistics.resetStatistics();
  // Left empty, as no source file is analysed here.
  const adif::SourceInventory inventory;
  const filter::CriteriaContext context{settings, lists, inventory, values};
  // Fixed records in the gathered form, with a leading blank. The first names its band, the second
  // has only a frequency, so both ways to a band are offered.
  for (const char* text :
       {" <CALL:4>DL1A <BAND:3>20M <MODE:3>FT8 <QSO_DATE:8>20230105 <DXCC:3>230 <EOR>",
        " <CALL:4>K1XX <FREQ:6>14.074 <MODE:4>RTTY <QSL_SENT:1>Y <EOR>"}) {
    const adif::Record record{std::string(text)};
    // The verdict is dropped and the record is counted either way, so the statistics see both
    // records whatever the lists hold.
    filter::evaluateCriteria(record, context);
    statistics.countFilteredRecord(record);
  }
  // Finishing comes after the last record is counted.
  statistics.finishStatistics(2);
  return 0;
}
