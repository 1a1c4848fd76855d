// SPDX-License-Identifier: GPL-3.0-or-later
// A Prompter for window tests: records every box and answers from a script.
#pragma once

#include <deque>
#include <vector>

#include "ui/prompter.h"

namespace logsieve::testing {

struct RecordedBox {
  ui::BoxKind kind;
  QString text;
  QString details;
  QWidget* owner;
};

class ScriptedPrompter : public ui::Prompter {
 public:
  // Answers in order; when the script is empty: OK, or Yes for a question.
  Answer ask(ui::BoxKind kind, const QString& text, const QString& details = {},
             QWidget* owner = nullptr) override;

  std::deque<Answer> script;
  std::vector<RecordedBox> boxes;
};

}  // namespace logsieve::testing
