// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/message_box_prompter.h"

#include <QMessageBox>

namespace logsieve::ui {
namespace {

struct BoxLook {
  const char* caption;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton escape;  // what Escape and the close box answer
};

BoxLook lookOf(BoxKind kind) {
  switch (kind) {
    case BoxKind::Error:
      return {"Error", QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok};
    case BoxKind::Information:
      return {"Information", QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok};
    case BoxKind::DataError:
      return {"Data Error", QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok};
    case BoxKind::DataErrorOkCancel:
      return {"Data Error", QMessageBox::NoIcon, QMessageBox::Ok | QMessageBox::Cancel,
              QMessageBox::Cancel};
    case BoxKind::Confirmation:
      return {"Confirmation", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
              QMessageBox::No};
    case BoxKind::OpenError:
      break;
  }
  return {"Open Error", QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok};
}

Answer answerFor(int button) {
  switch (button) {
    case QMessageBox::Cancel:
      return Answer::Cancel;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      return Answer::Ok;
  }
}

// A record of a log written without blanks is one long word, which would make the box wider
// than the screen: invisible break chances let it wrap. Only the box shows them.
QString wrappable(const QString& text) {
  constexpr qsizetype kLongestRun = 60;
  QString shown;
  shown.reserve(text.size() + text.size() / kLongestRun);
  qsizetype run = 0;
  for (const QChar c : text) {
    run = c.isSpace() ? 0 : run + 1;
    if (run > kLongestRun && !c.isLowSurrogate()) {
      shown += QChar(0x200B);  // zero-width space
      run = 1;
    }
    shown += c;
  }
  return shown;
}

}  // namespace

Answer MessageBoxPrompter::ask(BoxKind kind, const QString& text, const QString& details,
                               QWidget* owner) {
  const BoxLook look = lookOf(kind);
  QMessageBox box(look.icon, look.caption, wrappable(text), look.buttons,
                  owner != nullptr ? owner : m_parent.data());
  box.setTextFormat(Qt::PlainText);
  box.setEscapeButton(look.escape);
  if (!details.isEmpty()) box.setDetailedText(details);
  return answerFor(box.exec());
}

}  // namespace logsieve::ui
