// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <new>
#include <optional>
#include <vector>

#include "adif/header_check.h"
#include "adif/output_paths.h"
#include "adif/source_analysis.h"
#include "base/files.h"
#include "base/output_file.h"
#include "cli/console_front_end.h"
#include "cli/profile.h"
#include "filter/filter_run.h"
#include "lists/list_files.h"
#include "logsieve/version.h"
#include "settings/analysis_need.h"
#include "settings/settings_model.h"
#include "stats/statistics_tables.h"

namespace logsieve::cli {
namespace {

// Turns command-line arguments into one filter run over a log and an exit status. The arguments
// are parsed, the reference lists loaded and the source checked; the settings model then applies
// the profile together with an analysis or a mere header check, and the filter run works from that
// model. Statistics are printed or written as JSON only after a finished run. The analysis and the
// run share one stop flag, which the front end connects to the caller's. A step that fails returns
// at once, so later steps can rely on the earlier ones.
constexpr const char* kExamples =
    R"(Without --settings every criterion is off. Outputs are written beside SOURCE (with .txt and .csv
tables when the settings ask for them); SOURCE itself is never changed.

Examples:
  logsieve-cli --settings ~/.config/logsieve/logsieve.ini mylog.adi
      Filter mylog.adi with the criteria the desktop program saved last.
  logsieve-cli --settings 6m-dxcc.ini --stats mylog.adi
      Filter with a saved profile and print the statistics tables.
  logsieve-cli --settings lotw.ini --stats-json stats.json --on-data-error cancel mylog.adi
      Write the statistics as JSON; end the run at the first data error.

Exit status: 0 done, 1 the run failed, 2 bad usage; 130, 143 or 129 when Ctrl+C, SIGTERM or
SIGHUP stopped the run.)";

// The parser writes straight into these fields, so a default stays in force when its option is
// left out. An empty file or folder name means that the option was not given; runCli refuses names
// given as empty to keep that true.
struct Options {
  std::string settingsFile;
  std::string listsFolder;
  std::string onDataError = "ok";
  bool stats = false;
  std::string statsJson;
  std::string source;
};

// Whether `a` and `b` name the same file once links are resolved (a hard link included).
bool sameFile(const std::string& a, const std::string& b) {
  // weakly_canonical also accepts a path whose last parts do not exist yet, which is usual for an
  // output. The error code is used for both calls, so it is tested again after the second: a
  // failed call returns an empty path that must not count as a match.
  std::error_code error;
  const auto canonicalA = std::filesystem::weakly_canonical(a, error);
  if (!error && canonicalA == std::filesystem::weakly_canonical(b, error) && !error) return true;
  struct stat first {};
  struct stat second {};
  // Hard links have different canonical paths but share device and inode. Both numbers are needed,
  // since an inode number is unique only within one file system. If either file is missing the
  // answer is false.
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// What the JSON file would replace: the source, an output of the run or the settings file.
std::optional<std::string> jsonWouldReplace(const Options& options,
                                            const filter::FilterSettings& settings) {
  if (sameFile(options.statsJson, options.source)) return "the source log";
  if (const auto paths = adif::outputPaths(options.source)) {
    std::vector<std::string> outputs = {paths->filtered, paths->unfiltered};
    // The tables count as outputs only when the settings ask for them: with saveAsCsv off, a JSON
    // file may take the name of the CSV table.
    if (settings.saveAsText) outputs.push_back(adif::exportPath(paths->filtered, "txt"));
    if (settings.saveAsCsv) outputs.push_back(adif::exportPath(paths->filtered, "csv"));
    for (const std::string& output : outputs) {
      if (sameFile(options.statsJson, output)) return "an output of the run";
    }
  }
  if (!options.settingsFile.empty() && sameFile(options.statsJson, options.settingsFile))
    return "the settings file";
  return std::nullopt;
}

int exitCodeFor(filter::RunOutcome outcome) {
  // There is no default label, so a compiler that warns about unhandled enumerators points out a
  // new outcome. Until it gets a case of its own it ends as kExitFailed.
  switch (outcome) {
    case filter::RunOutcome::Finished:
      return kExitOk;
    case filter::RunOutcome::Stopped:
      return kExitInterrupted;
    case filter::RunOutcome::Refused:
    case filter::RunOutcome::Failed:
    case filter::RunOutcome::EndedByDataError:
      break;
  }
  return kExitFailed;
}

}  // namespace

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           StopFlag& stopRequested, ProgressLine progress) {
  // Uses the local time as the clock; the longer overload lets a caller supply another one.
  return runCli(args, out, err, stopRequested, adif::localNow, progress);
}

// Bad arguments, lists or a profile that cannot be loaded, and a JSON path naming a file of the
// run give kExitUsage. A stop during the analysis or the run gives kExitInterrupted, and the other
// failures handled here give kExitFailed.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           StopFlag& stopRequested, const adif::LocalClock& clock, ProgressLine progress,
           const base::SplitOptions& splitOptions) {
  Options options;
  CLI::App app{"Filters an ADIF log into SOURCE_filtered and SOURCE_unfiltered beside it.",
               "logsieve-cli"};
  app.set_version_flag("--version", std::string("logsieve-cli ") + kVersionText);
  app.footer(kExamples);
  app.add_option("--settings", options.settingsFile,
                 "A saved profile in the logsieve.ini schema (only read)")
      ->type_name("FILE");
  app.add_option("--lists", options.listsFolder,
                 "Folder holding ADIFBANDS.txt, ADIFMODES.txt and adifDXCC.txt")
      ->type_name("DIR");
  // The check admits two values only, so the later comparison with "cancel" settles the choice:
  // what is not "cancel" is "ok".
  app.add_option("--on-data-error", options.onDataError,
                 "Answer to data errors that offer OK and Cancel (default ok)")
      ->check(CLI::IsMember({"ok", "cancel"}))
      ->option_text("ok|cancel");
  app.add_flag("--stats", options.stats, "Print the statistics tables after the run");
  app.add_option("--stats-json", options.statsJson, "Write the statistics as JSON to FILE")
      ->type_name("FILE");
  app.add_option("SOURCE", options.source, "The ADIF log to filter")->required()->type_name("");
  // Help and version requests arrive as exceptions derived from ParseError. Their handlers must
  // stand before the general one, or --help would end with kExitUsage.
  try {
    // CLI11 takes a vector of arguments last one first: "--stats", "my.adi" has to be passed as
    // "my.adi", "--stats".
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitOk;
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << '\n';
    return kExitOk;
  } catch (const CLI::ParseError& error) {
    err << error.what() << '\n' << "Run with --help for usage.\n";
    return kExitUsage;
  }
  // An empty name would be ignored in silence: the run would go without the file meant.
  for (const char* name : {"--settings", "--lists", "--stats-json"}) {
    // The count tells an option given with an empty value from one left out, as the string is
    // empty in both cases.
    if (app.count(name) > 0 && app.get_option(name)->as<std::string>().empty()) {
      err << name << ": the file name is empty\n"
          << "Run with --help for usage.\n";
      return kExitUsage;
    }
  }

  // A folder given with --lists replaces the default folders; they are not searched as a fallback.
  const std::vector<std::string> folders = options.listsFolder.empty()
                                               ? lists::defaultListFolders()
                                               : std::vector<std::string>{options.listsFolder};
  lists::ListsLoad loaded = lists::loadReferenceLists(folders);
  if (!loaded.errors.empty()) {
    for (const std::string& error : loaded.errors) err << error << '\n';
    return kExitUsage;
  }
  // Refers into loaded, which must stay alive and unchanged until the run and its statistics are
  // done.
  const lists::ReferenceLists& referenceLists = loaded.lists;

  ConsoleFrontEnd frontEnd(out, err, options.onDataError == "cancel", progress);
  StopFlag engineStop{false};
  // The analysis and the run are handed engineStop and not the caller's flag, so the two have to
  // be connected before either starts.
  frontEnd.passStopOn(stopRequested, engineStop);
  if (!base::existsAt(options.source)) {
    err << "Source file not exists!\n";
    return kExitFailed;
  }
  if (auto reason = base::notRegularReason(options.source)) {
    err << "Cannot read " << options.source << ": " << *reason << '\n';
    return kExitFailed;
  }

  settings::IniFile profile;
  const bool useProfile = !options.settingsFile.empty();
  if (useProfile) {
    if (auto error = loadProfile(options.settingsFile, profile)) {
      err << *error << '\n';
      return kExitUsage;
    }
  }

  // SOURCE takes the place of "File Name": it is analysed first, then the profile is applied.
  // A profile that takes nothing from the analysis has the log read once: only its header end
  // is looked for before the run.
  settings::SettingsModel model(referenceLists);
  // Without --settings a null pointer stands for the profile, here and in the load below, rather
  // than an empty IniFile.
  const bool needsAnalysis =
      !settings::criteriaNeedingAnalysis(useProfile ? &profile : nullptr).empty();
  // Given to the model as a callback, so that load works the same way whether the log is read in
  // full or only its header is checked.
  const auto analyse = [&](const std::string& path, adif::SourceInventory& inventory,
                           const std::function<void(const adif::SourceInventory&)>& restore) {
    if (!needsAnalysis)
      return adif::checkHeaderOnly(path, inventory, frontEnd, engineStop, restore, splitOptions);
    return adif::analyseSourceFile(path, inventory, frontEnd, engineStop, restore, splitOptions);
  };
  // The analysis is part of filtering here: memory it cannot have ends it as the run's would.
  std::optional<adif::AnalysisOutcome> analysed;
  try {
    analysed = model
                   .load(useProfile ? &profile : nullptr, options.source, analyse,
                         settings::DateFormat::fromEnvironment(), filter::CalendarDate::today())
                   .analysis;
  } catch (const std::bad_alloc&) {
    err << "Not enough memory to filter " << options.source << '\n';
    return kExitFailed;
  }
  // A load that gives no analysis outcome is treated as NoFile, so the run starts only after
  // Finished.
  switch (analysed.value_or(adif::AnalysisOutcome::NoFile)) {
    case adif::AnalysisOutcome::Finished:
      break;
    case adif::AnalysisOutcome::Stopped:
      return kExitInterrupted;
    case adif::AnalysisOutcome::NoFile:
      err << "Source file not exists!\n";
      return kExitFailed;
    case adif::AnalysisOutcome::HeaderMissing:
    case adif::AnalysisOutcome::Failed:
      return kExitFailed;
  }
  // Taken after the load, since it is the load that applies the profile to the model.
  const filter::FilterSettings& settings = model.filter();
  stats::StatisticsOptions statisticsOptions = model.statisticsOptions();
  // Replaces whatever the model chose: awards are counted exactly when the statistics will be
  // printed or written.
  statisticsOptions.countAwards = options.stats || !options.statsJson.empty();

  if (!options.statsJson.empty()) {
    // Has to wait for the settings, because they decide which tables belong to the outputs.
    if (auto replaced = jsonWouldReplace(options, settings)) {
      err << "Cannot write " << options.statsJson << ": it is " << *replaced << '\n';
      return kExitUsage;
    }
    // Known before the run: a run that could not end with its JSON file writes nothing.
    if (auto problem = base::outputProblem(options.statsJson)) {
      err << *problem << '\n';
      return kExitFailed;
    }
  }

  stats::StatisticsTables statistics(statisticsOptions, referenceLists, '.');
  // Counting costs a good part of the run: only counts that are printed or written are taken.
  const bool counted = options.stats || !options.statsJson.empty();
  // The tables object exists in any case, but the run gets a null pointer for it when nothing will
  // be reported.
  filter::FilterRun run(settings, referenceLists, model.inventory(),
                        counted ? &statistics : nullptr, frontEnd, engineStop);
  // The clock and the split options have to be set before startRun, which does the work.
  run.setClock(clock);
  run.setSplitOptions(splitOptions);
  const filter::RunOutcome outcome = run.startRun(true);
  // Leaving here keeps the counts of an incomplete run from being printed or written.
  if (outcome != filter::RunOutcome::Finished) return exitCodeFor(outcome);
  if (options.stats) printStatistics(statistics, out);
  // Buffered output may fail only when it is flushed, for example on a full disk, so this is
  // checked before success is reported. A failure also leaves the JSON file unwritten.
  if (auto reason = frontEnd.flushOut()) {
    err << "Cannot write to standard output: " << *reason << '\n';
    return kExitFailed;
  }
  if (!options.statsJson.empty()) {
    // The run has already finished at this point: an error changes the exit status but does not
    // undo the filtered outputs.
    if (auto error = writeStatisticsJson(statistics, run.foundCount(), options.statsJson)) {
      err << *error << '\n';
      return kExitFailed;
    }
  }
  return kExitOk;
}

}  // namespace logsieve::cli
