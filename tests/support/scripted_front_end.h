// SPDX-License-Identifier: GPL-3.0-or-later
// A front end that answers from a script and records what it was told.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/front_end.h"

namespace logsieve::testing {

struct RecordedMessage {
  MessageKind kind;
  std::string text;
};

// Records every message and answers from a script (OK / Yes when the script is empty).
class ScriptedFrontEnd : public FrontEnd {
 public:
  Answer showMessage(MessageKind kind, const std::string& text) override;
  void setProgressMaximum(std::int64_t maximum) override { progressMaximum = maximum; }
  void setProgressPosition(std::int64_t position) override;
  void setProgressVisible(bool visible) override {
    progressShown += visible && !progressVisible ? 1 : 0;
    progressVisible = visible;
  }
  void setRunning(bool isRunning) override { running = isRunning; }
  void showFoundCount(std::int64_t count) override { foundCount = count; }
  void processEvents() override;
  void showSearchResults(const std::string& path) override { resultsShown.push_back(path); }
  void showNotice(const std::string& text) override { notices.push_back(text); }

  // Answers for the next messages that ask (OK/Cancel, Yes/No), in order.
  std::deque<Answer> answers;
  // When set, called on every processEvents (to press "Stop" during a run, for instance).
  std::function<void(int)> onEvents;
  std::vector<RecordedMessage> messages;
  std::vector<std::string> resultsShown;
  std::vector<std::string> notices;  // empty texts too, where a notice was taken away
  std::int64_t progressMaximum = -1;
  std::int64_t progressPosition = -1;
  // The largest position set while the maximum stood below it (-1: never).
  std::int64_t positionPastMaximum = -1;
  // How often the position was set to the maximum.
  int positionsAtMaximum = 0;
  int positionCalls = 0;
  bool progressVisible = false;
  int progressShown = 0;  // times the progress bar was made visible
  bool running = false;
  std::int64_t foundCount = -1;
  int eventCalls = 0;
};

}  // namespace logsieve::testing
