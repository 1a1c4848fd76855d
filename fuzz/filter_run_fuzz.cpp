// SPDX-License-Identifier: GPL-3.0-or-later
// A whole run over a source file made from the input: the analysis, the record stream, the
// criteria the first bytes switch on, the unique-value test, the statistics and the exports.
#include <cstdint>
#include <string>

#include "adif/source_analysis.h"
#include "filter/filter_run.h"
#include "fuzz_support.h"
#include "stats/statistics_tables.h"

namespace {

using namespace logsieve;

// Sets one to four flags: a first byte of 6 gives 6 % 4 = 2 and so three rounds, each taking a
// byte for its position. Positions may repeat, so fewer flags can end up set. An empty list
// returns before the modulo, which would otherwise divide by zero, and uses up no byte.
void selectSome(std::vector<bool>& flags, fuzz::Steering& steer) {
  if (flags.empty()) return;
  for (int i = steer.byte() % 4; i >= 0; --i) flags[steer.byte() % flags.size()] = true;
}

// A field name of the analysed source, or CALL when it has none.
std::string someField(const adif::SourceInventory& inventory, fuzz::Steering& steer) {
  // The modulo below needs at least one name; this way out takes no steering byte.
  if (inventory.fieldNames.empty()) return "CALL";
  return inventory.fieldNames[steer.byte() % inventory.fieldNames.size()];
}

// Turns steering bytes into settings. The first two bytes hold the switches, and a block takes
// further bytes only when its switch is on. The meaning of a byte therefore depends on every read
// before it: a new or moved read changes what saved inputs do. Once the bytes run out each read
// gives zero, so the blocks still get values in range.
filter::FilterSettings settingsFrom(fuzz::Steering& steer, const lists::ReferenceLists& lists,
                                    const adif::SourceInventory& inventory) {
  filter::FilterSettings settings;
  // The selections get their sizes from the lists first; selectSome would leave unsized ones
  // untouched.
  settings.resizeSelections(lists);
  const std::uint8_t on = steer.byte();
  const std::uint8_t more = steer.byte();
  settings.displayErrors = (more & 0x80) != 0;
  if (on & 0x01) {
    settings.useDateFilter = true;
    // Braces evaluate from left to right, so year, month and day take their bytes in that order.
    // Bytes 33, 0 and 4 give 5 January 2023. Days stop at 28, which exists in every month.
    settings.dateFrom = {1990 + steer.byte() % 40, 1 + steer.byte() % 12, 1 + steer.byte() % 28};
    // The last day of the same year or of one up to nine years later, so the range never ends
    // before it starts.
    settings.dateTo = {settings.dateFrom.year + steer.byte() % 10, 12, 31};
  }
  if (on & 0x02) {
    settings.useBandFilter = true;
    selectSome(settings.selectedBands, steer);
  }
  if (on & 0x04) {
    settings.useModeFilter = true;
    selectSome(settings.selectedModes, steer);
  }
  if (on & 0x08) {
    // One byte sets all the boxes of this block. Bits 0x02 and 0x04 each drive three settings at
    // once, which keeps the block to a single byte of input.
    const std::uint8_t boxes = steer.byte();
    settings.useQslFilter = boxes & 0x01;
    settings.qslSent = settings.lotwNoSent = settings.eqslReceived = boxes & 0x02;
    settings.qslNoQsl = settings.lotwReceived = settings.eqslNoSent = boxes & 0x04;
    settings.useLotwFilter = boxes & 0x08;
    settings.useEqslFilter = boxes & 0x10;
    settings.qslLotwOr = boxes & 0x20;
    settings.useLogger32PrintFilter = boxes & 0x40;
    settings.logger32PrintQsl = settings.logger32PrintEqsl = true;
    settings.useTrxManagerPrintFilter = boxes & 0x80;
    settings.trxManagerPrintL = settings.trxManagerPrintBlank = true;
  }
  if (on & 0x10) {
    settings.useZonesFilter = true;
    settings.cqZones = (more & 0x01) != 0;
    // Exactly one of the two zone kinds is on, but both selections below get a mark, so either
    // choice finds one zone selected.
    settings.ituZones = !settings.cqZones;
    settings.cqZoneSelected[steer.byte() % 40] = true;
    settings.ituZoneSelected[steer.byte() % 90] = true;
    settings.useContinentFilter = true;
    settings.continentEU = settings.continentOC = true;
  }
  if (on & 0x20) {
    settings.useUniqueValueFilter = true;
    settings.uniqueField = someField(inventory, steer);
  }
  if (on & 0x40) {
    settings.useFieldsFilter = true;
    // One to five names; the same name can come up more than once.
    for (int i = steer.byte() % 5; i >= 0; --i)
      settings.extractFields.push_back(someField(inventory, steer));
  }
  if (on & 0x80) {
    settings.saveAsText = true;
    settings.saveAsCsv = true;
    // The bits 0x01, 0x02 and 0x08 of `more` are no switches of their own: they pick a variant
    // inside a block that another bit turns on.
    settings.csvSeparator = (more & 0x02) != 0 ? ',' : ';';
  }
  if (more & 0x04) {
    settings.useCountryFilter = true;
    settings.alphabeticalOrder = (more & 0x08) != 0;
    settings.adifOrder = !settings.alphabeticalOrder;
    // Any number from 0 to 255, whether or not the lists hold such a country.
    settings.countryNumber = std::to_string(steer.byte());
  }
  if (more & 0x10) {
    settings.useCallFilter = true;
    // The length byte is read first, then up to seven bytes of text; an empty call is possible.
    settings.call = std::string(steer.take(steer.byte() % 8));
    settings.useQsoNumbersFilter = true;
    settings.qsoNumbers = 1 + steer.byte() % 11;
  }
  if (more & 0x20) {
    settings.useUserFilter = true;
    settings.userField = someField(inventory, steer);
    settings.content = std::string(steer.take(steer.byte() % 8));
    settings.useCommentFilter = true;
    settings.comment = std::string(steer.take(steer.byte() % 8));
    settings.useOperatorFilter = settings.useQslManagerFilter = true;
    settings.operatorName = std::string(steer.take(steer.byte() % 8));
  }
  if (more & 0x40) {
    settings.useFileDataFilter = true;
    settings.fileField = someField(inventory, steer);
    // Up to 63 bytes, in a file that each later input reaching this point overwrites.
    settings.fileWithData = fuzz::writeFile("external.txt", steer.take(steer.byte() % 64));
  }
  return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The steering bytes come from the end, so the log itself starts at the input's first byte.
  const std::size_t steeringSize = std::min<std::size_t>(size, 48);
  // An input of 100 bytes gives a log of 52 bytes and 48 steering bytes; one of 48 bytes or fewer
  // gives an empty log.
  fuzz::Steering steer(data + size - steeringSize, steeringSize);
  const std::string source = fuzz::writeFile(
      "log.adi", std::string_view(reinterpret_cast<const char*>(data), size - steeringSize));

  const lists::ReferenceLists& lists = fuzz::shippedLists();
  fuzz::SilentFrontEnd frontEnd;
  StopFlag stop{false};
  adif::SourceInventory inventory;
  // Has to come before settingsFrom, which picks its field names from the inventory filled here.
  adif::analyseSourceFile(source, inventory, frontEnd, stop);

  filter::FilterSettings settings = settingsFrom(steer, lists, inventory);
  settings.fileName = source;
  stats::StatisticsOptions options = stats::startStatisticsOptions(lists);
  options.allDigitalAsOne = steer.flag();
  stats::StatisticsTables statistics(options, lists, '.');
  filter::FilterRun run(settings, lists, inventory, &statistics, frontEnd, stop);
  // The outcome is not looked at: whatever the run returns is accepted, and only a crash, a hang
  // or a sanitizer report counts as a finding.
  run.startRun(true);
  return 0;
}
