// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/results_window.h"

#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ui/display_text.h"

namespace logsieve::ui {

// Shows a result file in a plain text editor with a fixed-pitch font and no line wrapping, so
// columns stay aligned. Each load replaces the text with the start of the file, up to kShownBytes,
// or with an error message where the file cannot be opened. Edits stay in the widget, as nothing
// here writes to the file.
ResultsWindow::ResultsWindow(QWidget* parent) : QDialog(parent), m_text(new QPlainTextEdit(this)) {
  setObjectName("Form8");
  setWindowTitle("Search results");
  setSizeGripEnabled(true);
  m_text->setObjectName("Memo1");
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(8);
  m_text->setFont(fixed);
  m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_text);
  resize(746, 640);
}

void ResultsWindow::load(const std::string& path) {
  m_text->clear();
  QFile file(QFile::decodeName(path.c_str()));
  if (!file.open(QIODevice::ReadOnly)) {
    m_text->setPlainText("Cannot read " + displayText(path) + ": " + file.errorString());
    return;
  }
  // Asks for one byte more than is shown: only a longer file delivers it, so a file of exactly 16
  // MiB is not cut.
  QByteArray bytes = file.read(static_cast<qint64>(kShownBytes) + 1);
  const bool cut = bytes.size() > static_cast<qsizetype>(kShownBytes);
  if (cut) {
    // Cut at a line end, so no character is split.
    bytes.truncate(static_cast<qsizetype>(kShownBytes));
    // A part without any line end stays cut at the byte limit.
    const qsizetype lineEnd = bytes.lastIndexOf('\n');
    if (lineEnd >= 0) bytes.truncate(lineEnd + 1);
  }
  QString text =
      displayText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (cut) {
    text += "\n... The view ends here: the whole result is " + QString::number(file.size()) +
            " bytes long, more than 16 MiB. It is in the file " + displayText(path) + "\n";
  }
  m_text->setPlainText(text);
}

}  // namespace logsieve::ui
