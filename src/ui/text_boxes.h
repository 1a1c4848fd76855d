// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's special text boxes: capitals only, and the call box's key filter.
#pragma once

#include <QLineEdit>
#include <QValidator>

namespace logsieve::ui {

// Turns a to z into capitals as they are typed or pasted; refuses nothing.
class CapitalsValidator : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

// Capitals of a to z only, as the engine compares them.
QString capitals(QString text);

// A box holding capitals.
class CapitalsEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CapitalsEdit(QWidget* parent = nullptr);
};

// The call box: of the typed characters it takes only "/", digits and letters. Blank, "*", "-"
// and Backspace are dropped; Delete, the cursor keys and the editing shortcuts still work, and
// pasted text is only turned into capitals.
class CallEdit : public CapitalsEdit {
  Q_OBJECT
 public:
  using CapitalsEdit::CapitalsEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace logsieve::ui
