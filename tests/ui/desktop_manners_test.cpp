// SPDX-License-Identifier: GPL-3.0-or-later
// What a Linux user expects of a desktop program: its icon on every window, the usual keys,
// the logs opened last, "Browse" in the log's folder, boxes in front of the window that opened
// them, and a main window that fits the screen.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "support/desktop_fixture.h"
#include "ui/analysis_banner.h"
#include "ui/digital_modes_dialog.h"
#include "ui/field_extractor_dialog.h"
#include "ui/information_window.h"
#include "ui/message_box_prompter.h"
#include "ui/program_icon.h"
#include "ui/results_window.h"
#include "ui/selection_list_dialog.h"
#include "ui/statistics_window.h"
#include "ui/zone_dialog.h"

using namespace logsieve;

namespace {

// Drives the program's windows through DesktopFixture as a user would, with clicks, keys and menu
// picks, and then looks at what the windows, the model and the settings file hold. The fixture
// stands in for the dialogs: chooseOnBrowse sets the file the next "Browse" gives back,
// browseAsked and browseFolder tell how it was asked, and prompter.boxes collects the message
// boxes. A test therefore sets the answer first, clicks Button1 to open the log, and checks
// afterwards. Each test, and each data row, builds a desktop of its own, so no recent logs or
// settings carry over.
const std::string kLog = "<EOH>\n<CALL:4>DL1A<QSO_DATE:8>20200101<BAND:3>20M<MODE:2>CW<EOR>\n";

// Icons are compared by their pixels, as QIcon has no comparison of its own; the fixed size keeps
// the images comparable.
QImage iconImage(const QIcon& icon) {
  return icon.pixmap(QSize(32, 32)).toImage();
}

// The texts are taken as the actions hold them, so an ampersand in a file name is still doubled
// here.
QStringList menuEntries(QMenu* menu) {
  QStringList entries;
  for (const QAction* action : menu->actions()) entries << action->text();
  return entries;
}

// The logs offered by the source box's arrow, as the menu it opens lists them.
QMenu* openRecentLogs(testing::DesktopFixture& desktop) {
  // Gives null when the arrow is missing or hidden, which is how a test sees that no log is on
  // offer. The menu is looked up after the trigger, so callers open it again after each change
  // instead of keeping an old list.
  auto* arrow = desktop.find<QLineEdit>("Edit1")->findChild<QAction*>("RecentLogs");
  if (arrow == nullptr || !arrow->isVisible()) return nullptr;
  arrow->trigger();
  auto* menu = desktop.find<QMenu>("RecentLogsMenu");
  // An open popup would take the keyboard and mouse from the windows under test. The actions of a
  // hidden menu can still be triggered.
  menu->hide();
  return menu;
}

}  // namespace

// Qt Test runs each private slot as a test, and one with a partner ending in _data once for each
// row of it. longLog stands in the plain private section, so it is not run as a test.
class DesktopMannersTest : public QObject {
  Q_OBJECT

 private slots:
  void everyWindowCarriesTheProgramIcon() {
    testing::DesktopFixture desktop;
    const QImage icon = iconImage(ui::programIcon());
    // Two null images compare equal, so without this check the loop would pass with no icon
    // anywhere.
    QVERIFY(!icon.isNull());
    const auto& windows = desktop.windows();
    const QList<QWidget*> all{
        &desktop.window(), windows.bands,       windows.modes,
        windows.zones,     windows.statistics,  windows.extractor,
        windows.results,   windows.information, windows.statistics->digitalModesDialog()};
    for (QWidget* window : all) QCOMPARE(iconImage(window->windowIcon()), icon);
  }

  // Each key presses its button, and the button's tool tip names the key.
  void keysPressTheirButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Ctrl+O: Browse") << "Button1" << QKeySequence(Qt::CTRL | Qt::Key_O) << "Ctrl+O";
    QTest::newRow("Ctrl+Return: Go!")
        << "Button4" << QKeySequence(Qt::CTRL | Qt::Key_Return) << "Ctrl+Return";
    // Return and the keypad's Enter are different keys to Qt. Both press Button4, but its tool tip
    // names only the first, so the shown text differs from the key sent.
    QTest::newRow("Ctrl+Enter: Go!")
        << "Button4" << QKeySequence(Qt::CTRL | Qt::Key_Enter) << "Ctrl+Return";
    QTest::newRow("F1: Info") << "Button2" << QKeySequence(Qt::Key_F1) << "F1";
    QTest::newRow("Escape: Stop") << "Button7" << QKeySequence(Qt::Key_Escape) << "Esc";
    QTest::newRow("Ctrl+Q: Exit") << "Button3" << QKeySequence(Qt::CTRL | Qt::Key_Q) << "Ctrl+Q";
  }
  void keysPressTheirButtons() {
    QFETCH(QString, button);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, shown);
    testing::DesktopFixture desktop;
    desktop.start();
    desktop.chooseOnBrowse(desktop.dir.write("log.adi", kLog));
    desktop.find<QPushButton>("Button1")->click();
    // Opening the log has already counted as one "Browse". Starting again from zero leaves only
    // what the key itself brings about.
    desktop.browseAsked = 0;
    desktop.prompter.boxes.clear();
    auto* pushButton = desktop.find<QPushButton>(button);
    QVERIFY2(pushButton->toolTip().endsWith("(" + shown + ")"), qPrintable(pushButton->toolTip()));
    int pressed = 0;
    // Counting the button's own signal shows that the key goes through the button and does not
    // start the action by another way.
    connect(pushButton, &QPushButton::pressed, this, [&] { ++pressed; });
    // The information window is modal: it is closed once it shows.
    QTimer closeInformation;
    connect(&closeInformation, &QTimer::timeout, this, [&] {
      if (desktop.windows().information->isVisible()) desktop.windows().information->close();
    });
    // Has to run before the key is sent: a modal window can keep the key press from returning
    // until it is closed.
    closeInformation.start(10);
    const bool stopsAJob = button == "Button7";
    if (stopsAJob) {
      // Escape during an analysis: Stop is enabled only while a job goes on.
      QTest::keySequence(&desktop.window(), keys);
      QCOMPARE(pressed, 0);
      // Arranged before the click, because the analysis runs inside click() and the key has to
      // arrive while it is still going on.
      testing::atNextEvents([&] { QTest::keySequence(&desktop.window(), keys); });
      desktop.chooseOnBrowse(desktop.dir.write("long.adi", longLog()));
      desktop.find<QPushButton>("Button1")->click();
      // Empty although log.adi was open before: a stopped analysis does not bring the earlier log
      // back.
      QCOMPARE(desktop.find<QLineEdit>("Edit1")->text(), QString());  // stopped
    } else {
      QTest::keySequence(&desktop.window(), keys);
    }
    // Exactly one press in each row. For Button7 that is none while idle and one during the
    // analysis.
    QCOMPARE(pressed, 1);
    if (button == "Button1") QCOMPARE(desktop.browseAsked, 1);
    // The list was emptied above, so the first box is the one the run shows at its end.
    if (button == "Button4") QVERIFY(desktop.prompter.boxes.at(0).text.startsWith("End of"));
    if (button == "Button3") {
      QVERIFY(!desktop.window().isVisible());
      QVERIFY(testing::pathExists(desktop.settingsPath()));
    }
  }

  // "Browse" opens where the file its box names lies, else in the home folder.
  void browseOpensInTheFolderOfItsFile_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");  // under the test's folder; empty: none named
    // Read only when a file is named. False means that the folder is deleted after the box has
    // been filled, so the box names a file in a folder that is gone.
    QTest::addColumn<bool>("folderThere");
    QTest::newRow("the log's folder") << "Button1"
                                      << "logs/station.adi" << true;
    QTest::newRow("no log: home") << "Button1" << QString() << true;
    QTest::newRow("the log's folder is gone: home") << "Button1"
                                                    << "gone/station.adi" << false;
    QTest::newRow("the data file's folder") << "Button11"
                                            << "data/calls.txt" << true;
    QTest::newRow("no data file: home") << "Button11" << QString() << true;
  }
  void browseOpensInTheFolderOfItsFile() {
    QFETCH(QString, button);
    QFETCH(QString, file);
    QFETCH(bool, folderThere);
    testing::DesktopFixture desktop;
    desktop.start();
    QString expected = QDir::homePath();
    if (!file.isEmpty()) {
      // The part before the first slash, "logs" of "logs/station.adi", must exist before the file
      // can be written into it.
      std::filesystem::create_directory(desktop.dir.file(file.section('/', 0, 0).toStdString()));
      const std::string path = desktop.dir.write(file.toStdString(), kLog);
      if (folderThere) {
        expected = QFileInfo(QString::fromStdString(path)).absolutePath();
      }
      // The log is named by opening it, which itself takes a "Browse"; for the data file it is
      // enough to put the path in its box.
      if (button == "Button1") {
        desktop.chooseOnBrowse(path);
        desktop.find<QPushButton>("Button1")->click();
      } else {
        desktop.find<QLineEdit>("Edit5")->setText(QString::fromStdString(path));
      }
      // Only now, since the log had to be there to be opened.
      if (!folderThere) std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    }
    // Replaces the answer given above with no file: this click is there only for the folder the
    // dialog is asked to open in.
    desktop.chooseOnBrowse({});
    desktop.find<QPushButton>(button)->click();
    QCOMPARE(desktop.browseFolder, expected);
  }

  void recentLogsAreOfferedFromTheSourceBox() {
    testing::DesktopFixture desktop;
    desktop.start();
    QCOMPARE(openRecentLogs(desktop), nullptr);  // nothing opened yet: no arrow
    std::vector<std::string> logs;
    // The ampersand in the second name is there on purpose: in a menu text a single one marks a
    // shortcut letter and is not shown.
    for (const char* name : {"a.adi", "b & c.adi", "d.adi"}) {
      logs.push_back(desktop.dir.write(name, kLog));
      desktop.chooseOnBrowse(logs.back());
      desktop.find<QPushButton>("Button1")->click();
    }
    const auto entry = [&](std::size_t n) {
      // Qt shows a doubled ampersand as one, so "b & c.adi" has to stand in the menu as "b &&
      // c.adi".
      return QString::fromStdString(logs[n]).replace("&", "&&");
    };
    QMenu* menu = openRecentLogs(desktop);
    QVERIFY(menu != nullptr);
    // The log opened last comes first.
    QCOMPARE(menuEntries(menu), (QStringList{entry(2), entry(1), entry(0)}));

    // A log gone since is dropped without a word; one picked is opened as "Browse" opens it.
    std::filesystem::remove(logs[2]);
    menu = openRecentLogs(desktop);
    QCOMPARE(menuEntries(menu), (QStringList{entry(1), entry(0)}));
    // With logs[2] gone the list is logs[1], logs[0], so entry 1 is the oldest log.
    menu->actions().at(1)->trigger();
    QCOMPARE(desktop.settings().fileName, logs[0]);
    // CALL, QSO_DATE, BAND and MODE: the picked log has been read, not just named.
    QCOMPARE(desktop.state().model.inventory().fieldNames.size(), std::size_t{4});
    // Still the three of the loop above: picking a recent log asks for no file.
    QCOMPARE(desktop.browseAsked, 3);
    std::filesystem::remove(logs[1]);
    menu = openRecentLogs(desktop);
    QCOMPARE(menuEntries(menu), (QStringList{entry(0)}));
    QVERIFY(desktop.prompter.boxes.empty());

    // Kept for the next start.
    desktop.find<QPushButton>("Button3")->click();
    // The click on Button3 writes the settings file that restart() then reads, so the restart has
    // to come last.
    QVERIFY(
        testing::readFile(desktop.settingsPath()).find("[Recent logs]\nFile1=" + logs[0] + "\n") !=
        std::string::npos);
    desktop.restart();
    QCOMPARE(desktop.state().model.recentLogs(), std::vector<std::string>{logs[0]});
  }

  // A log gone between opening the list and picking it is dropped, and nothing else changes.
  void aRecentLogGoneWhenPickedIsDropped() {
    testing::DesktopFixture desktop;
    desktop.start();
    const std::string first = desktop.dir.write("first.adi", kLog);
    const std::string second = desktop.dir.write("second.adi", kLog);
    for (const std::string& log : {first, second}) {
      desktop.chooseOnBrowse(log);
      desktop.find<QPushButton>("Button1")->click();
    }
    QMenu* menu = openRecentLogs(desktop);
    std::filesystem::remove(first);
    // The list was made while both logs existed, newest first, so entry 1 still stands for the
    // deleted one.
    menu->actions().at(1)->trigger();
    QCOMPARE(desktop.settings().fileName, second);
    QCOMPARE(desktop.state().model.recentLogs(), std::vector<std::string>{second});
    QVERIFY(desktop.prompter.boxes.empty());
  }

  // The statistics window's boxes belong to it, so it stays in front of the main window.
  void boxesBelongToTheWindowThatOpensThem() {
    testing::DesktopFixture desktop;
    desktop.start();
    ui::StatisticsWindow* statistics = desktop.windows().statistics;
    statistics->show();
    // The scripted prompter only notes the owner it is given; the second half of the test asks a
    // real message box for its parent.
    statistics->copyToClipboard();
    QCOMPARE(desktop.prompter.boxes.back().owner, statistics);

    ui::MessageBoxPrompter prompter;
    // The main window is the prompter's general parent. The owner handed to ask() has to win over
    // it.
    prompter.setParent(&desktop.window());
    QWidget* parent = nullptr;
    // Queued beforehand because ask() does not return while its box is open. The parent is noted
    // before the box is closed, as the box may not outlive that.
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr) return;
      parent = box->parentWidget();
      box->close();
    });
    prompter.ask(ui::BoxKind::Information, " Active screen is in the Clipboard. ", {}, statistics);
    QCOMPARE(parent, statistics);
  }

  // The offscreen screen of the tests is smaller than the window, as a small laptop screen is at
  // double scale: the window keeps to it and shows its content in a scroll area.
  void theMainWindowFitsTheScreenAndEveryControlCanBeReached() {
    testing::DesktopFixture desktop;
    desktop.start();
    ui::MainWindow& window = desktop.window();
    const QRect room = window.screen()->availableGeometry();
    auto* scroll = desktop.find<QScrollArea>("ScrollArea");
    QWidget* content = scroll->widget();
    // If the content fitted the screen, the checks below would prove nothing about scrolling.
    QVERIFY(content->width() > room.width() || content->height() > room.height());
    QVERIFY(window.frameGeometry().width() <= room.width());
    QVERIFY(window.frameGeometry().height() <= room.height());

    QStringList reached;
    for (QWidget* control : content->findChildren<QWidget*>()) {
      const bool isControl = qobject_cast<QAbstractButton*>(control) != nullptr ||
                             qobject_cast<QLineEdit*>(control) != nullptr ||
                             qobject_cast<QComboBox*>(control) != nullptr ||
                             qobject_cast<QAbstractSpinBox*>(control) != nullptr;
      // Skips controls that are not shown, and the inner parts of others, such as the line edit
      // inside a spin box, which are reached with the control around them. isVisibleTo asks about
      // hiding within the content, not about what is scrolled into view.
      if (!isControl || !control->isVisibleTo(content) ||
          qobject_cast<QLineEdit*>(control->parentWidget()) != nullptr ||
          qobject_cast<QComboBox*>(control->parentWidget()) != nullptr ||
          qobject_cast<QAbstractSpinBox*>(control->parentWidget()) != nullptr)
        continue;
      // Scrolled to, the whole control shows.
      const QRect place(control->mapTo(content, QPoint(0, 0)), control->size());
      // The margins count from the centre, so half the size on each side covers the control and
      // the added 1 makes up for rounding: a width of 101 gives 51 each way.
      scroll->ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + 1,
                            place.height() / 2 + 1);
      // Mapped only after scrolling, since the position in the viewport changes with it.
      const QRect shown(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
      QVERIFY2(scroll->viewport()->rect().contains(shown), qPrintable(control->objectName()));
      reached << control->objectName();
    }
    // Names a few controls outright, so that a filter above that skips too much cannot pass
    // unnoticed; the count below guards the rest in the same way.
    for (const char* name : {"Button9", "Button7", "Button4", "Button2", "Button3", "CheckBox22"})
      QVERIFY2(reached.contains(name), name);
    QVERIFY(reached.size() > 80);
  }

 private:
  // 20,000 records of 39 bytes, about 780 kB, keep the analysis busy long enough for the Escape
  // key to reach it before it ends.
  static std::string longLog() {
    std::string log = "<EOH>\n";
    for (int i = 0; i < 20000; ++i) log += "<CALL:4>K1AB<BAND:3>20M<MODE:2>CW<EOR>\n";
    return log;
  }
};

// Supplies main() with the QApplication that widgets need. The moc file is included after it
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(DesktopMannersTest)
#include "desktop_manners_test.moc"
