// SPDX-License-Identifier: GPL-3.0-or-later
// A whole run over a log of 1,000,000 QSOs, and the analysis of that log.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "adif/source_analysis.h"
#include "filter/filter_run.h"
#include "lists/list_files.h"
#include "log_generator.h"

namespace logsieve {
namespace {

// Times the source analysis and two complete filter runs over one generated log on disk. The log
// is written at its first use and shared by all benchmarks of the process. A filter benchmark
// fills in its settings and passes them to runFilter, which analyses the log once before the timed
// loop, because a run needs the resulting inventory. This count sets both the size of the log and
// the QSOs/s figures, so the two stay in step.
constexpr int kQsos = 1'000'000;

class QuietFrontEnd : public FrontEnd {
 public:
  // Answers at once so that nothing waits for a user. Plain information is dropped; other messages
  // go to stderr.
  Answer showMessage(MessageKind kind, const std::string& text) override {
    if (kind != MessageKind::Information) std::fprintf(stderr, "%s\n", text.c_str());
    return Answer::Ok;
  }
};

// The generated log, written once into a temporary folder that goes with the process.
class GeneratedLog {
 public:
  GeneratedLog() {
    // mkdtemp needs the six X at the end and replaces them in place, so the folder's name is final
    // only after that call.
    std::string folder =
        (std::filesystem::temp_directory_path() / "logsieve-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_folder = folder;
    m_path = folder + "/log.adi";
    bench::LogGenerator generator(bench::Layout::RecordPerLine);
    // Binary mode keeps the line breaks as generated; the declared length of a NOTES value counts
    // them.
    std::ofstream out(m_path, std::ios::binary);
    std::string chunk = generator.header();
    for (int i = 0; i < kQsos; ++i) {
      generator.appendRecord(chunk);
      // Written out in pieces of about 1 MiB, so the whole log is never held in memory.
      if (chunk.size() > (1u << 20)) {
        out << chunk;
        chunk.clear();
      }
    }
    out << chunk;
    if (!out) throw std::runtime_error("cannot write " + m_path);
  }
  ~GeneratedLog() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  const std::string& path() const { return m_path; }

 private:
  std::string m_folder;
  std::string m_path;
};

// The static object is built by the first caller and destroyed at normal process exit, which
// removes the folder.
const GeneratedLog& generatedLog() {
  static const GeneratedLog log;
  return log;
}

const lists::ReferenceLists& referenceLists() {
  static const lists::ReferenceLists lists = [] {
    // The list files shipped beside this source tree.
    const auto data = std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
    auto loaded = lists::loadReferenceLists({data.string()});
    if (!loaded.errors.empty()) throw std::runtime_error(loaded.errors.front());
    return loaded.lists;
  }();
  return lists;
}

adif::SourceInventory analysed() {
  QuietFrontEnd frontEnd;
  StopFlag stop{false};
  adif::SourceInventory inventory;
  if (adif::analyseSourceFile(generatedLog().path(), inventory, frontEnd, stop) !=
      adif::AnalysisOutcome::Finished) {
    throw std::runtime_error("analysis failed");
  }
  return inventory;
}

// Only the loop is timed: the log and its analysis are ready before it starts. Each round builds a
// new FilterRun, so no state of an earlier run carries over, and "found" reports the last round's
// count.
void runFilter(benchmark::State& state, const filter::FilterSettings& settings) {
  const adif::SourceInventory inventory = analysed();
  QuietFrontEnd frontEnd;
  StopFlag stop{false};
  std::int64_t found = 0;
  for (auto _ : state) {
    filter::FilterRun run(settings, referenceLists(), inventory, nullptr, frontEnd, stop);
    if (run.startRun(true) != filter::RunOutcome::Finished) state.SkipWithError("run failed");
    found = run.foundCount();
  }
  state.counters["found"] = static_cast<double>(found);
  // A rate counter is divided by the measured time: two rounds in 4 seconds give 2,000,000 / 4 =
  // 500,000 QSOs/s.
  state.counters["QSOs/s"] = benchmark::Counter(static_cast<double>(kQsos) * state.iterations(),
                                                benchmark::Counter::kIsRate);
}

filter::FilterSettings baseSettings() {
  filter::FilterSettings settings;
  settings.resizeSelections(referenceLists());
  settings.fileName = generatedLog().path();
  return settings;
}

void BM_Analysis(benchmark::State& state) {
  // Called for its side effect: the log gets written here, outside the timed loop.
  generatedLog();
  QuietFrontEnd frontEnd;
  StopFlag stop{false};
  for (auto _ : state) {
    // A new inventory per round, so each analysis starts with nothing collected.
    adif::SourceInventory inventory;
    adif::analyseSourceFile(generatedLog().path(), inventory, frontEnd, stop);
    benchmark::DoNotOptimize(inventory.fieldNames.data());
  }
  state.counters["QSOs/s"] = benchmark::Counter(static_cast<double>(kQsos) * state.iterations(),
                                                benchmark::Counter::kIsRate);
}
// The round count is fixed at two because one round already reads a million QSOs.
BENCHMARK(BM_Analysis)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RunUniqueCallAndQsoCount(benchmark::State& state) {
  filter::FilterSettings settings = baseSettings();
  settings.useUniqueValueFilter = true;
  settings.uniqueField = "CALL";
  settings.useQsoNumbersFilter = true;
  settings.qsoNumbers = 10;
  runFilter(state, settings);
}
BENCHMARK(BM_RunUniqueCallAndQsoCount)->Unit(benchmark::kMillisecond)->Iterations(2);

// Most record criteria on at once: list look-ups for band and mode, zones, patterns.
void BM_RunManyCriteria(benchmark::State& state) {
  filter::FilterSettings settings = baseSettings();
  const auto& lists = referenceLists();
  settings.useBandFilter = true;
  settings.selectedBands[static_cast<std::size_t>(lists::indexOfName(lists.bands, "20M"))] = true;
  settings.useModeFilter = true;
  settings.selectedModes[static_cast<std::size_t>(lists::indexOfName(lists.modes, "CW"))] = true;
  settings.useDateFilter = true;
  // At one QSO per 15 minutes the log runs from 1995 into 2023. These ten years have 3652 days of
  // 96 QSOs, so about 350,000 records lie in the range.
  settings.dateFrom = {2010, 1, 1};
  settings.dateTo = {2019, 12, 31};
  settings.useZonesFilter = true;
  settings.cqZoneSelected.fill(true);
  settings.useContinentFilter = true;
  settings.continentEU = true;
  settings.useQslFilter = true;
  settings.qslSent = true;
  settings.qslNoSent = true;
  settings.useUserFilter = true;
  settings.userField = "RST_SENT";
  settings.content = "*59";
  runFilter(state, settings);
}
BENCHMARK(BM_RunManyCriteria)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace logsieve
