// SPDX-License-Identifier: GPL-3.0-or-later
// A window shown centred keeps its title bar on the screen, however large it is.
#include <QScreen>
#include <QtTest>

#include "support/desktop_fixture.h"
#include "ui/placement.h"

using namespace logsieve;

class PlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void centredWithinTheScreen_data() {
    QTest::addColumn<double>("widthShare");  // of the screen's free area
    QTest::addColumn<double>("heightShare");
    QTest::newRow("smaller") << 0.5 << 0.5;
    QTest::newRow("taller") << 0.5 << 1.3;
    QTest::newRow("wider and taller") << 1.4 << 1.2;
  }
  void centredWithinTheScreen() {
    QFETCH(double, widthShare);
    QFETCH(double, heightShare);
    QWidget window;
    const QRect room = window.screen()->availableGeometry();
    window.resize(static_cast<int>(room.width() * widthShare),
                  static_cast<int>(room.height() * heightShare));
    ui::centreOnScreen(window);
    const QRect frame = window.frameGeometry();
    // Centred to the pixel that rounding allows.
    const auto placed = [](int position, int size, int start, int free) {
      return size >= free ? position == start : qAbs(position - start - (free - size) / 2) <= 1;
    };
    QVERIFY(placed(frame.left(), frame.width(), room.left(), room.width()));
    QVERIFY(placed(frame.top(), frame.height(), room.top(), room.height()));
  }

  // Where the content fits, the window is the content; where it does not, the window keeps to
  // the room and a scroll bar in one direction may make the other direction overflow too.
  void fittedSize_data() {
    QTest::addColumn<QSize>("content");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QSize>("fitted");
    const int bar = 10;
    QTest::newRow("fits") << QSize(930, 710) << QSize(1920, 1160) << QSize(930, 710);
    QTest::newRow("fits exactly") << QSize(930, 710) << QSize(930, 710) << QSize(930, 710);
    QTest::newRow("too tall") << QSize(930, 710) << QSize(1366, 600) << QSize(930 + bar, 600);
    QTest::newRow("too wide") << QSize(930, 710) << QSize(800, 1000) << QSize(800, 710 + bar);
    QTest::newRow("too tall, and then too wide for the bar")
        << QSize(930, 710) << QSize(935, 600) << QSize(935, 600);
    QTest::newRow("too wide, and then too tall for the bar")
        << QSize(930, 710) << QSize(900, 715) << QSize(900, 715);
    QTest::newRow("both") << QSize(930, 710) << QSize(800, 580) << QSize(800, 580);
  }
  void fittedSize() {
    QFETCH(QSize, content);
    QFETCH(QSize, room);
    QFETCH(QSize, fitted);
    QCOMPARE(ui::fittedSize(content, room, 10), fitted);
  }

  // The main window is taller than the offscreen screen of the tests, as it is on a small
  // laptop screen at double scale.
  void theMainWindowShowsItsTopLeft() {
    testing::DesktopFixture desktop;
    desktop.start();
    const QRect room = desktop.window().screen()->availableGeometry();
    QVERIFY(room.contains(desktop.window().frameGeometry().topLeft()));
  }
};

QTEST_MAIN(PlacementTest)
#include "placement_test.moc"
