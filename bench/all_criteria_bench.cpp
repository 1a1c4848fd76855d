// SPDX-License-Identifier: GPL-3.0-or-later
// One record through every criterion at once (evaluateCriteria), then the unique-value test and
// the statistics, as a passing record goes through a run.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "adif/field_readers.h"
#include "adif/record.h"
#include "bench_support.h"
#include "filter/criteria.h"
#include "log_generator.h"
#include "stats/statistics_tables.h"

namespace logsieve {
namespace {

// Times what one generated record costs the filter, in two parts. The first benchmark runs all
// record criteria through evaluateCriteria, the second the unique-value test and the statistics
// tables. Both build 1024 records and the same settings before their loop, then reuse one Record
// object that is assigned the next text in each round, so the assignment is part of the measured
// time. The reference lists come from one shared copy and must be loaded before the settings,
// whose flags follow their order.
const lists::ReferenceLists& referenceLists() {
  return bench::shippedLists();
}

// Turns a name into its position in the list and sets the flag there, so flags must already be
// sized to that list. An unknown name throws, because a negative index cast to size_t would point
// far outside the vector.
void select(std::vector<bool>& flags, const std::vector<std::string>& list, const char* name) {
  const int index = lists::indexOfName(list, name);
  if (index < 0) throw std::runtime_error(std::string("not in the list: ") + name);
  flags[static_cast<std::size_t>(index)] = true;
}

// Every criterion on. Each one reads its fields whatever the others decided, so what passes
// does not change the cost much.
filter::FilterSettings everyCriterion() {
  const auto& lists = referenceLists();
  filter::FilterSettings settings;
  // Sizes the band and mode flags to the lists; select() below writes into them by index.
  settings.resizeSelections(lists);
  settings.displayErrors = true;
  settings.useDateFilter = true;
  // The 1024 records cover about eleven days from the start of 1995, so this range holds all their
  // dates.
  settings.dateFrom = {1990, 1, 1};
  settings.dateTo = {2030, 12, 31};
  settings.useBandFilter = true;
  for (const char* band : {"40M", "20M", "15M", "10M"})
    select(settings.selectedBands, lists.bands, band);
  settings.useModeFilter = true;
  for (const char* mode : {"FT8", "CW", "SSB", "RTTY"})
    select(settings.selectedModes, lists.modes, mode);
  settings.useZonesFilter = true;
  settings.cqZoneSelected.fill(true);
  settings.useQslFilter = true;
  settings.qslSent = settings.qslNoSent = true;
  settings.useLotwFilter = true;
  settings.lotwSent = settings.lotwNoSent = true;
  settings.useEqslFilter = true;
  settings.eqslSent = settings.eqslNoSent = true;
  settings.useLogger32PrintFilter = true;
  settings.logger32PrintQsl = true;
  settings.useTrxManagerPrintFilter = true;
  settings.trxManagerPrintBlank = true;
  settings.useContinentFilter = true;
  settings.continentEU = settings.continentNA = settings.continentAS = true;
  settings.useCountryFilter = true;
  // The generator writes 230 as DXCC for calls that begin with DL, so this value and the call
  // below fit the same records.
  settings.countryNumber = "230";
  settings.useCallFilter = true;
  settings.call = "DL";
  settings.useQsoNumbersFilter = true;
  settings.qsoNumbers = 11;
  settings.useQslManagerFilter = true;
  settings.useOperatorFilter = true;
  settings.operatorName = "SP9XYZ";
  settings.useCommentFilter = true;
  // Two of the generator's six comments contain QSO: "tnx fer QSO" and "first QSO".
  settings.comment = "*QSO*";
  settings.useUserFilter = true;
  settings.userField = "NAME";
  settings.content = "*";
  settings.useFileDataFilter = true;
  settings.fileField = "CALL";
  settings.useUniqueValueFilter = true;
  settings.uniqueField = "CALL";
  return settings;
}

std::vector<std::string> sampleRecords() {
  bench::LogGenerator generator(bench::Layout::RecordPerLine);
  std::vector<std::string> records;
  for (int i = 0; i < 1024; ++i) records.push_back(generator.gatheredRecord());
  return records;
}

void BM_EvaluateEveryCriterion(benchmark::State& state) {
  const auto records = sampleRecords();
  const filter::FilterSettings settings = everyCriterion();
  adif::SourceInventory inventory;
  lists::NameSet external;
  for (const std::string& text : records) {
    const adif::Record record(text);
    if (const auto call = adif::fieldValue(record, "CALL")) {
      inventory.countCall(*call);
      // Calls of even length go into the set, so it holds some of the sample's calls and lacks
      // others: DL0AAA has six characters and goes in, K0AAA has five and stays out.
      if (call->size() % 2 == 0) external.insert(*call);
    }
  }
  const filter::CriteriaContext context{settings, referenceLists(), inventory, external};
  adif::Record record;
  std::size_t i = 0;
  for (auto _ : state) {
    record.assign(records[i++ % records.size()]);
    benchmark::DoNotOptimize(filter::evaluateCriteria(record, context));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateEveryCriterion);

// What a passing record costs besides the criteria: the unique-value test and the statistics.
void BM_UniqueValueAndStatistics(benchmark::State& state) {
  const auto records = sampleRecords();
  const filter::FilterSettings settings = everyCriterion();
  const stats::StatisticsOptions options = stats::startStatisticsOptions(referenceLists());
  stats::StatisticsTables statistics(options, referenceLists(), '.');
  lists::NameSet unique;
  adif::Record record;
  std::size_t i = 0;
  for (auto _ : state) {
    record.assign(records[i++ % records.size()]);
    // Emptied once per 1024 records. Otherwise, after the first round, the calls would all be
    // known and the test would meet nothing but repeats.
    if (i % records.size() == 0) unique.clear();
    benchmark::DoNotOptimize(filter::passesUniqueValue(record, settings, unique));
    statistics.countFilteredRecord(record);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UniqueValueAndStatistics);

}  // namespace
}  // namespace logsieve
