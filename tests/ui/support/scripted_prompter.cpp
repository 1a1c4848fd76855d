// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted_prompter.h"

namespace logsieve::testing {

// A scripted answer goes to whichever box comes next, whatever its kind, so an unexpected box
// shifts the later answers; the box is recorded either way.
Answer ScriptedPrompter::ask(ui::BoxKind kind, const QString& text, const QString& details,
                             QWidget* owner) {
  boxes.push_back({kind, text, details, owner});
  if (!script.empty()) {
    const Answer answer = script.front();
    script.pop_front();
    return answer;
  }
  return kind == ui::BoxKind::Confirmation ? Answer::Yes : Answer::Ok;
}

}  // namespace logsieve::testing
