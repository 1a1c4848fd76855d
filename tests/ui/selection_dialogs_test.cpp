// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "support/desktop_fixture.h"
#include "ui/selection_list_dialog.h"
#include "ui/zone_dialog.h"

using namespace logsieve;

namespace {

using Group = ui::ZoneDialog::Group;

QCheckBox* zoneBox(ui::ZoneDialog* zones, int position) {
  return zones->findChild<QCheckBox*>(QString("checkbox%1").arg(position));
}

QPoint centreOf(QListWidget* list, int row) {
  return list->visualItemRect(list->item(row)).center();
}

}  // namespace

class SelectionDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void clickTogglesOneEntryAndDraggingSelectsNothing() {
    testing::DesktopFixture desktop;
    desktop.start();
    ui::SelectionListDialog* bands = desktop.windows().bands;
    bands->show();
    QVERIFY(QTest::qWaitForWindowExposed(bands));
    QListWidget* list = bands->list();
    QWidget* viewport = list->viewport();

    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(list, 1));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(list, 3));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, centreOf(list, 5));
    std::vector<bool> expected(desktop.state().lists.bands.size(), false);
    expected[1] = expected[3] = expected[5] = true;
    QCOMPARE(desktop.settings().selectedBands, expected);

    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(list, 3));
    expected[3] = false;
    QCOMPARE(desktop.settings().selectedBands, expected);

    QTest::mousePress(viewport, Qt::LeftButton, {}, centreOf(list, 7));
    QMouseEvent move(QEvent::MouseMove, centreOf(list, 9), viewport->mapToGlobal(centreOf(list, 9)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centreOf(list, 9));
    expected[7] = true;
    QCOMPARE(desktop.settings().selectedBands, expected);

    bands->close();  // the close box keeps the selection as "OK" does
    QCOMPARE(desktop.settings().selectedBands, expected);
  }

  void reverseTwiceRestores() {
    testing::DesktopFixture desktop;
    ui::SelectionListDialog* modes = desktop.windows().modes;
    modes->reverse();
    QCOMPARE(std::count(desktop.settings().selectedModes.begin(),
                        desktop.settings().selectedModes.end(), true),
             static_cast<long>(desktop.state().lists.modes.size()));
    modes->list()->item(2)->setSelected(false);
    const std::vector<bool> before = desktop.settings().selectedModes;
    modes->reverse();
    modes->reverse();
    QCOMPARE(desktop.settings().selectedModes, before);
    QVERIFY(!modes->list()->item(2)->isSelected());
    modes->findChildren<QPushButton*>().at(2)->click();  // "Clear all"
    QVERIFY(std::none_of(desktop.settings().selectedModes.begin(),
                         desktop.settings().selectedModes.end(), [](bool on) { return on; }));
  }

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
    for (int position : ticked) zoneBox(zones, position)->setChecked(true);
    for (QRadioButton* option : zones->findChildren<QRadioButton*>()) {
      if (option->text() == (ituChosen ? "ITU Zones Filter" : "CQ Zones Filter")) option->click();
    }
    if (action == 0) zones->setAll(Group::Cq, true);
    if (action == 1) zones->setAll(Group::Cq, false);
    if (action == 2) zoneBox(zones, 7)->click();
    QCOMPARE(desktop.settings().cqZones, cqAfter);
    QCOMPARE(desktop.settings().ituZones, ituAfter);
  }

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
    desktop.settings().cqZones = false;
    desktop.settings().ituZones = true;
    zones->showSelection();
    desktop.check("CheckBox28")->setChecked(true);

    desktop.check("CheckBox28")->setChecked(false);

    auto& settings = desktop.settings();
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
    QVERIFY(desktop.settings().ituZoneSelected[4]);
    QVERIFY(filter::zoneSelected(desktop.settings(), 45));
  }

  void zoneBoxesRunDownTheColumns() {
    testing::DesktopFixture desktop;
    ui::ZoneDialog* zones = desktop.windows().zones;
    zones->show();
    QVERIFY(QTest::qWaitForWindowExposed(zones));
    const QPoint zone1 = zoneBox(zones, 1)->pos();
    QCOMPARE(zoneBox(zones, 2)->pos().x(), zone1.x());
    QVERIFY(zoneBox(zones, 2)->pos().y() > zone1.y());
    QVERIFY(zoneBox(zones, 11)->pos().x() > zone1.x());
    QCOMPARE(zoneBox(zones, 11)->pos().y(), zone1.y());
    QCOMPARE(zoneBox(zones, 130)->text(), "90");
  }
};

QTEST_MAIN(SelectionDialogsTest)
#include "selection_dialogs_test.moc"
