// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "support/desktop_fixture.h"
#include "ui/selection_list_dialog.h"
#include "ui/zone_dialog.h"

using namespace logsieve;

namespace {

// Finds a box by its object name. Positions run through both groups, 1 to 40 for CQ and 41 to 130
// for ITU, so ITU zone 5 is position 45. The callers use the result unchecked, so the position
// must exist.
QCheckBox* zoneBox(ui::ZoneDialog* zones, int position) {
  return zones->findChild<QCheckBox*>(QString("checkbox%1").arg(position));
}

// The point is in the coordinates of the list's viewport, so mouse events that use it must go to
// the viewport and not to the list itself.
QPoint centreOf(QListWidget* list, int row) {
  return list->visualItemRect(list->item(row)).center();
}

// Returns the first button below the given widget whose caption matches exactly. Captions can
// repeat, as "Clear all" may in the zone dialog, so pass a group box to pick the button of one
// group. A missing caption ends the test program through qFatal, so callers never get null.
QPushButton* buttonOf(QWidget* dialog, const QString& caption) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->text() == caption) return button;
  }
  qFatal("no button %s", qPrintable(caption));
}

// The band or the mode dialog, and the selection it shows.
struct ListDialog {
  ui::SelectionListDialog* dialog;
  // Reads the settings afresh at each call, so a test can keep one ListDialog and compare after
  // every click.
  std::function<const std::vector<bool>&()> selection;
};

// Any name but "bands" gives the mode dialog. The lambdas hold the fixture by reference, so it
// must outlive the result. Their return type is spelled out because a lambda without it would
// return a copy, and the reference handed on by std::function would then dangle.
ListDialog listDialog(testing::DesktopFixture& desktop, const QString& which) {
  if (which == "bands")
    return {desktop.windows().bands,
            [&desktop]() -> const std::vector<bool>& { return desktop.settings().selectedBands; }};
  return {desktop.windows().modes,
          [&desktop]() -> const std::vector<bool>& { return desktop.settings().selectedModes; }};
}

}  // namespace

// Each test builds its own DesktopFixture, so no selection carries over from one test or data row
// to the next.
class SelectionDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test does not run a slot ending in "_data" as a test of its own, so this one can serve as
  // the shared table that the data functions of the twin tests call.
  void twinDialogs_data() {
    QTest::addColumn<QString>("which");
    QTest::newRow("band dialog") << "bands";
    QTest::newRow("mode dialog") << "modes";
  }

  void clickTogglesOneEntryAndDraggingSelectsNothing_data() { twinDialogs_data(); }
  void clickTogglesOneEntryAndDraggingSelectsNothing() {
    QFETCH(QString, which);
    testing::DesktopFixture desktop;
    desktop.start();
    const ListDialog twin = listDialog(desktop, which);
    twin.dialog->show();
    // The rows need their final places before centreOf() can give points to click on.
    QVERIFY(QTest::qWaitForWindowExposed(twin.dialog));
    QListWidget* list = twin.dialog->list();
    QWidget* viewport = list->viewport();

    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(list, 1));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(list, 3));
    // In a list with the usual extended selection, Shift would select the range from row 3 to row
    // 5. Here only row 5 may join, and row 4 must stay off.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, centreOf(list, 5));
    std::vector<bool> expected(static_cast<std::size_t>(list->count()), false);
    expected[1] = expected[3] = expected[5] = true;
    QCOMPARE(twin.selection(), expected);

    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(list, 3));
    expected[3] = false;
    QCOMPARE(twin.selection(), expected);

    QTest::mousePress(viewport, Qt::LeftButton, {}, centreOf(list, 7));
    // A move caused by no button, with the left one held down, is what makes this a drag. Only row
    // 7, where the press fell, may change: rows 8 and 9 stay unselected.
    QMouseEvent move(QEvent::MouseMove, centreOf(list, 9), viewport->mapToGlobal(centreOf(list, 9)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centreOf(list, 9));
    expected[7] = true;
    QCOMPARE(twin.selection(), expected);

    twin.dialog->close();  // the close box keeps the selection as "OK" does
    QCOMPARE(twin.selection(), expected);
  }

  void buttonsSelectReverseAndClear_data() { twinDialogs_data(); }
  void buttonsSelectReverseAndClear() {
    QFETCH(QString, which);
    testing::DesktopFixture desktop;
    const ListDialog twin = listDialog(desktop, which);
    const auto selected = [&] {
      return std::count(twin.selection().begin(), twin.selection().end(), true);
    };
    // Nothing is selected in a new fixture, so one Reverse must select every entry. This also
    // shows that the button has an effect, which the double Reverse below could not tell from a
    // button that does nothing.
    buttonOf(twin.dialog, "Reverse")->click();
    QCOMPARE(selected(), static_cast<long>(twin.dialog->list()->count()));
    // One entry is switched off to make the selection uneven: with n entries the count goes from n
    // - 1 to 1 and back to n - 1. The change is made on the list item, yet must show in the
    // settings too.
    twin.dialog->list()->item(2)->setSelected(false);
    const std::vector<bool> before = twin.selection();
    buttonOf(twin.dialog, "Reverse")->click();
    buttonOf(twin.dialog, "Reverse")->click();
    QCOMPARE(twin.selection(), before);
    QVERIFY(!twin.dialog->list()->item(2)->isSelected());
    buttonOf(twin.dialog, "Clear all")->click();
    QCOMPARE(selected(), 0);
    buttonOf(twin.dialog, "Select all")->click();
    QCOMPARE(selected(), static_cast<long>(twin.dialog->list()->count()));
    QVERIFY(twin.dialog->list()->item(2)->isSelected());
  }

  // The mode dialog's group buttons and "Match SUBMODE" reach the settings (their rules are the
  // settings model's, tested there).
  void modeDialogAddsGroupsAndMatchesSubmodes() {
    testing::DesktopFixture desktop;
    ui::SelectionListDialog* modes = desktop.windows().modes;
    modes->findChild<QPushButton*>("CWModesButton")->click();
    // The row in the list is also the index into selectedModes, which the check on the settings
    // below relies on.
    const int cw = modes->list()->row(modes->list()->findItems("CW", Qt::MatchExactly).front());
    QVERIFY(modes->list()->item(cw)->isSelected());
    QVERIFY(desktop.settings().selectedModes[static_cast<std::size_t>(cw)]);
    // Choosing modes must not switch the mode filter on by itself, and neither must "Match
    // SUBMODE" further down.
    QVERIFY(!desktop.settings().useModeFilter);
    auto* submode = modes->findChild<QCheckBox*>("MatchSubmodeBox");
    QCOMPARE(submode->text(), "Match SUBMODE");
    submode->click();
    QVERIFY(desktop.settings().matchSubmode);
    QVERIFY(!desktop.settings().useModeFilter);
  }

  // The rule behind the rows: a CQ action moves the choice to CQ only if it changes at least one
  // CQ box. With all 40 ticked, "Select all" changes none and ITU stays. With only zone 3 ticked,
  // "Clear all" changes one box and CQ is chosen.
  void zoneGroupChoice_data() {
    QTest::addColumn<bool>("ituChosen");
    QTest::addColumn<QList<int>>("ticked");  // positions: 1..40 CQ, 41..130 ITU
    QTest::addColumn<int>("action");         // 0 CQ select all, 1 CQ clear all, 2 click on box 7
    QTest::addColumn<bool>("cqAfter");
    QTest::addColumn<bool>("ituAfter");
    QList<int> allCq;
    for (int zone = 1; zone <= 40; ++zone) allCq << zone;
    QTest::newRow("select all changing nothing keeps ITU") << true << allCq << 0 << false << true;
    QTest::newRow("clear all that clears zone 3 chooses CQ")
        << true << QList<int>{3} << 1 << true << false;
    QTest::newRow("unticking a CQ box chooses CQ") << true << QList<int>{7} << 2 << true << false;
    QTest::newRow("ticking a CQ box chooses CQ") << true << QList<int>{} << 2 << true << false;
  }
  void zoneGroupChoice() {
    QFETCH(bool, ituChosen);
    QFETCH(QList<int>, ticked);
    QFETCH(int, action);
    QFETCH(bool, cqAfter);
    QFETCH(bool, ituAfter);
    testing::DesktopFixture desktop;
    ui::ZoneDialog* zones = desktop.windows().zones;
    // The boxes are ticked before the option is clicked, because a tick can itself change the
    // chosen group and would undo the starting choice of the row.
    for (int position : ticked) zoneBox(zones, position)->setChecked(true);
    for (QRadioButton* option : zones->findChildren<QRadioButton*>()) {
      if (option->text() == (ituChosen ? "ITU Zones Filter" : "CQ Zones Filter")) option->click();
    }
    // Takes the first group box found; the title check below makes the test fail at once if the
    // order of the groups ever changes.
    QGroupBox* cq = zones->findChildren<QGroupBox*>().at(0);
    QCOMPARE(cq->title(), " CQ Zones ");
    if (action == 0) buttonOf(cq, "Select all")->click();
    if (action == 1) buttonOf(cq, "Clear all")->click();
    if (action == 2) zoneBox(zones, 7)->click();
    QCOMPARE(desktop.settings().cqZones, cqAfter);
    QCOMPARE(desktop.settings().ituZones, ituAfter);
  }

  // Clearing a group that has ticks also chooses that group. With positions 2 and 50 ticked, both
  // groups change and ITU ends chosen, which fits CQ being cleared first. With 2 alone only CQ
  // changes, and with no ticks nothing moves the choice away from ITU.
  void zonesFilterOffClearsEveryZone_data() {
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<bool>("ituAfter");
    QTest::newRow("ticks in both groups: ITU ends chosen") << QList<int>{2, 50} << true;
    QTest::newRow("ticks in CQ only: CQ ends chosen") << QList<int>{2} << false;
    QTest::newRow("no ticks: the choice stays") << QList<int>{} << true;
  }
  void zonesFilterOffClearsEveryZone() {
    QFETCH(QList<int>, ticked);
    QFETCH(bool, ituAfter);
    testing::DesktopFixture desktop;
    desktop.start();
    ui::ZoneDialog* zones = desktop.windows().zones;
    for (int position : ticked) zoneBox(zones, position)->setChecked(true);
    // Comes after the ticks, so that every row starts from ITU whatever the ticks chose.
    desktop.model().chooseZoneGroup(settings::ZoneGroup::Itu);
    // Switched on first, since setChecked(false) on a box that is already off emits no signal and
    // would test nothing.
    desktop.check("CheckBox28")->setChecked(true);

    desktop.check("CheckBox28")->setChecked(false);

    const auto& settings = desktop.settings();
    QVERIFY(std::none_of(settings.cqZoneSelected.begin(), settings.cqZoneSelected.end(),
                         [](bool on) { return on; }));
    QVERIFY(std::none_of(settings.ituZoneSelected.begin(), settings.ituZoneSelected.end(),
                         [](bool on) { return on; }));
    QCOMPARE(settings.ituZones, ituAfter);
    QCOMPARE(settings.cqZones, !ituAfter);
  }

  void choosingAGroupKeepsTheOtherGroupsTicks() {
    testing::DesktopFixture desktop;
    ui::ZoneDialog* zones = desktop.windows().zones;
    zoneBox(zones, 45)->click();  // ITU zone 5
    QVERIFY(desktop.settings().ituZones);
    for (QRadioButton* option : zones->findChildren<QRadioButton*>()) {
      if (option->text() == "CQ Zones Filter") option->click();
    }
    QVERIFY(desktop.settings().cqZones && !desktop.settings().ituZones);
    // The vector counts from 0, so index 4 is ITU zone 5, the box at position 45.
    QVERIFY(desktop.settings().ituZoneSelected[4]);
    // zoneSelected() takes the position, not the zone number, and reports the tick even while the
    // other group is the chosen one.
    QVERIFY(filter::zoneSelected(desktop.settings(), 45));
  }

  // Enter closes a dialog as its OK button does, wherever the focus is: a key press never
  // selects, reverses or clears a list.
  void enterClosesTheDialogWithTheSelectionUnchanged_data() {
    // Qt has two codes for the key: Key_Return for the main one and Key_Enter for the one on the
    // keypad. The rows use both. The casts to int match the type of the column.
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("focus");  // a button's caption, a zone box's name, or the list
    QTest::addColumn<int>("key");
    QTest::newRow("band dialog, the list") << "bands"
                                           << "list" << int(Qt::Key_Return);
    QTest::newRow("band dialog, Select all") << "bands"
                                             << "Select all" << int(Qt::Key_Enter);
    QTest::newRow("mode dialog, the list") << "modes"
                                           << "list" << int(Qt::Key_Enter);
    QTest::newRow("mode dialog, Reverse") << "modes"
                                          << "Reverse" << int(Qt::Key_Return);
    QTest::newRow("mode dialog, Clear all") << "modes"
                                            << "Clear all" << int(Qt::Key_Return);
    QTest::newRow("mode dialog, a group button") << "modes"
                                                 << "Digital" << int(Qt::Key_Return);
    QTest::newRow("zone dialog, a zone box") << "zones"
                                             << "checkbox45" << int(Qt::Key_Return);
    QTest::newRow("zone dialog, CQ Clear all") << "zones"
                                               << "Clear all" << int(Qt::Key_Enter);
    QTest::newRow("zone dialog, CQ Select all") << "zones"
                                                << "Select all" << int(Qt::Key_Return);
  }
  void enterClosesTheDialogWithTheSelectionUnchanged() {
    QFETCH(QString, which);
    QFETCH(QString, focus);
    QFETCH(int, key);
    testing::DesktopFixture desktop;
    desktop.start();
    desktop.model().setSelection(filter::Criterion::Band, {false, true, false, true});
    desktop.model().setSelection(filter::Criterion::Mode, {true, false, true});
    desktop.model().setZone(settings::ZoneGroup::Cq, 3, true);
    desktop.model().setZone(settings::ZoneGroup::Itu, 5, true);  // and the ITU group chosen
    // A copy, not a reference: the comparison at the end needs the settings as they were before
    // the key press.
    const filter::FilterSettings before = desktop.settings();
    // The cast gives both sides of the choice a common type, as the zone dialog and the list
    // dialogs are different classes.
    QDialog* dialog = which == "zones"   ? static_cast<QDialog*>(desktop.windows().zones)
                      : which == "bands" ? desktop.windows().bands
                                         : desktop.windows().modes;
    // As it opens, the dialog makes one of its buttons the default button, unless it has one.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // "list" is tried first, then names that start with "check" are looked up as object names, and
    // the rest are taken as captions. In the zone dialog a caption finds the first such button,
    // which the rows name as the CQ one.
    QWidget* target = focus == "list" ? static_cast<QWidget*>(dialog->findChild<QListWidget*>())
                      : focus.startsWith("check") ? dialog->findChild<QWidget*>(focus)
                                                  : buttonOf(dialog, focus);
    // Focus matters here: in a QDialog an auto-default button that gets the focus becomes the
    // default one, and Enter would then click it instead of OK.
    target->setFocus(Qt::TabFocusReason);

    QTest::keyClick(target, static_cast<Qt::Key>(key));

    QVERIFY(!dialog->isVisible());
    QVERIFY(desktop.settings() == before);
  }

  void zoneBoxesRunDownTheColumns() {
    testing::DesktopFixture desktop;
    ui::ZoneDialog* zones = desktop.windows().zones;
    zones->show();
    // Positions are meaningful only once the layout has placed the boxes, hence the wait.
    QVERIFY(QTest::qWaitForWindowExposed(zones));
    const QPoint zone1 = zoneBox(zones, 1)->pos();
    QCOMPARE(zoneBox(zones, 2)->pos().x(), zone1.x());
    QVERIFY(zoneBox(zones, 2)->pos().y() > zone1.y());
    // Zone 11 stands to the right of zone 1 at the same height, so a column holds ten zones: 1 to
    // 10, then 11 at the top of the next.
    QVERIFY(zoneBox(zones, 11)->pos().x() > zone1.x());
    QCOMPARE(zoneBox(zones, 11)->pos().y(), zone1.y());
    // The caption is the zone number within its group: position 130 less the 40 CQ zones gives 90.
    QCOMPARE(zoneBox(zones, 130)->text(), "90");
  }
};

QTEST_MAIN(SelectionDialogsTest)
#include "selection_dialogs_test.moc"
