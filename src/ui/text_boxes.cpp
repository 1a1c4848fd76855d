// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text_boxes.h"

#include <QKeyEvent>

namespace logsieve::ui {
namespace {

// Turns typed and pasted text into capitals through a validator that rewrites its input, and
// filters key presses for the call box before the line edit sees them. A key that passes the
// filter still goes through the validator, so a typed "d" ends up as "D".
bool isCallCharacter(QChar c) {
  const char16_t u = c.unicode();
  return u == '/' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

}  // namespace

QString capitals(QString text) {
  for (QChar& c : text) {
    if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(c.unicode() - 'a' + 'A');
  }
  return text;
}

QValidator::State CapitalsValidator::validate(QString& input, int&) const {
  input = capitals(input);
  return Acceptable;
}

CapitalsEdit::CapitalsEdit(QWidget* parent) : QLineEdit(parent) {
  setValidator(new CapitalsValidator(this));
}

void CallEdit::keyPressEvent(QKeyEvent* event) {
  const bool shortcut =
      event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const QString text = event->text();
  // Delete is excepted because Qt gives this key a text of its own, a control character that the
  // filter would otherwise drop.
  const bool typed = !text.isEmpty() && !shortcut && event->key() != Qt::Key_Delete;
  const bool backspace = event->key() == Qt::Key_Backspace && !shortcut;
  if (backspace || (typed && !(text.size() == 1 && isCallCharacter(text.at(0))))) {
    event->accept();  // dropped
    return;
  }
  CapitalsEdit::keyPressEvent(event);
}

}  // namespace logsieve::ui
