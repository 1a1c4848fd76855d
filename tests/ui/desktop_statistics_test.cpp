// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window as the main window drives it: opened by "Statistics", following a run
// while it is open, and showing the options the settings file holds.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include "stats/statistics_options.h"
#include "support/desktop_fixture.h"
#include "support/statistics_probe.h"
#include "ui/statistics_window.h"

using namespace logsieve;

namespace {

// Enough for several rounds of window events.
constexpr int kRecords = 200000;

// Every record on 20M in CW.
std::string longLog() {
  std::string log = "<EOH>\n";
  for (int i = 0; i < kRecords; ++i) log += "<CALL:4>K1AB<BAND:3>20M<MODE:2>CW<EOR>\n";
  return log;
}

QString cell(const QWidget& window, const char* grid, int row, int column) {
  return testing::shownGrid(window, grid)[row].toArray()[column].toString();
}

// The position a name has in a choice list of the statistics window, as the settings file
// stores it.
std::string positionIn(const std::vector<std::string>& choices, const char* name) {
  return std::to_string(lists::indexOfName(choices, name));
}

}  // namespace

class DesktopStatisticsTest : public QObject {
  Q_OBJECT

 private slots:
  void statisticsOpensCentredOnTheQslPageThenKeepsPageAndPlace() {
    testing::DesktopFixture desktop;
    desktop.start();
    ui::StatisticsWindow& statistics = *desktop.windows().statistics;
    QVERIFY(!statistics.isVisible());
    desktop.find<QPushButton>("Button9")->click();
    QVERIFY(QTest::qWaitForWindowExposed(&statistics));
    QVERIFY(statistics.isWindow());
    auto* pages = statistics.findChild<QTabWidget*>("pages");
    QCOMPARE(pages->tabText(pages->currentIndex()), "QSLs");
    const QPoint offCentre =
        statistics.frameGeometry().center() - statistics.screen()->availableGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 2, "first shown centred on the screen");

    pages->setCurrentIndex(1);
    const QPoint moved = statistics.pos() + QPoint(40, 30);
    statistics.move(moved);
    QTest::mouseClick(statistics.findChild<QPushButton*>("modeExitButton"), Qt::LeftButton);
    QVERIFY(!statistics.isVisible());
    desktop.find<QPushButton>("Button9")->click();
    QVERIFY(statistics.isVisible());
    QCOMPARE(pages->currentIndex(), 1);
    QCOMPARE(statistics.pos(), moved);
  }

  // The counts grow in the open window during the run; a user band picked meanwhile zeroes the
  // band page, which counts on from the next record, while the other pages keep the whole run.
  void anOpenWindowFollowsTheRun() {
    testing::DesktopFixture desktop;
    desktop.start();
    desktop.chooseOnBrowse(desktop.dir.write("log.adi", longLog()));
    desktop.find<QPushButton>("Button1")->click();
    desktop.find<QPushButton>("Button9")->click();
    ui::StatisticsWindow& statistics = *desktop.windows().statistics;

    QStringList seen;  // the 20M count as shown during the run
    bool picked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!desktop.window().busy()) return;
      const QString count = cell(statistics, "bandGrid", 5, 1).trimmed();
      if (seen.isEmpty() || seen.back() != count) seen << count;
      if (!picked && count.toInt() > 0) {
        auto* userBand = statistics.findChild<QComboBox*>("userBandBox");
        userBand->setCurrentIndex(userBand->findText("13CM"));
        picked = true;
      }
    });
    watch.start(0);
    desktop.find<QPushButton>("Button4")->click();

    QVERIFY(picked);
    QVERIFY2(seen.size() >= 3, qPrintable(seen.join(' ')));
    const int shownAtEnd = cell(statistics, "bandGrid", 5, 1).toInt();
    QVERIFY(shownAtEnd > 0 && shownAtEnd < kRecords);
    QCOMPARE(cell(statistics, "bandGrid", 13, 0), "  13CM");
    QCOMPARE(cell(statistics, "modeGrid", 2, 1).toInt(), kRecords);
    QCOMPARE(testing::shownStatistics(statistics)["band"].toArray()[5].toArray()[1].toString(),
             QString::fromStdString(desktop.state().statistics.bandTable()[5][1]));
    // The run's end moves the focus to "Statistics", even with the statistics window open.
    QCOMPARE(desktop.window().focusWidget(), desktop.find<QPushButton>("Button9"));
  }

  void loadedOptionsShowInTheStatisticsWindow_data() {
    const auto& lists = testing::shippedLists();
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("userBand");  // as the box shows it, empty for none
    QTest::addColumn<QString>("userMode");
    QTest::addColumn<bool>("allDigital");
    QTest::addColumn<QString>("modeRow4");
    QTest::newRow("options saved")
        << QString::fromStdString(
               "[Statistics]\nUser Band=" + positionIn(stats::userBandChoices(lists), "13CM") +
               "\nUser Mode=" + positionIn(stats::userModeChoices(lists), "JT65") +
               "\n[Digital modes]\nAll digital as one=1\nRTTY=1\n")
        << "13CM"
        << "JT65" << true << "DIGITAL";
    QTest::newRow("a file without them") << "[General]\nAND=1\n"
                                         << ""
                                         << "" << false << "   --- ";
  }
  void loadedOptionsShowInTheStatisticsWindow() {
    QFETCH(QString, settings);
    QFETCH(QString, userBand);
    QFETCH(QString, userMode);
    QFETCH(bool, allDigital);
    QFETCH(QString, modeRow4);
    const std::string text = settings.toStdString();
    testing::DesktopFixture desktop(&text);
    desktop.start();
    const ui::StatisticsWindow& statistics = *desktop.windows().statistics;
    QCOMPARE(statistics.findChild<QComboBox*>("userBandBox")->currentText(), userBand);
    QCOMPARE(statistics.findChild<QComboBox*>("userModeBox")->currentText(), userMode);
    QCOMPARE(statistics.findChild<QCheckBox*>("allDigitalBox")->isChecked(), allDigital);
    QCOMPARE(cell(statistics, "modeGrid", 4, 0), modeRow4);
    QCOMPARE(cell(statistics, "bandGrid", 13, 0), userBand.rightJustified(6));
    QCOMPARE(QString::fromStdString(desktop.state().model.statisticsOptions().userMode), userMode);
  }
};

QTEST_MAIN(DesktopStatisticsTest)
#include "desktop_statistics_test.moc"
