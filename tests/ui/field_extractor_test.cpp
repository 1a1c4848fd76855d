// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "support/desktop_fixture.h"
#include "support/shipped_lists.h"
#include "ui/field_extractor_dialog.h"

using namespace logsieve;

namespace {

using Names = std::vector<std::string>;

// The dialog filled from a source file with these field names (and no saved choice).
struct Extractor {
  // Names are given to the dialog through the model, just as a source file's would be: the source
  // is chosen with an analysis that reports them, and then the extracted fields are set.
  explicit Extractor(const Names& names, const Names& extracted = {})
      : model(testing::shippedLists()), dialog(model) {
    // Takes the place of reading the file. It puts the given names in the inventory, hands that to
    // restore and reports a finished analysis, so the log written below needs no records.
    const auto analyse = [&](const std::string&, adif::SourceInventory& inventory,
                             const auto& restore) {
      inventory.fieldNames = names;
      inventory.headerFound = true;
      // Called after the names are filled in, because restore works on the inventory it is given.
      restore(inventory);
      return adif::AnalysisOutcome::Finished;
    };
    model.chooseSource(dir.write("log.adi", "<EOH>\n"), analyse, nullptr);
    // Has to follow chooseSource, since choosing a source restores the saved choice and would
    // replace this one.
    model.setExtractFields(extracted);
  }
  void selectLeft(int row) { dialog.leftList()->setCurrentRow(row); }
  void selectRight(int row) { dialog.rightList()->setCurrentRow(row); }
  QString shownName() const { return dialog.nameDisplay()->text(); }
  // A reference into the model, so each call sees the fields as the last move left them.
  const Names& kept() const { return model.filter().extractFields; }

  // The order of these members matters: the dialog is built from the model and so comes after it.
  // They are destroyed in reverse, the dialog first and the directory last.
  testing::TempDir dir;
  settings::SettingsModel model;
  ui::FieldExtractorDialog dialog;
};

}  // namespace

// Most tests call the dialog's move methods directly on an Extractor and check three things that
// must agree: the two lists, the name display and the extract fields in the model. The last one
// goes through the main window, because it is about saved settings and Browse.
class FieldExtractorTest : public QObject {
  Q_OBJECT

 private slots:
  // With the left list emptied there is no next entry to select, so its current row becomes -1,
  // while the display keeps the name that was just moved.
  void movingTheOnlyLeftEntry() {
    Extractor extractor({"CALL"});
    extractor.selectLeft(0);
    extractor.dialog.moveRight();
    QCOMPARE(extractor.kept(), Names{"CALL"});
    QVERIFY(extractor.dialog.leftNames().empty());
    QCOMPARE(extractor.dialog.leftList()->currentRow(), -1);
    QCOMPARE(extractor.shownName(), "CALL");
  }

  // Moving CALL from row 1 leaves BAND and MODE, and row 1 is now MODE. Moving MODE from row 2
  // leaves two entries and no row 2, so the new last one, CALL, is selected.
  void rightArrowSelectsTheNextOrTheNewLast_data() {
    QTest::addColumn<int>("moved");
    QTest::addColumn<QString>("selectedAfter");
    QTest::newRow("from the middle") << 1 << "MODE";
    QTest::newRow("the last") << 2 << "CALL";
  }
  void rightArrowSelectsTheNextOrTheNewLast() {
    QFETCH(int, moved);
    QFETCH(QString, selectedAfter);
    Extractor extractor({"BAND", "CALL", "MODE"});
    extractor.selectLeft(moved);
    extractor.dialog.moveRight();
    QCOMPARE(extractor.dialog.leftList()->currentItem()->text(), selectedAfter);
    QCOMPARE(extractor.shownName(), selectedAfter);
  }

  void leftArrowPutsTheNameInItsSortedPlace() {
    // Extracted names are missing from the left list, which starts as BAND and MODE. The right
    // list keeps the order of choice, so its row 1 is CALL.
    Extractor extractor({"BAND", "CALL", "MODE", "QSO_DATE"}, {"QSO_DATE", "CALL"});
    extractor.selectRight(1);
    extractor.dialog.moveLeft();
    // CALL goes back between BAND and MODE and not to the end. On the right, QSO_DATE is what
    // remains and becomes the shown name.
    QCOMPARE(extractor.dialog.leftNames(), (Names{"BAND", "CALL", "MODE"}));
    QCOMPARE(extractor.kept(), Names{"QSO_DATE"});
    QCOMPARE(extractor.shownName(), "QSO_DATE");
  }

  void upAndDownStopAtTheEnds_data() {
    QTest::addColumn<int>("selected");  // -1: none
    QTest::addColumn<bool>("up");
    QTest::addColumn<QStringList>("after");
    const QStringList unchanged{"CALL", "BAND", "MODE"};
    QTest::newRow("up on the first") << 0 << true << unchanged;
    QTest::newRow("down on the last") << 2 << false << unchanged;
    QTest::newRow("up with nothing selected") << -1 << true << unchanged;
    QTest::newRow("down with nothing selected") << -1 << false << unchanged;
    // From CALL, BAND, MODE, moving the last one up swaps MODE with BAND. A move changes places
    // with one neighbour and does not wrap around.
    QTest::newRow("up on the last") << 2 << true << QStringList{"CALL", "MODE", "BAND"};
    QTest::newRow("down on the first") << 0 << false << QStringList{"BAND", "CALL", "MODE"};
  }
  void upAndDownStopAtTheEnds() {
    QFETCH(int, selected);
    QFETCH(bool, up);
    QFETCH(QStringList, after);
    Extractor extractor({"BAND", "CALL", "MODE"}, {"CALL", "BAND", "MODE"});
    // For -1 the right list is left untouched, which is the state with nothing selected.
    if (selected >= 0) extractor.selectRight(selected);
    if (up) {
      extractor.dialog.moveUp();
    } else {
      extractor.dialog.moveDown();
    }
    QStringList fields;
    for (const std::string& name : extractor.kept()) fields << QString::fromStdString(name);
    QCOMPARE(fields, after);
  }

  void minimumFields_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("extracted");
    QTest::addColumn<QStringList>("after");
    const QStringList all{"BAND", "CALL", "MODE", "NAME", "QSO_DATE", "TIME_ON"};
    // The result replaces the earlier choice, order included: NAME is dropped although it was
    // chosen, and CALL comes first although it was chosen last.
    QTest::newRow("whatever was chosen")
        << all << QStringList{"MODE", "NAME", "CALL"}
        << QStringList{"CALL", "QSO_DATE", "TIME_ON", "BAND", "MODE"};
    // A minimum field the file does not have is skipped, and the others keep their order.
    QTest::newRow("a file without TIME_ON")
        << QStringList{"BAND", "CALL", "MODE", "QSO_DATE"} << QStringList{}
        << QStringList{"CALL", "QSO_DATE", "BAND", "MODE"};
  }
  void minimumFields() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, extracted);
    QFETCH(QStringList, after);
    Names fieldNames;
    for (const QString& name : names) fieldNames.push_back(name.toStdString());
    Names chosen;
    for (const QString& name : extracted) chosen.push_back(name.toStdString());
    Extractor extractor(fieldNames, chosen);
    extractor.dialog.minimumFields();
    QStringList fields;
    for (const std::string& name : extractor.kept()) fields << QString::fromStdString(name);
    QCOMPARE(fields, after);
    // Each name of the file must be in exactly one list. In the first row 1 left (NAME) and 5 kept
    // make 6, in the second 0 and 4 make 4.
    QCOMPARE(extractor.dialog.leftNames().size() + extractor.kept().size(), fieldNames.size());
  }

  void clickingOneListClearsTheOther() {
    Extractor extractor({"BAND", "CALL", "MODE"}, {"MODE"});
    // MODE is extracted, so the left list holds BAND and CALL, and row 1 is CALL.
    extractor.selectLeft(1);
    QCOMPARE(extractor.shownName(), "CALL");
    extractor.selectRight(0);
    QCOMPARE(extractor.shownName(), "MODE");
    QVERIFY(extractor.dialog.leftList()->selectedItems().isEmpty());
  }

  void okEmptiesTheNameButTheCloseBoxDoesNot() {
    Extractor extractor({"BAND", "CALL"});
    extractor.selectLeft(0);
    extractor.dialog.close();
    QCOMPARE(extractor.shownName(), "BAND");
    // The OK button is found by its caption, so a changed caption would leave the name in place
    // and fail the check below.
    for (QPushButton* button : extractor.dialog.findChildren<QPushButton*>()) {
      if (button->text() == "OK") button->click();
    }
    QCOMPARE(extractor.shownName(), QString());
  }

  // The list that takes the focus when the dialog opens marks its first entry without choosing
  // it: the name display stays empty until a name is chosen, by the keyboard too.
  void openingShowsNoName() {
    Extractor extractor({"A_INDEX", "BAND", "CALL"}, {"CALL"});
    extractor.dialog.show();
    extractor.dialog.activateWindow();
    // The focus widget is known only once the window is active, so the wait must come before the
    // check.
    QVERIFY(QTest::qWaitForWindowActive(&extractor.dialog));
    QCOMPARE(QApplication::focusWidget(), extractor.dialog.leftList());
    QCOMPARE(extractor.shownName(), QString());

    // The marked entry is A_INDEX, so one Down reaches BAND, and this real choice fills the
    // display.
    QTest::keyClick(extractor.dialog.leftList(), Qt::Key_Down);
    QCOMPARE(extractor.shownName(), "BAND");
    extractor.dialog.moveRight();
    // A moved name is added at the end of the extracted fields, here after CALL, and not sorted
    // in.
    QCOMPARE(extractor.kept(), (Names{"CALL", "BAND"}));
  }

  // A new source file starts from the fields saved at the last close, not from this run's choice.
  void browseRestoresTheSavedChoiceForTheNewFile() {
    const std::string saved =
        "[ADIF Fields]\nUse fields filter=1\nField 0=MODE\nField 1=NAME\nField 2=CALL\n";
    testing::DesktopFixture desktop(&saved);
    desktop.start();
    desktop.chooseOnBrowse(
        desktop.dir.write("a.adi", "<EOH>\n<CALL:2>K1<MODE:2>CW<NAME:2>Al<EOR>\n"));
    desktop.find<QPushButton>("Button1")->click();
    QCOMPARE(desktop.settings().extractFields, (Names{"MODE", "NAME", "CALL"}));
    // Changes this run's choice to CALL, MODE. The saved order is MODE before CALL, so the check
    // after the second file can tell the two apart.
    desktop.windows().extractor->minimumFields();

    desktop.chooseOnBrowse(
        desktop.dir.write("b.adi", "<EOH>\n<CALL:2>K1<MODE:2>CW<BAND:3>20M<EOR>\n"));
    desktop.find<QPushButton>("Button1")->click();

    // NAME is in the saved choice but not in the second file, so it is left out, and the rest
    // keeps its saved order. BAND was never saved and stays on the left.
    QCOMPARE(desktop.settings().extractFields, (Names{"MODE", "CALL"}));
    QCOMPARE(desktop.windows().extractor->leftNames(), Names{"BAND"});
    QVERIFY(desktop.check("CheckBox16")->isChecked());
  }
};

QTEST_MAIN(FieldExtractorTest)
#include "field_extractor_test.moc"
