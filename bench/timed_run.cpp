// SPDX-License-Identifier: GPL-3.0-or-later
// logsieve-timed-run SETTINGS SOURCE: the steps of a desktop run, each timed on its own: the
// analysis when the file is chosen, then the filter run as "Go!" starts it, taking the line count
// the analysis made for the progress bar. Prints both wall times in seconds.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "adif/source_analysis.h"
#include "base/process_start.h"
#include "cli/profile.h"
#include "filter/filter_run.h"
#include "lists/list_files.h"
#include "process_cpu.h"
#include "settings/settings_model.h"
#include "stats/statistics_tables.h"

namespace {

class CountingFrontEnd : public logsieve::FrontEnd {
 public:
  logsieve::Answer showMessage(logsieve::MessageKind, const std::string& text) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    return logsieve::Answer::Ok;
  }
};

// CPU time of the calling thread: steadier than the wall time on a busy machine.
double threadCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace logsieve;
  // As the programs start: the timings are theirs.
  base::limitThreadMemoryPools();
  if (argc != 3) {
    std::fprintf(stderr, "usage: logsieve-timed-run SETTINGS SOURCE\n");
    return 2;
  }
  lists::ListsLoad loaded = lists::loadReferenceLists({LOGSIEVE_BENCH_DATA_FOLDER});
  if (!loaded.errors.empty()) {
    for (const std::string& error : loaded.errors) std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  settings::IniFile profile;
  if (auto error = cli::loadProfile(argv[1], profile)) {
    std::fprintf(stderr, "%s\n", error->c_str());
    return 2;
  }
  CountingFrontEnd frontEnd;
  StopFlag stop{false};
  // The one load: the source analysed first (timed), then the profile applied over it.
  settings::SettingsModel model(loaded.lists);
  double analysisSeconds = 0;
  double analysisCpu = 0;
  const auto analyse = [&](const std::string& path, adif::SourceInventory& inventory,
                           const std::function<void(const adif::SourceInventory&)>& restore) {
    const auto analysisStart = std::chrono::steady_clock::now();
    const bench::ProcessCpu analysisCpuStart = bench::processCpu();
    const auto outcome = adif::analyseSourceFile(path, inventory, frontEnd, stop, restore);
    analysisSeconds = secondsSince(analysisStart);
    analysisCpu = bench::processCpu().total() - analysisCpuStart.total();
    return outcome;
  };
  const settings::SettingsModel::Loaded load =
      model.load(&profile, std::string(argv[2]), analyse, settings::DateFormat::fromEnvironment(),
                 filter::CalendarDate::today());
  if (load.analysis != adif::AnalysisOutcome::Finished) return 1;
  const filter::FilterSettings& settings = model.filter();
  const adif::SourceInventory& inventory = model.inventory();
  stats::StatisticsTables statistics(model.statisticsOptions(), loaded.lists, '.');
  filter::FilterRun run(settings, loaded.lists, inventory, &statistics, frontEnd, stop);
  const auto runStart = std::chrono::steady_clock::now();
  const double runCpuStart = threadCpuSeconds();
  const bench::ProcessCpu processStart = bench::processCpu();
  if (run.startRun(true) != filter::RunOutcome::Finished) return 1;
  const double runSeconds = secondsSince(runStart);
  const double runCpuSeconds = threadCpuSeconds() - runCpuStart;
  const bench::ProcessCpu processEnd = bench::processCpu();
  std::printf(
      "analysis %.3f\nanalysis-cpu %.3f\nrun %.3f\nrun-cpu %.3f\nrun-thread-cpu %.3f\n"
      "run-user %.3f\nrun-system %.3f\nfound %lld\n",
      analysisSeconds, analysisCpu, runSeconds, processEnd.total() - processStart.total(),
      runCpuSeconds, processEnd.user - processStart.user, processEnd.system - processStart.system,
      static_cast<long long>(run.foundCount()));
  return 0;
}
