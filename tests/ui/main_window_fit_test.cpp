// SPDX-License-Identifier: GPL-3.0-or-later
// On a screen with room for it, the main window is as it always was: as large as its content,
// fixed, without a scroll bar. (On a smaller screen it keeps to the screen: desktop_manners_test,
// whose offscreen screen is smaller than the window.)
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "support/desktop_fixture.h"

using namespace logsieve;

class MainWindowFitTest : public QObject {
  Q_OBJECT

 private slots:
  void onALargeScreenTheWindowIsItsContent() {
    testing::DesktopFixture desktop;
    desktop.start();
    ui::MainWindow& window = desktop.window();
    QVERIFY(window.screen()->availableGeometry().height() >= 1200);
    auto* scroll = desktop.find<QScrollArea>("ScrollArea");
    QWidget* content = scroll->widget();
    QCOMPARE(window.size(), content->size());
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(scroll->viewport()->size(), content->size());
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());

    // Content that grows takes the window with it.
    const int width = content->width();
    desktop.find<QLabel>("Label13")->setText("1234567890123456789012345678901234567890");
    QTRY_VERIFY(content->width() > width);
    QCOMPARE(window.size(), content->size());
  }
};

// A screen larger than the window, at normal scale.
int main(int argc, char** argv) {
  const testing::TempDir dir;
  const std::string screens = dir.write(
      "screens.json",
      R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": 1920, "height": 1600}]})");
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screens.c_str());
  QApplication application(argc, argv);
  MainWindowFitTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_fit_test.moc"
