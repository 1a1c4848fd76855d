// SPDX-License-Identifier: GPL-3.0-or-later
// "Information": the help text, read-only, wrapped at the window's width.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace logsieve::ui {

class InformationWindow : public QDialog {
  Q_OBJECT
 public:
  // `versionText`: the main window's version label, which ends the help text.
  explicit InformationWindow(const QString& versionText, QWidget* parent = nullptr);

  QPlainTextEdit* text() const { return m_text; }

 private:
  QPlainTextEdit* m_text;
};

// The help text: ten paragraphs, each followed by an empty line, then the version line.
QStringList helpLines(const QString& versionText);

}  // namespace logsieve::ui
