// SPDX-License-Identifier: GPL-3.0-or-later
// Shared helpers for the tests: temporary folders, files as bytes, and a scripted front end.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "adif/source_inventory.h"
#include "filter/filter_run.h"
#include "filter/filter_settings.h"
#include "filter/front_end.h"
#include "lists/reference_lists.h"
#include "stats/statistics_tables.h"

namespace logsieve::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }
  // Writes `bytes` to `name` in the folder and returns its path.
  std::string write(const std::string& name, const std::string& bytes) const;

 private:
  std::string m_path;
};

std::string readFile(const std::string& path);
bool pathExists(const std::string& path);

// The list files shipped in data/.
const lists::ReferenceLists& shippedLists();
std::string dataFolder();

struct RecordedMessage {
  MessageKind kind;
  std::string text;
};

// Records every message and answers from a script (OK / Yes when the script is empty).
class ScriptedFrontEnd : public FrontEnd {
 public:
  Answer showMessage(MessageKind kind, const std::string& text) override;
  void setProgressMaximum(std::int64_t maximum) override { progressMaximum = maximum; }
  void setProgressPosition(std::int64_t position) override { progressPosition = position; }
  void setProgressVisible(bool visible) override { progressVisible = visible; }
  void setRunning(bool isRunning) override { running = isRunning; }
  void showFoundCount(std::int64_t count) override { foundCount = count; }
  void processEvents() override;
  void showSearchResults(const std::string& path) override { resultsShown.push_back(path); }

  // Answers for the next messages that ask (OK/Cancel, Yes/No), in order.
  std::deque<Answer> answers;
  // When set, called on every processEvents (to press "Stop" during a run, for instance).
  std::function<void(int)> onEvents;
  std::vector<RecordedMessage> messages;
  std::vector<std::string> resultsShown;
  std::int64_t progressMaximum = -1;
  std::int64_t progressPosition = -1;
  bool progressVisible = false;
  bool running = false;
  std::int64_t foundCount = -1;
  int eventCalls = 0;
};

// A filter run over `log`, written as log.adi into a fresh folder, with the shipped lists and
// every setting at its start value.
struct RunFixture {
  explicit RunFixture(const std::string& log);
  filter::RunOutcome run();

  TempDir dir;
  filter::FilterSettings settings;
  adif::SourceInventory inventory;
  stats::StatisticsTables* statistics = nullptr;  // counted into when set
  ScriptedFrontEnd frontEnd;
  StopFlag stop{false};
  std::int64_t found = 0;
  std::int64_t other = 0;
  bool secondHalfTaken = false;
};

struct CliResult {
  int exitCode;
  std::string out;
  std::string err;
};
// Runs logsieve-cli in-process with `args` (without the program name).
CliResult runWith(const std::vector<std::string>& args);

// Replaces the timestamp of the header comment lines so outputs can be compared as bytes.
std::string maskTimestamps(std::string text);

}  // namespace logsieve::testing
