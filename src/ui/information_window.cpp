// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/information_window.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace logsieve::ui {

// Makes the help text and shows it in a read-only dialog. helpLines() turns the fixed paragraphs
// and the version text into a list of lines; the window's constructor joins them and fills the
// text box once, so the text stays as it was when the window was made.
QStringList helpLines(const QString& versionText) {
  // A comma ends a paragraph; neighbouring literals without one are joined by the compiler. A lost
  // comma would silently merge two paragraphs, and a break inside a paragraph needs its blank
  // within the quotes.
  static const char* const kParagraphs[] = {
      "This program is designed to ADIF file filtering.",
      "Records, that meet selected criterions, are saved in xxx_filtered.adi file, all others in "
      "xxx_unfiltered.adi file (where xxx-name of ADI source file).",
      "Modes, bands and DXCC are taken from external files: ADIFMode.txt, ADIFBand.txt and "
      "ADIFDXCC.txt. The first two files are the same as in Logger32. Files must be placed in the "
      "Logsieve program directory.",
      "Mutliselect option is active for Modes and Bands (first click select, secound deselect "
      "Band/Mode).",
      "Asterix (*) can be used in some fields to select \"not empty\" records (e.g. to select all "
      "QSO with defined Gridsquare).",
      "For some fields asterix has another funtion. For example N0CALL and N0CALL/5 are not the "
      "same words. So if you type N0CALL, record with N0CALL/5 doesn't match filter settings, but "
      "N0CALL* does.",
      "Very similar situation is, if field has more information then you search, e.g. "
      "<CREDIT_GRANTED:25>DXCC,DXCC_MIXED,DXCC_RTTY. If you want to find records with DXCC_RTTY, "
      "you must use DXCC_RTTY* word to search.",
      "If filter \"Records with unique value\" is active, program chooses only the first QSO  from "
      "selected ADIF field. E.g. if ADIF fields \"DXCC\" is selected, program saves the first QSO "
      "from each country.",
      "In option \"Fields selection\" it is possible to reduce size of ADIF file by select fields "
      "to save - not all ADIF fields must be saved in xxx_filtered.adi file.",
      "\"External data\" panel can be used to select records, whose value in selected field is "
      "equal to data saved in external file. "
      "E.g. if external file contain callsigns (each call in separate line), xxx_filtered.adi file "
      "will have all QSOs with stations from external file.",
  };
  QStringList lines;
  for (const char* paragraph : kParagraphs) {
    // The empty string becomes an empty line once the list is joined, so ten paragraphs give
    // twenty entries before the version line.
    lines << paragraph << QString();
  }
  // The + binds tighter than <<, so the version and the licence text form a single entry.
  lines << versionText + " - free software under the GNU GPL, version 3 or later";
  return lines;
}

InformationWindow::InformationWindow(const QString& versionText, QWidget* parent)
    : QDialog(parent), m_text(new QPlainTextEdit(this)) {
  setObjectName("Form9");
  setWindowTitle("Information");
  setSizeGripEnabled(true);
  m_text->setObjectName("Memo1");
  m_text->setReadOnly(true);
  m_text->setFont(QFont("Arial", 12));
  m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Set as plain text, the sample "<CREDIT_GRANTED:25>" appears as written; read as HTML it would
  // be taken for a tag.
  m_text->setPlainText(helpLines(versionText).join('\n'));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_text);
  // Only the starting size: the layout lets the text fill the window when the user resizes it.
  resize(731, 506);
}

}  // namespace logsieve::ui
