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
