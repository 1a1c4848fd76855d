// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted_front_end.h"

#include <algorithm>

namespace logsieve::testing {

// Takes scripted answers from the front of the queue and keeps what the program reports, for tests
// to check afterwards. Messages that do not ask leave the queue untouched.
Answer ScriptedFrontEnd::showMessage(MessageKind kind, const std::string& text) {
  messages.push_back({kind, text});
  const bool asks = kind == MessageKind::DataErrorOkCancel || kind == MessageKind::Confirmation;
  if (!asks || answers.empty()) return kind == MessageKind::Confirmation ? Answer::Yes : Answer::Ok;
  const Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

void ScriptedFrontEnd::setProgressPosition(std::int64_t position) {
  ++positionCalls;
  progressPosition = position;
  // The maximum starts at -1, so position 0 set before any maximum already counts as past it.
  if (position > progressMaximum) positionPastMaximum = std::max(positionPastMaximum, position);
  if (position == progressMaximum) ++positionsAtMaximum;
}

void ScriptedFrontEnd::processEvents() {
  ++eventCalls;
  if (onEvents) onEvents(eventCalls);
}

}  // namespace logsieve::testing
