// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file as the desktop program reads it at its first show and writes it on close.
#include <locale.h>
#include <sys/stat.h>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QtTest>
#include <filesystem>
#include <map>
#include <optional>

#include "support/desktop_fixture.h"
#include "ui/field_extractor_dialog.h"
#include "ui/selection_list_dialog.h"
#include "ui/zone_dialog.h"

using namespace logsieve;

namespace {

// One record whose field names fill the field lists of the windows. Tests pick CALL, MODE, DXCC
// and QSL_VIA from them, so a field removed here makes such a choice impossible.
const std::string kLog =
    "<EOH>\n<CALL:4>DL1A<QSO_DATE:8>20200101<TIME_ON:4>1200<BAND:3>20M<MODE:2>CW<QSL_VIA:2>W1"
    "<DXCC:3>230<EOR>\n";

// What every control of the windows shows, by object name: enough to see that a setting came
// back through the windows, not only through the model.
std::map<QString, QString> controlStates(testing::DesktopFixture& desktop) {
  // Keys have the form window/control. Two controls of one name in the same window share an entry,
  // and the later one overwrites the earlier.
  std::map<QString, QString> states;
  QList<QWidget*> windows{&desktop.window(), desktop.windows().zones, desktop.windows().bands,
                          desktop.windows().modes, desktop.windows().extractor};
  for (QWidget* window : windows) {
    const QString prefix = window->objectName() + "/";
    // findChildren() searches at any depth. Plain push buttons have no state to keep and are
    // passed over, while check boxes and radio buttons are both taken here.
    for (auto* button : window->findChildren<QAbstractButton*>()) {
      if (button->isCheckable() && !button->objectName().isEmpty())
        states[prefix + button->objectName()] = button->isChecked() ? "on" : "off";
    }
    for (auto* edit : window->findChildren<QLineEdit*>()) {
      if (!edit->objectName().isEmpty()) states[prefix + edit->objectName()] = edit->text();
    }
    for (auto* box : window->findChildren<QComboBox*>())
      states[prefix + box->objectName()] = box->currentText();
    // Rows are joined in order with a star after the selected ones, such as A,B*,C, so one string
    // catches a change in the rows as well as in the selection.
    for (auto* list : window->findChildren<QListWidget*>()) {
      QStringList rows;
      for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text() + (list->item(row)->isSelected() ? "*" : "");
      states[prefix + list->objectName()] = rows.join(',');
    }
    // The ISO form does not depend on the locale, unlike the text in the picker.
    for (auto* picker : window->findChildren<QDateEdit*>())
      states[prefix + picker->objectName()] = picker->date().toString(Qt::ISODate);
    for (auto* spin : window->findChildren<QSpinBox*>())
      states[prefix + spin->objectName()] = QString::number(spin->value());
  }
  return states;
}

}  // namespace

// Tests either write logsieve.ini themselves and then start, or let a close write it and call
// restart() to read it back. Button3 and window().close() are the two ways out used here, and both
// save. Most checks look at the model and at the controls, since a value may reach one and not the
// other.
class DesktopSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  // Values loaded never react on each other, and what follows from them is shown.
  void loadedValuesStayAsRead() {
    // Filters are switched off here while their values are set. In the windows, entering such a
    // value can switch its filter on, so filling the controls from the file must not set off that
    // reaction. The two print filters are both on for the same reason: neither may switch the
    // other off.
    const std::string saved =
        "[Band]\nUse band filter=0\n20M=1\n"
        "[Zones]\nUse Zones filter=0\nCQ Zones=1\nCQ Zone 14=1\nITU Zones=0\nITU Zone 5=1\n"
        "[Logger32-print]\nUse QSL print filter=1\nQSL=1\n"
        "[TRX-Manager-print]\nUse QSL print filter=1\nL=1\n"
        "[General]\nCall=dl1abc\nUse Call filter=0\nQSO numbers=25\nUse QSO numbers filter=0\n"
        "Alphabetical Order=1\nADIF Order=0\nCountry=5\nUse Country filter=0\n"
        "Comment=Mixed Case\nUse Comment filter=0\nDisplay errors=0\nCSV separator=1\n";
    testing::DesktopFixture desktop(&saved);
    desktop.start();
    const auto& settings = desktop.settings();
    QVERIFY(settings.useLogger32PrintFilter && settings.useTrxManagerPrintFilter);
    QVERIFY(settings.logger32PrintQsl && settings.trxManagerPrintL);
    QVERIFY(settings.cqZones && !settings.ituZones && !settings.useZonesFilter);
    // The arrays count from 0: CQ zone 14 is element 13 and ITU zone 5 is element 4.
    QVERIFY(settings.cqZoneSelected[13] && settings.ituZoneSelected[4]);
    // 20M is element 8, and also row 8 of the band list checked further down.
    QVERIFY(!settings.useBandFilter && settings.selectedBands[8]);
    // A call is turned into capitals on loading; the comment below keeps its mixed case.
    QCOMPARE(settings.call, "DL1ABC");
    QVERIFY(!settings.useCallFilter && !settings.useQsoNumbersFilter && !settings.useCountryFilter);
    // The file says 25; the value is brought down to 10, and the spin box has to show the same
    // number as the model.
    QCOMPARE(settings.qsoNumbers, 10);
    // With alphabetical order the stored number is a position in countriesByName, counted from 0,
    // and the combo box must show the name found there.
    QCOMPARE(settings.shownCountryPosition(desktop.state().lists), 5);
    QCOMPARE(settings.comment, "Mixed Case");
    QVERIFY(!settings.displayErrors && settings.csvSeparator == ',');

    QVERIFY(desktop.check("CheckBox26")->isChecked() && desktop.check("CheckBox40")->isChecked());
    QCOMPARE(desktop.check("CheckBox40")->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(desktop.find<QLineEdit>("Edit7")->text(), "DL1ABC");
    QCOMPARE(desktop.find<QSpinBox>("SpinEdit1")->value(), 10);
    QVERIFY(desktop.find<QRadioButton>("RadioButton2")->isChecked());
    QCOMPARE(desktop.find<QComboBox>("ComboBox1")->currentText(),
             QString::fromStdString(desktop.state().lists.countriesByName[5]));
    QVERIFY(desktop.windows().zones->findChild<QCheckBox*>("checkbox45")->isChecked());
    QVERIFY(desktop.windows().bands->list()->item(8)->isSelected());
    QVERIFY(!desktop.check("CheckBox22")->isChecked());
    QVERIFY(desktop.find<QRadioButton>("RadioButton5")->isChecked());
  }

  // A full round trip: change controls of many kinds, leave through Exit, start again and compare
  // both the windows and the model with what was noted before.
  void closingWritesTheFileAndTheNextStartRestoresEverySetting() {
    testing::DesktopFixture desktop;
    desktop.start();
    desktop.chooseOnBrowse(desktop.dir.write("log.adi", kLog));
    // The analysis has to come first, because it supplies the field names for the combo boxes set
    // below.
    desktop.find<QPushButton>("Button1")->click();
    for (const char* name : {"CheckBox1", "CheckBox8", "CheckBox21", "CheckBox38", "CheckBox43",
                             "CheckBox34", "CheckBox49", "CheckBox48", "CheckBox16", "CheckBox5"})
      desktop.check(name)->click();
    desktop.find<QDateEdit>("DateTimePicker1")->setDate(QDate(2019, 3, 4));
    // Typed key by key, so that the handlers for user input run as they would for a person at the
    // keyboard.
    QTest::keyClicks(desktop.find<QLineEdit>("Edit7"), "k1abc");
    QTest::keyClicks(desktop.find<QLineEdit>("Edit2"), "w1*");
    QTest::keyClicks(desktop.find<QLineEdit>("Edit3"), "op");
    QTest::keyClicks(desktop.find<QLineEdit>("Edit4"), "Some Comment");
    QTest::keyClicks(desktop.find<QLineEdit>("Edit6"), "x*");
    QTest::keyClicks(desktop.find<QLineEdit>("Edit5"), "/tmp/calls.txt");
    desktop.find<QSpinBox>("SpinEdit1")->setValue(3);
    desktop.find<QRadioButton>("RadioButton2")->click();
    desktop.find<QComboBox>("ComboBox1")->setCurrentIndex(7);
    desktop.find<QRadioButton>("RadioButton5")->click();
    // On a combo box that cannot be edited, setCurrentText() does nothing when no item has that
    // text, so the names must be fields of kLog.
    desktop.find<QComboBox>("ComboBox2")->setCurrentText("MODE");
    desktop.find<QComboBox>("ComboBox3")->setCurrentText("CALL");
    desktop.find<QComboBox>("ComboBox6")->setCurrentText("DXCC");
    desktop.windows().bands->list()->item(3)->setSelected(true);
    desktop.windows().modes->list()->item(10)->setSelected(true);
    desktop.windows().zones->findChild<QCheckBox*>("checkbox77")->click();
    desktop.windows().extractor->minimumFields();
    // Copies, not references: restart() loads the settings anew, and a reference would end up
    // comparing them with themselves.
    const filter::FilterSettings before = desktop.settings();
    const stats::StatisticsOptions optionsBefore = desktop.state().model.statisticsOptions();
    const auto statesBefore = controlStates(desktop);
    // Guards the comparison below: if the search for controls found next to nothing, two nearly
    // empty maps would be equal and prove nothing.
    QVERIFY(statesBefore.size() > 200);

    desktop.find<QPushButton>("Button3")->click();  // "Exit"
    QVERIFY(testing::pathExists(desktop.settingsPath()));
    desktop.restart();

    // The controls are compared first, then the model, so a setting that is loaded but not shown
    // is noticed as well.
    QCOMPARE(controlStates(desktop), statesBefore);
    QVERIFY(desktop.settings() == before);
    QVERIFY(desktop.state().model.statisticsOptions() == optionsBefore);
  }

  // Covers the defaults, then the file that the first close writes. No log was chosen, so its File
  // Name is empty, and the next start must take that as no log instead of reporting a file that
  // cannot be read.
  void firstStartWithoutSettingsFile() {
    testing::DesktopFixture desktop;
    desktop.start();
    QVERIFY(desktop.settings().cqZones);
    QVERIFY(desktop.check("CheckBox22")->isChecked());
    QVERIFY(!desktop.find<QPushButton>("Button7")->isEnabled());
    QVERIFY(!desktop.find<QWidget>("ProgressBar1")->isVisible());
    desktop.window().close();
    const std::string saved = testing::readFile(desktop.settingsPath());
    QVERIFY(saved.find("File Name=\n") != std::string::npos);
    desktop.restart();
    QCOMPARE(desktop.prompter.boxes.size(), std::size_t{0});
    QVERIFY(desktop.settings().fileName.empty());
  }

  // Dates saved under one locale come back under another, whose short date form cannot read them.
  void datesSurviveAChangeOfLocale_data() {
    QTest::addColumn<QByteArray>("writer");
    QTest::addColumn<QByteArray>("reader");
    QTest::newRow("C to German") << QByteArray("C.UTF-8") << QByteArray("de_DE.UTF-8");
    QTest::newRow("German to C") << QByteArray("de_DE.UTF-8") << QByteArray("C.UTF-8");
  }
  void datesSurviveAChangeOfLocale() {
    QFETCH(QByteArray, writer);
    QFETCH(QByteArray, reader);
    // Asks whether the locale is installed without switching the process to it; the handle is not
    // needed beyond that and is freed at once.
    if (locale_t german = newlocale(LC_TIME_MASK, "de_DE.UTF-8", locale_t{})) {
      freelocale(german);
    } else {
      QSKIP("the de_DE.UTF-8 locale is not installed");
    }
    const QByteArray environment = qgetenv("LC_ALL");
    // Runs on every way out of the test, also when a QCOMPARE fails and returns early, so the
    // tests that follow get the old LC_ALL back.
    const auto restore = qScopeGuard([&] { qputenv("LC_ALL", environment); });
    // Set before the fixture is made, as the program takes its locale from the environment.
    qputenv("LC_ALL", writer);
    testing::DesktopFixture desktop;
    desktop.start();
    // The two dates catch different mistakes. In 15 January the day cannot be read as a month, so
    // a wrong order fails outright; 3 December would silently turn into 12 March.
    desktop.find<QDateEdit>("DateTimePicker1")->setDate(QDate(2019, 1, 15));
    desktop.find<QDateEdit>("DateTimePicker2")->setDate(QDate(2019, 12, 3));
    desktop.find<QPushButton>("Button3")->click();  // "Exit"

    // Changed between Exit and the new start: the file is already written under the first locale
    // and is read under the second.
    qputenv("LC_ALL", reader);
    desktop.restart();
    QCOMPARE(desktop.settings().dateFrom, (filter::CalendarDate{2019, 1, 15}));
    QCOMPARE(desktop.settings().dateTo, (filter::CalendarDate{2019, 12, 3}));
    QCOMPARE(desktop.find<QDateEdit>("DateTimePicker2")->date(), QDate(2019, 12, 3));
  }

  void unwritableSettingsFileIsReported() {
    testing::DesktopFixture desktop;
    desktop.start();
    // A folder of that name makes the write fail whatever the user's rights are; taking away write
    // permission would not stop a run as root.
    std::filesystem::create_directory(desktop.settingsPath());  // a folder where the file should be
    desktop.window().close();
    // The save happens inside close(), so the box is there as soon as close() returns, and there
    // is just one.
    QCOMPARE(desktop.prompter.boxes.size(), std::size_t{1});
    QCOMPARE(desktop.prompter.boxes[0].kind, ui::BoxKind::Error);
    QCOMPARE(desktop.prompter.boxes[0].text,
             QString::fromStdString("Unable to write to " + desktop.settingsPath()));
  }

  // A settings file that is not read is not replaced on exit either: what it holds would be lost.
  void settingsFilesNotReadAreReportedAndKept_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("larger than 1 MiB") << "large"
                                       << "larger than 1 MiB";
    QTest::newRow("a FIFO") << "fifo"
                            << "not a regular file";
  }
  // Each kind goes through a start and a close. The start must report the file once and go on with
  // default settings; the close must neither write to the path nor report a second time.
  void settingsFilesNotReadAreReportedAndKept() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    testing::DesktopFixture desktop;
    const std::string path = desktop.settingsPath();
    // 22 bytes of settings followed by 1048576 semicolons, so the file is just over the limit. The
    // Call key at its head would show up in the settings if the beginning were read before the
    // size is noticed.
    const std::string large = "[General]\nCall=DL1ABC\n" + std::string(1 << 20, ';');
    if (kind == "large") {
      desktop.dir.write("logsieve.ini", large);
    } else {
      // Opening a FIFO for reading normally blocks until a writer comes. There is none here, so a
      // program that simply opened the path would hang in restart().
      QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
    }
    desktop.restart();
    QCOMPARE(desktop.prompter.boxes.size(), std::size_t{1});
    QCOMPARE(desktop.prompter.boxes[0].kind, ui::BoxKind::Error);
    QCOMPARE(desktop.prompter.boxes[0].text,
             QString::fromStdString("Cannot read " + path + ": " + reason.toStdString()));
    QVERIFY(desktop.settings().call.empty());
    desktop.window().close();
    // Still the box from the start: an attempt to save that failed would have added another.
    QCOMPARE(desktop.prompter.boxes.size(), std::size_t{1});
    if (kind == "large") {
      QVERIFY(testing::readFile(path) == large);
    } else {
      // The type is checked instead of the content, as reading the FIFO would block. A save that
      // replaced the path would have left a regular file.
      QVERIFY(std::filesystem::is_fifo(path));
    }
  }

  // A folder, FIFO or device named as the log (here on the command line) is no log.
  void sourceThatIsNoRegularFileIsReported() {
    testing::DesktopFixture desktop;
    const std::string fifo = desktop.dir.file("log.adi");
    QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
    // Three ways to go wrong when read as a log: the FIFO would block, a folder has no bytes to
    // read, and /dev/zero never comes to an end.
    for (const std::string& source : {fifo, desktop.dir.path(), std::string("/dev/zero")}) {
      // Emptied in each round so that the count of one below belongs to this source.
      desktop.prompter.boxes.clear();
      desktop.restart(source);
      QCOMPARE(desktop.prompter.boxes.size(), std::size_t{1});
      QCOMPARE(desktop.prompter.boxes[0].kind, ui::BoxKind::Error);
      QCOMPARE(desktop.prompter.boxes[0].text,
               QString::fromStdString("Cannot read " + source + ": not a regular file"));
      QVERIFY(desktop.state().model.inventory().fieldNames.empty());
    }
  }

  // Makes ui::Desktop directly, without the fixture, because the lists must come from a folder
  // that holds the bands file and nothing else.
  void missingListFilesEachGetTheirBoxInOrder() {
    testing::TempDir lists;
    std::filesystem::copy_file(testing::dataFolder() + "/ADIFBANDS.txt",
                               lists.file("ADIFBANDS.txt"));
    testing::ScriptedPrompter prompter;
    // The windows made over empty lists warn of nothing.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    // Optional so that the desktop can be built between installing and restoring the message
    // handler and still be used afterwards. The prompter and the folder are declared earlier and
    // thus outlive it.
    std::optional<ui::Desktop> made;
    made.emplace(ui::DesktopPlaces{{lists.path()}, lists.file("logsieve.ini")}, prompter, '.');
    qInstallMessageHandler(previous);
    QCOMPARE(warnings, QStringList());
    ui::Desktop& desktop = *made;
    // False tells the caller that lists could not be loaded. The boxes come in a fixed order, the
    // country list before the modes, and the modes file is named in two boxes.
    QVERIFY(!desktop.reportMissingLists());
    QCOMPARE(prompter.boxes.size(), std::size_t{3});
    QCOMPARE(prompter.boxes[0].text,
             "ADIFDXCC.txt file not found!\nApplication will be terminated.");
    QCOMPARE(prompter.boxes[1].text,
             "ADIFModes.txt file not found!\nApplication will be terminated.");
    QCOMPARE(prompter.boxes[2].text, prompter.boxes[1].text);
    for (const auto& box : prompter.boxes) QCOMPARE(box.kind, ui::BoxKind::OpenError);
    QVERIFY(!testing::pathExists(lists.file("logsieve.ini")));
  }

  // A log named on the command line or dropped on the window is taken as "Browse" takes one.
  void logFromTheCommandLineReplacesTheSavedSource() {
    testing::DesktopFixture desktop;
    const std::string saved = desktop.dir.write("saved.adi", kLog);
    const std::string given =
        desktop.dir.write("given.adi", "<EOH>\n<CALL:4>K1AB<MODE:2>CW<EOR>\n");
    desktop.dir.write("logsieve.ini", "[General]\nFile Name=" + saved +
                                          "\nUser field=QSL_VIA\nUse User filter=1\n"
                                          "Unique field=MODE\nUse unique value filter=1\n");
    desktop.restart(given);
    const auto& settings = desktop.settings();
    QCOMPARE(settings.fileName, given);
    QVERIFY(settings.userField.empty() && !settings.useUserFilter);
    QCOMPARE(settings.uniqueField, "MODE");
    QVERIFY(settings.useUniqueValueFilter);
  }

  // Started as `logsieve mylog.adi` in a terminal, later from the menu in another folder.
  void relativeLogFromTheCommandLineIsSavedWithItsFolder() {
    testing::DesktopFixture desktop;
    desktop.dir.write("given.adi", kLog);
    const std::filesystem::path previous = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is put back right after the start.
    // The comparison then runs in another folder, where a name kept as ./given.adi would no longer
    // lead to the log.
    std::filesystem::current_path(desktop.dir.path());
    desktop.restart("./given.adi");
    std::filesystem::current_path(previous);
    QCOMPARE(desktop.settings().fileName, desktop.dir.file("given.adi"));
    QVERIFY(!desktop.state().model.inventory().fieldNames.empty());
  }

  void droppedLogActsAsBrowse() {
    testing::DesktopFixture desktop;
    desktop.start();
    const std::string log = desktop.dir.write("dropped.adi", kLog);
    // The events hold just a pointer to this object, so it has to live until both have been
    // handled.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(log))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&desktop.window(), &enter);
    // Qt sends a drop only to a widget that accepted the drag before, so the test checks the first
    // event before it sends the second.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&desktop.window(), &drop);
    // Gives work that the drop has put off to the event loop its chance to run before the checks.
    QCoreApplication::processEvents();
    QCOMPARE(desktop.settings().fileName, log);
    QVERIFY(!desktop.state().model.inventory().fieldNames.empty());
    // The dropped path is used as it is; no file dialog may open.
    QCOMPARE(desktop.browseAsked, 0);
  }
};

QTEST_MAIN(DesktopSettingsTest)
#include "desktop_settings_test.moc"
