// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adif/output_paths.h"
#include "adif/record_stream.h"
#include "adif/source_inventory.h"
#include "base/front_end.h"
#include "base/helper_thread.h"
#include "base/output_file.h"
#include "base/two_core_split.h"
#include "filter/criteria.h"
#include "filter/filter_settings.h"
#include "filter/record_routing.h"
#include "lists/name_set.h"
#include "lists/reference_lists.h"
#include "stats/statistics_tables.h"

namespace logsieve::filter {

class SecondHalfRun;

enum class RunOutcome {
  Finished,          // reached the end of the source; the final message was shown
  Refused,           // a settings check failed; nothing was opened
  Failed,            // a file could not be read, created or written
  Stopped,           // the user confirmed a stop
  EndedByDataError,  // Cancel on a data error, or a record without CALL
};

// One execution of the filter over the source file, from "Go!" to the final message. The
// settings are read by reference, so a change made while the run goes on applies from the next
// record. Only the run talks to the front end: it shows the criteria's data problems, lets
// events run between batches of lines in every long phase, and asks the stop question there.
class FilterRun {
 public:
  FilterRun(const FilterSettings& settings, const lists::ReferenceLists& lists,
            const adif::SourceInventory& inventory, stats::StatisticsTables* statistics,
            FrontEnd& frontEnd, StopFlag& stopRequested);
  ~FilterRun();

  // How a large source is shared between two cores, and how helper threads are started (the
  // defaults suit the machine).
  void setSplitOptions(const base::SplitOptions& options) { m_splitOptions = options; }
  // The clock of the outputs' time stamp (the local time by default).
  void setClock(adif::LocalClock clock) { m_clock = std::move(clock); }

  // `sourceBoxShowsFile`: a source file is chosen and its analysis was not stopped.
  RunOutcome startRun(bool sourceBoxShowsFile);

  std::int64_t foundCount() const { return m_router ? m_router->found() : 0; }
  std::int64_t otherCount() const { return m_router ? m_router->other() : 0; }
  const adif::OutputPaths& paths() const { return m_paths; }
  // Whether the second half of a large source was tested on a thread of its own and taken in.
  bool secondHalfTaken() const { return m_secondHalfTaken; }

 private:
  enum class Routing { Continue, EndRun };
  // How meeting the split point of a large source ended.
  enum class Join { Merged, ReadOn, Stopped, Failed };

  RunOutcome run(bool sourceBoxShowsFile);
  // The duplicates of the source, when the duplicates filter is on; Finished when found.
  RunOutcome findDuplicates();
  RunOutcome readSource();
  Routing testAndRoute(const adif::Record& record);
  // Shows the problems in order; false when one was answered Cancel.
  bool showProblems(const std::vector<DataProblem>& problems);
  Routing route(const adif::Record& record, bool passes);
  void startSecondHalf();
  struct Intake;
  Join joinSecondHalf(std::int64_t position);
  bool takeIn(Intake& intake, SecondHalfRun& second, bool whole);
  // Writes a record the second half kept aside where its unique value sends it, and counts it.
  bool routeKeptAside(Intake& intake, bool passes);
  bool giveBack(std::unique_ptr<Intake>& intake);
  void retire(std::unique_ptr<SecondHalfRun> second);
  // Goes on without a second half: the other core is free for reading ahead and writing behind.
  void readOnAlone();
  bool secondHalfStillFits(const SecondHalfRun& second) const;
  // Whether a stop was asked for and, asked, confirmed (an unconfirmed one is forgotten).
  bool stopConfirmed();
  void showProgress(std::int64_t position);
  RunOutcome putOutputsInPlace();
  void discardOutputs();
  RunOutcome endEarly(RunOutcome outcome);
  RunOutcome failWith(const std::string& message);
  std::string finalMessage() const;

  const FilterSettings& m_settings;
  const lists::ReferenceLists& m_lists;
  const adif::SourceInventory& m_inventory;
  stats::StatisticsTables* m_statistics;
  FrontEnd& m_frontEnd;
  StopFlag& m_stopRequested;
  base::SplitOptions m_splitOptions;
  adif::LocalClock m_clock = adif::localNow;

  CriteriaCache m_criteriaCache;
  adif::RecordStream m_stream;
  std::optional<RecordRouter> m_router;  // writes to m_stream's outputs while it is open
  adif::OutputPaths m_paths;
  base::OutputFile m_text;  // the table exports, put in place with the outputs
  base::OutputFile m_csv;
  lists::NameSet m_uniqueValues;
  lists::NameSet m_externalValues;
  std::optional<DuplicateSet> m_duplicates;  // found before the run, when the filter is on
  std::int64_t m_progressMaximum = 0;
  // On a large source, the records after m_split are tested by a thread of their own.
  std::unique_ptr<SecondHalfRun> m_secondHalf;
  // One taken in, let go on a thread of its own (see retire()); joined before it goes.
  std::unique_ptr<SecondHalfRun> m_retired;
  base::HelperThread m_retiring;
  std::uint64_t m_split = 0;
  std::uint64_t m_statisticsLayout = 0;
  bool m_secondHalfTaken = false;
  std::int64_t m_unfinishedRecordLine = 0;  // of text after the last end-of-record tag
  std::string m_error;                      // a failure met while joining the second half
};

}  // namespace logsieve::filter
