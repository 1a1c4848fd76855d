// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QFocusEvent>
#include <QtTest>

#include "stats/statistics_options.h"
#include "support/statistics_probe.h"
#include "ui/digital_modes_dialog.h"

using namespace logsieve;

namespace {

// Two records in different modes, so each mode counts 1 and makes up 50.0 percent. In the mode
// grid CW is counted in row 2 and RTTY in row 6, the rows the tests below read.
constexpr const char* kLog =
    "Digital modes test\r\n<EOH>\r\n"
    "<CALL:4>K1AA <QSO_DATE:8>20230615 <BAND:3>20M <MODE:4>RTTY <EOR>\r\n"
    "<CALL:4>K1AB <QSO_DATE:8>20230616 <BAND:3>20M <MODE:2>CW <EOR>\r\n";

// Takes the selection by value, so the flip works on a copy and the caller's vector stays as the
// state to compare with.
std::vector<bool> reversed(std::vector<bool> selection) {
  selection.flip();
  return selection;
}

QListWidget* modesList(const testing::StatisticsDesk& desk) {
  return desk.find<QListWidget>("modesList");
}

// The rectangle is in the coordinates of the list's viewport, so clicks at this point have to be
// sent to the viewport and not to the list. The row must exist, as item() gives null for one that
// does not.
QPoint centreOf(QListWidget* list, int row) {
  return list->visualItemRect(list->item(row)).center();
}

}  // namespace

// Each test builds its own StatisticsDesk, so neither a selection nor counts carry over from one
// to the next. The tests press the dialog's buttons or entries and then compare what the dialog
// shows with the digital set in the model and with the mode rows of the statistics window.
class DigitalModesDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void listsTheModesWithTheBuiltInSetSelected() {
    testing::StatisticsDesk desk;
    ui::DigitalModesDialog* dialog = desk.window.digitalModesDialog();
    QCOMPARE(dialog->windowTitle(), "Digital Modes Selection");
    // The cast is needed because QCOMPARE wants the same type on both sides, and count() is an
    // int.
    QCOMPARE(modesList(desk)->count(), static_cast<int>(desk.state.lists.modes.size()));
    QCOMPARE(dialog->selection(), stats::builtInDigitalSelection(desk.state.lists));
  }

  // Every button takes the list's selection as the digital set and lays the mode rows out
  // anew, which zeroes the run's mode counts.
  void buttonsSetTheSelectionAndRebuildTheModeRows_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("everything");  // selected afterwards: all, or none
    QTest::newRow("Select all") << "selectAllButton" << true;
    QTest::newRow("Clear all") << "clearAllButton" << false;
  }
  void buttonsSetTheSelectionAndRebuildTheModeRows() {
    QFETCH(QString, button);
    QFETCH(bool, everything);
    testing::StatisticsDesk desk;
    desk.run(kLog);
    // The CW record has to be counted before the click, or the zero checked at the end would prove
    // nothing.
    QCOMPARE(desk.modeRow(2)[1].toString(), "      1");
    desk.click(button);
    const std::vector<bool> expected(desk.state.lists.modes.size(), everything);
    QCOMPARE(desk.window.digitalModesDialog()->selection(), expected);
    QCOMPARE(desk.state.model.statisticsOptions().digitalModes, expected);
    QCOMPARE(desk.modeRow(2)[1].toString(), "      0");
  }

  void reverseTwiceGivesBackTheFirstSelection() {
    testing::StatisticsDesk desk;
    const std::vector<bool> first = stats::builtInDigitalSelection(desk.state.lists);
    desk.click("reverseButton");
    // Checked after the first click as well: a button that did nothing would also give the first
    // selection back after two.
    QCOMPARE(desk.state.model.statisticsOptions().digitalModes, reversed(first));
    desk.click("reverseButton");
    QCOMPARE(desk.state.model.statisticsOptions().digitalModes, first);
    QCOMPARE(desk.window.digitalModesDialog()->selection(), first);
  }

  // "All digital as one" gathers the digital modes in row 4 and leaves dashes in row 6. With the
  // digital set emptied there is nothing to gather, so rows 5 to 13 carry their own modes again
  // while row 4 keeps the name DIGITAL.
  void clearAllWithAllDigitalOnLeavesTheModeRowsActive() {
    testing::StatisticsDesk desk;
    desk.find<QCheckBox>("allDigitalBox")->setChecked(true);
    QCOMPARE(desk.modeRow(6)[0].toString(), "   --- ");
    desk.click("clearAllButton");
    QCOMPARE(desk.modeRow(4), (QJsonArray{"DIGITAL", "      0", "   0.0"}));
    QCOMPARE(desk.modeRow(5)[0].toString(), "  SSTV");
    QCOMPARE(desk.modeRow(13)[0].toString(), "   PKT");
    // RTTY is no longer in the digital set, so its record goes to row 6 and DIGITAL stays at 0.
    // One record of two gives 50.0.
    desk.run(kLog);
    QCOMPARE(desk.modeRow(4)[1].toString(), "      0");
    QCOMPARE(desk.modeRow(6), (QJsonArray{"  RTTY", "      1", "  50.0"}));
  }

  // A click toggles the entry under it, whatever the modifier; dragging toggles nothing more.
  void aClickTogglesOneEntry() {
    testing::StatisticsDesk desk;
    ui::DigitalModesDialog* dialog = desk.window.digitalModesDialog();
    // The dialog must be on screen before the clicks, since they are aimed at the places where the
    // entries are laid out.
    dialog->showOver(&desk.window);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QListWidget* list = modesList(desk);
    QWidget* area = list->viewport();
    std::vector<bool> expected = dialog->selection();

    QTest::mouseClick(area, Qt::LeftButton, {}, centreOf(list, 0));
    expected[0] = !expected[0];
    QCOMPARE(desk.state.model.statisticsOptions().digitalModes, expected);

    // In an ordinary extended selection, Shift would select the whole range from entry 0 to entry
    // 4. Here entry 4 alone may change.
    QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, centreOf(list, 4));
    expected[4] = !expected[4];
    QCOMPARE(desk.state.model.statisticsOptions().digitalModes, expected);

    // The press lands on entry 1 and the drag passes over 2 and 3, so entry 1 alone is expected to
    // toggle.
    QTest::mousePress(area, Qt::LeftButton, {}, centreOf(list, 1));
    QTest::mouseMove(area, centreOf(list, 2));
    QTest::mouseMove(area, centreOf(list, 3));
    QTest::mouseRelease(area, Qt::LeftButton, {}, centreOf(list, 3));
    expected[1] = !expected[1];
    QCOMPARE(dialog->selection(), expected);
  }

  // Leaving the list without a change keeps a finished run's mode counts.
  void losingTheFocusAloneKeepsTheModeCounts() {
    testing::StatisticsDesk desk;
    desk.run(kLog);
    // The event is sent straight to the list, so the test needs no shown window and no real change
    // of focus.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(modesList(desk), &leave);
    QCOMPARE(desk.modeRow(6)[1].toString(), "      1");
  }

  void okHidesTheDialogAndKeepsTheSelection() {
    testing::StatisticsDesk desk;
    ui::DigitalModesDialog* dialog = desk.window.digitalModesDialog();
    dialog->showOver(&desk.window);
    desk.click("clearAllButton");
    desk.click("okButton");
    QVERIFY(dialog->isHidden());
    QCOMPARE(dialog->selection(), std::vector<bool>(desk.state.lists.modes.size(), false));
  }
};

// Supplies main() with a QApplication and runs the private slots. The moc file is included below
// it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(DigitalModesDialogTest)
#include "digital_modes_dialog_test.moc"
