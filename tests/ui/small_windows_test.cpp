// SPDX-License-Identifier: GPL-3.0-or-later
// The message boxes, the results window and the text shown from files.
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

#include "support/desktop_fixture.h"
#include "ui/display_text.h"
#include "ui/main_window.h"
#include "ui/message_box_prompter.h"
#include "ui/results_window.h"
#include "ui/window_front_end.h"

using namespace logsieve;

// Exercises the desktop's small pieces of user-visible text: modal message boxes, over-long
// records cut for a box, file bytes turned into text, the source file filter and the results
// window. The table-driven tests are pairs: a slot ending in _data fills rows, and QFETCH in its
// partner reads each row back by column name and type. These metatype declarations let the two
// enums travel through those columns. No test depends on another; files are made in a temporary
// folder of the test's own.
Q_DECLARE_METATYPE(ui::BoxKind)
Q_DECLARE_METATYPE(logsieve::Answer)

class SmallWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { testing::dropSizeHintWarnings(); }

  // Escape answers Ok where Ok is the only button; with a second button it gives the declining
  // one, Cancel or No. Icons and button sets are held as int to match what boxes() records.
  void boxes_data() {
    QTest::addColumn<ui::BoxKind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<Answer>("onEscape");
    QTest::newRow("error") << ui::BoxKind::Error << "Error" << int(QMessageBox::Critical)
                           << int(QMessageBox::Ok) << Answer::Ok;
    QTest::newRow("information") << ui::BoxKind::Information << "Information"
                                 << int(QMessageBox::Information) << int(QMessageBox::Ok)
                                 << Answer::Ok;
    QTest::newRow("data error") << ui::BoxKind::DataError << "Data Error"
                                << int(QMessageBox::NoIcon) << int(QMessageBox::Ok) << Answer::Ok;
    QTest::newRow("data error with cancel")
        << ui::BoxKind::DataErrorOkCancel << "Data Error" << int(QMessageBox::NoIcon)
        << int(QMessageBox::Ok | QMessageBox::Cancel) << Answer::Cancel;
    QTest::newRow("stop question")
        << ui::BoxKind::Confirmation << "Confirmation" << int(QMessageBox::Question)
        << int(QMessageBox::Yes | QMessageBox::No) << Answer::No;
    QTest::newRow("missing list") << ui::BoxKind::OpenError << "Open Error"
                                  << int(QMessageBox::NoIcon) << int(QMessageBox::Ok) << Answer::Ok;
  }
  // ask() blocks until its box closes, so the look at the box is queued first. The zero timer
  // fires inside the box's own event loop, copies what it shows and presses Escape, which lets
  // ask() return.
  void boxes() {
    QFETCH(ui::BoxKind, kind);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(Answer, onEscape);
    ui::MessageBoxPrompter prompter;
    QString seenCaption;
    // -1 matches no row, so a box that was never examined fails the comparisons at the end.
    int seenIcon = -1;
    int seenButtons = -1;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // A failed QVERIFY returns from this lambda only, not from boxes().
      QVERIFY(box != nullptr);
      seenCaption = box->windowTitle();
      seenIcon = box->icon();
      seenButtons = int(box->standardButtons());
      QTest::keyClick(box, Qt::Key_Escape);
    });
    QCOMPARE(prompter.ask(kind, "text"), onEscape);
    QCOMPARE(seenCaption, caption);
    QCOMPARE(seenIcon, icon);
    QCOMPARE(seenButtons, buttons);
  }

  void longRecordsAreCut_data() {
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("closing");
    QTest::addColumn<bool>("cut");
    // 13 + 400 + 5 = 418 characters, well past the 300 that stay visible; the cut keeps the 13
    // leading ones and 287 of the x's.
    const QString record = " <CALL:4>K1AB" + QString(400, 'x') + "<EOR>";
    const QString hfOnly = "\nConversion from FREQ to BAND is make for HF bands only.";
    QTest::newRow("short record") << "There is no Mode information in the recort: \n"
                                  << " <CALL:4>K1AB<EOR>"
                                  << "" << false;
    QTest::newRow("long record") << "There is no DXCC information in the recort: \n"
                                 << record << "" << true;
    QTest::newRow("long record, then the FREQ note")
        << "There is no valid FREQ information in record:\n"
        << record << hfOnly << true;
    // A record holding what looks like the note is still cut as a whole.
    QTest::newRow("long record that holds the note's words")
        << "There is no valid FREQ information in record:\n"
        << record + hfOnly + record << hfOnly << true;
  }
  // The three parts go in separately, so the cut never has to search for where the record ends. In
  // the last row the record contains the note itself, and all 892 characters of it must still
  // reach the details.
  void longRecordsAreCut() {
    QFETCH(QString, opening);
    QFETCH(QString, record);
    QFETCH(QString, closing);
    QFETCH(bool, cut);
    const ui::CutMessage shown =
        ui::cutRecordText({opening.toStdString(), record.toStdString(), closing.toStdString()});
    QVERIFY(shown.text.startsWith(opening));
    QVERIFY(shown.text.endsWith(closing));
    QCOMPARE(!shown.details.isEmpty(), cut);
    if (cut) {
      // The longest expected text is the one with the note: 46 + 300 + 4 + 56 = 406 characters.
      QVERIFY(shown.text.size() < 450);
      QCOMPARE(shown.text, opening + record.left(300) + " ..." + closing);
      QCOMPARE(shown.details, record);
    } else {
      QCOMPARE(shown.text, opening + record + closing);
    }
  }

  // Bytes that form valid UTF-8 are read as such; otherwise the whole text is taken as Latin-1,
  // one character per byte. A lone E9 or a trailing C3 lacks its continuation bytes, so "ab" and
  // C3 give three characters.
  void textFromFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ASCII") << QByteArray("DL1ABC") << "DL1ABC";
    QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9") << QString::fromUtf8("Caf\xc3\xa9");
    QTest::newRow("Latin-1") << QByteArray("Caf\xe9") << QString::fromLatin1("Caf\xe9");
    QTest::newRow("a cut UTF-8 sequence") << QByteArray("ab\xc3") << QString::fromLatin1("ab\xc3");
  }
  void textFromFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(ui::displayText(bytes.toStdString()), shown);
  }

  // "*.ADI" and "*.Adi" are logs too.
  void sourceFilterIgnoresLetterCase() {
    testing::TempDir dir;
    for (const char* name : {"a.adi", "b.ADI", "c.Adi", "d.txt"}) dir.write(name, "");
    QFileDialog dialog;
    // Qt's own dialog lists files through a QFileSystemModel child, which the search below needs;
    // a native dialog would not offer one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(ui::MainWindow::kSourceFilter);
    dialog.setDirectory(QString::fromStdString(dir.path()));
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model != nullptr);
    const QModelIndex folder = model->index(QString::fromStdString(dir.path()));
    // The model reads the folder in the background, so the count is polled. Four files were
    // written and d.txt must be filtered out, which leaves three.
    QTRY_COMPARE(model->rowCount(folder), 3);
    QStringList shown;
    for (int row = 0; row < 3; ++row) shown << model->fileName(model->index(row, 0, folder));
    shown.sort();
    QCOMPARE(shown, (QStringList{"a.adi", "b.ADI", "c.Adi"}));
  }

  void largeResultIsShownInItsFirstPart() {
    testing::TempDir dir;
    // Each line is exactly 100 bytes, so the loop stops at the first multiple of 100 above
    // kShownBytes and "the end" falls outside the part shown.
    const std::string line = std::string(99, 'x') + "\n";
    std::string text;
    while (text.size() <= ui::ResultsWindow::kShownBytes) text += line;
    const std::string path = dir.write("log_filtered.adi", text + "the end\n");
    ui::ResultsWindow results;
    results.load(path);
    const QString shown = results.text()->toPlainText();
    QVERIFY(!shown.contains("the end"));
    QVERIFY(shown.startsWith(QString::fromStdString(line)));
    QVERIFY(shown.contains("more than 16 MiB"));
    QVERIFY(shown.contains(QString::fromStdString(path)));
    // The 200 extra characters leave room for the notice, which includes the path.
    QVERIFY(shown.size() <= static_cast<qsizetype>(ui::ResultsWindow::kShownBytes) + 200);
  }
};

// The macro supplies the QApplication that widgets need. The moc include has to follow because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(SmallWindowsTest)
#include "small_windows_test.moc"
