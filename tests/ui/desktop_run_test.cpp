// SPDX-License-Identifier: GPL-3.0-or-later
// Runs and analyses started from the main window: the same files as logsieve-cli, the
// banner, and what the window allows while a job goes on.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <clocale>
#include <nlohmann/json.hpp>

#include "cli/profile.h"
#include "support/desktop_fixture.h"
#include "ui/analysis_banner.h"
#include "ui/results_window.h"
#include "ui/window_front_end.h"

using namespace logsieve;

namespace {

// Records of the kinds a run routes differently: a FREQ-only band, a multi-line NOTES value,
// lower-case tags, a record without band or frequency, a repeated call, a Latin-1 comment.
const std::string kLog =
    "Logsieve test log\r\n<ADIF_VER:5>3.1.0 <PROGRAMID:4>TEST\r\n<EOH>\r\n"
    "<CALL:5>DL1AB<QSO_DATE:8>20190105<TIME_ON:4>1200<BAND:3>20M<MODE:2>CW<QSL_SENT:1>Y"
    "<QSL_RCVD:1>N<DXCC:3>230<CONT:2>EU<EOR>\r\n"
    "<call:5>dl1ab<qso_date:8>20190106<freq:6>14.025<mode:3>FT8<qsl_rcvd:1>Y<eor>\r\n"
    "<CALL:4>K1XX<QSO_DATE:8>20200210<BAND:3>40M<MODE:3>SSB<NOTES:23>first line\r\n"
    "second line<EOR>\r\n"
    "<CALL:4>JA1Z<QSO_DATE:8>20181231<BAND:3>15M<MODE:4>RTTY<DXCC:3>339<EOR>\r\n"
    "<CALL:4>VK2Q<QSO_DATE:8>20191111<MODE:2>CW<EOR>\r\n"
    "<CALL:4>W1AW<QSO_DATE:8>20200301<FREQ:5>7.030<MODE:2>CW<QSL_SENT:1>Y<QSL_RCVD:1>Y"
    "<LOTW_QSL_RCVD:1>Y<COMMENT:4>caf\xe9<EOR>\r\n"
    "<CALL:5>DL1AB<QSO_DATE:8>20200401<BAND:3>20M<MODE:2>CW<EOR>\r\n"
    "<CALL:4>ZS6A<QSO_DATE:8>20200402<BAND:3>20M<MODE:4>PSK31<EOR>\r\n";

// Criteria, exports and the fields filter.
const std::string kCriteriaProfile =
    "[General]\nDisplay errors=1\nUse unique value filter=1\nUnique field=CALL\nSave as text=1\n"
    "Save as CSV=1\nCSV separator=1\nDisplay results=1\n"
    "[Date]\nUse date filter=1\nDate from=01/01/19\nDate to=12/31/20\n"
    "[Band]\nUse band filter=1\n20M=1\n40M=1\n"
    "[Mode]\nUse mode filter=1\nCW=1\nFT8=1\nSSB=1\n"
    "[ADIF Fields]\nUse fields filter=1\nField 0=CALL\nField 1=QSO_DATE\nField 2=BAND\n"
    "Field 3=MODE\nField 4=NOTES\n";
// The statistics options, no criterion.
const std::string kStatisticsProfile =
    "[Statistics]\nUser Band=0\nUser Mode=3\n"
    "[Digital modes]\nAll digital as one=1\nRTTY=1\nFT8=1\nPSK31=1\n";
// Country, continent and paper QSL with OR.
const std::string kCountryProfile =
    "[General]\nAlphabetical Order=1\nADIF Order=0\nUse Country filter=0\nCountry=12\n"
    "[Continents]\nUse Continent filter=1\nEU=1\nNA=1\n"
    "[QSL]\nUse QSL filter=1\nSent=1\n";

// What one run leaves in its folder, held as raw bytes so that desktop and command line can be
// compared byte for byte, line ends and Latin-1 characters included.
struct Outputs {
  std::string filtered;
  std::string unfiltered;
  std::string text;
  std::string csv;
  // The desktop run has no such option; desktopRun() writes this file itself from the window's
  // statistics.
  std::string statistics;  // as --stats-json writes them
};

// The output names come from the source name, so both runs must call their log log.adi for these
// paths to fit. The braces fill the members in declaration order: a new member needs its file at
// the same position here.
Outputs outputsIn(const testing::TempDir& dir) {
  return {testing::readFile(dir.file("log_filtered.adi")),
          testing::readFile(dir.file("log_unfiltered.adi")),
          testing::readFile(dir.file("log_filtered.txt")),
          testing::readFile(dir.file("log_filtered.csv")),
          testing::readFile(dir.file("stats.json"))};
}

// Closes `window` each time it is shown, keeping the text the results window showed.
void closeWhenShown(QWidget* window, QString* shown) {
  // The timer is a child of the window and goes away with it. `shown` is written from the timer,
  // so it must outlive the window or at least the last event round in which the window can be
  // visible.
  auto* poll = new QTimer(window);
  QObject::connect(poll, &QTimer::timeout, window, [window, shown] {
    if (!window->isVisible()) return;
    // The text is taken before the close. For a window of another type the cast gives null and
    // `shown` stays as it was, as it does when the window never appears.
    if (auto* results = qobject_cast<ui::ResultsWindow*>(window))
      *shown = results->text()->toPlainText();
    window->close();
  });
  // Must be running before the run starts: the button's click() does not return until the run is
  // over, so nothing after it could close the window in time.
  poll->start(5);
}

// Runs the profile through the main window: the settings file is written first, restart() reads it
// together with the log it names, and the click on Button4 does the filtering before it returns.
// `decimalSeparator` goes to the fixture and shows up in the percentages of the statistics.
Outputs desktopRun(const std::string& profile, char decimalSeparator, QString* resultsShown) {
  testing::DesktopFixture desktop(nullptr, decimalSeparator);
  const std::string source = desktop.dir.write("log.adi", kLog);
  // The source goes in as the first key of [General]. A profile that begins with its own [General]
  // makes that section appear twice in the file, and the keys under both headers have to count for
  // the comparison to hold.
  desktop.dir.write("logsieve.ini", "[General]\nFile Name=" + source + "\n" + profile);
  desktop.restart();
  closeWhenShown(desktop.windows().results, resultsShown);
  desktop.find<QPushButton>("Button4")->click();
  // Read after the click, when the counts are final. The JSON writer is the command line's own, so
  // a difference in stats.json comes from the counts or the number format and not from a second
  // writer.
  const auto& statistics = desktop.state().statistics;
  // A failure is thrown because QVERIFY leaves with a plain return, which a function that returns
  // Outputs cannot contain.
  if (auto error = cli::writeStatisticsJson(statistics, statistics.foundCount(),
                                            desktop.dir.file("stats.json")))
    throw std::runtime_error(*error);
  return outputsIn(desktop.dir);
}

// The counterpart of desktopRun(): same log bytes, same file name, but in a folder of its own so
// that neither run can overwrite the other's outputs. Here the source is an argument, while the
// desktop finds it under File Name in its settings.
Outputs cliRun(const std::string& profile) {
  testing::TempDir dir;
  const std::string source = dir.write("log.adi", kLog);
  const std::string settings = dir.write("profile.ini", profile);
  const auto result = testing::runWith({"--settings", settings, "--lists", testing::dataFolder(),
                                        "--stats-json", dir.file("stats.json"), source});
  if (result.exitCode != 0) throw std::runtime_error(result.err);
  return outputsIn(dir);
}

// A failing QCOMPARE returns from this function and marks the test as failed, but the calling test
// goes on with its next statement.
void compare(const Outputs& desktop, const Outputs& cli) {
  QCOMPARE(desktop.filtered, cli.filtered);
  QCOMPARE(desktop.unfiltered, cli.unfiltered);
  QCOMPARE(desktop.text, cli.text);
  QCOMPARE(desktop.csv, cli.csv);
  QCOMPARE(desktop.statistics, cli.statistics);
}

// A log big enough for several rounds of window events.
std::string longLog(int records) {
  // One record is 40 bytes, so 20000 records make 800006 bytes with the header line. The number
  // runs from 1000 to 9999 and thus has four digits, which with the K gives the five characters
  // that CALL:5 announces. From i = 9000 on the calls repeat, beginning again with K1000.
  std::string log = "<EOH>\n";
  for (int i = 0; i < records; ++i)
    log +=
        "<CALL:5>K" + std::to_string(1000 + i % 9000).substr(0, 4) + "<BAND:3>20M<MODE:2>CW<EOR>\n";
  return log;
}

}  // namespace

// Each test builds its own fixture with its own folder, so the order of the tests does not matter.
// Analysis and run work inside the click() or restart() that starts them and let window events
// through meanwhile. Whatever a test wants to do during a job is therefore set up beforehand, with
// atNextEvents() or a timer, and the results are checked on the lines after the call.
class DesktopRunTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls the slot of the same name without _data once for each row. The profiles are plain
  // ASCII, so the trip through QString and back leaves their bytes unchanged.
  void runFromTheWindowWritesWhatTheCliWrites_data() {
    QTest::addColumn<QString>("profile");
    QTest::newRow("criteria, exports, fields") << QString::fromStdString(kCriteriaProfile);
    QTest::newRow("statistics options") << QString::fromStdString(kStatisticsProfile);
    QTest::newRow("country, continent, QSL") << QString::fromStdString(kCountryProfile);
  }
  void runFromTheWindowWritesWhatTheCliWrites() {
    QFETCH(QString, profile);
    QString shown;
    const Outputs desktop = desktopRun(profile.toStdString(), '.', &shown);
    compare(desktop, cliRun(profile.toStdString()));
    // Of the three profiles, the criteria one asks for the results window; for the others `shown`
    // stays empty. The file's bytes are read as Latin-1 and its CR LF become LF, since the text
    // widget gives its lines back with LF alone.
    if (profile.contains("Display results=1")) {
      // The text table, as the run wrote it.
      QCOMPARE(shown, QString::fromLatin1(desktop.text.c_str()).replace("\r\n", "\n"));
    }
  }

  // The toolkit takes the numbers' locale from the environment; the engine must not care.
  void germanNumbersChangeOnlyThePercentages() {
    // Changes the locale of the whole process. A null result means that nothing was changed, so
    // the skip needs no restoring.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
      QSKIP("the de_DE.UTF-8 locale is not installed");
    // The results window is not asked for here; the variable just satisfies desktopRun().
    QString shown;
    const std::string profile = kStatisticsProfile + "[Band]\nUse band filter=1\n20M=1\n";
    const Outputs desktop = desktopRun(profile, ',', &shown);
    const Outputs cli = cliRun(profile);
    // Put back before the comparisons, because a failing QCOMPARE leaves the test at once and
    // later tests would then run with German numbers. Both runs have already taken place under the
    // German locale.
    std::setlocale(LC_ALL, "C.UTF-8");
    QCOMPARE(desktop.filtered, cli.filtered);
    QCOMPARE(desktop.unfiltered, cli.unfiltered);
    // 14.025 is still 20 m: four of the eight records.
    using Row = std::vector<std::string>;
    // The share is taken of the records found, not of those read: 4 of 4 gives 100,0, where 4 of 8
    // would give 50,0.
    QCOMPARE(nlohmann::json::parse(desktop.statistics)["band"][5].get<Row>(),
             (Row{"   20M", "      4", " 100,0"}));
    QCOMPARE(nlohmann::json::parse(cli.statistics)["band"][5].get<Row>(),
             (Row{"   20M", "      4", " 100.0"}));
    // Turns the decimal commas into points so that the rest of the JSON can be compared as text.
    // The closing quote in the pattern ties it to the end of a string: " 100,0" becomes " 100.0",
    // while a comma between two strings follows a quote, not a digit, and is left alone.
    QString dotted = QString::fromStdString(desktop.statistics);
    dotted.replace(QRegularExpression("(\\d),(\\d)\""), "\\1.\\2\"");
    QCOMPARE(dotted, QString::fromStdString(cli.statistics));
  }

  // Object names of the widgets to click; the empty name stands for the banner itself, which the
  // test does not look up by name.
  void bannerClickStopsTheAnalysis_data() {
    QTest::addColumn<QString>("clicked");
    QTest::newRow("the large text") << "Label1";
    QTest::newRow("click to stop") << "Label2";
    QTest::newRow("the panel") << "";
  }
  void bannerClickStopsTheAnalysis() {
    QFETCH(QString, clicked);
    testing::DesktopFixture desktop;
    desktop.start();
    ui::AnalysisBanner* banner = desktop.windows().banner;
    // Queued before the click on Button1, which returns when the analysis has ended. A failing
    // QVERIFY in here leaves the lambda only, not the test.
    testing::atNextEvents([&] {
      QVERIFY(banner->isVisible());
      // Through the window, as a real click comes: the texts let it through to the banner.
      QWidget* target = clicked.isEmpty() ? banner : banner->findChild<QWidget*>(clicked);
      QTest::mouseClick(desktop.window().windowHandle(), Qt::LeftButton, {},
                        target->mapTo(&desktop.window(), target->rect().center()));
    });
    // The log has to be long enough for the analysis to reach a round of events; a short one would
    // be done before the queued click arrives.
    desktop.chooseOnBrowse(desktop.dir.write("log.adi", longLog(20000)));
    desktop.find<QPushButton>("Button1")->click();
    QVERIFY(!banner->isVisible());
    // A stopped analysis leaves no half-built state: the line is empty and no field names are
    // kept. The chosen file name does stay in the settings.
    QCOMPARE(desktop.find<QLineEdit>("Edit1")->text(), QString());
    QVERIFY(desktop.state().model.inventory().fieldNames.empty());
    QVERIFY(!desktop.settings().fileName.empty());
  }

  // While a run goes on, Browse, "Records found:", drops and Go! wait; the settings stay live.
  void browseWaitsWhileARunGoesOn() {
    testing::DesktopFixture desktop;
    desktop.start();
    desktop.chooseOnBrowse(desktop.dir.write("log.adi", longLog(20000)));
    desktop.find<QPushButton>("Button1")->click();
    // Counted after the first Browse, so that a further file dialog would show as a difference at
    // the end.
    const int asked = desktop.browseAsked;
    // Set as the last step of the lambda: it stays false when the lambda never ran and also when
    // one of its checks left it early.
    bool checked = false;
    testing::atNextEvents([&] {
      QVERIFY(!desktop.find<QPushButton>("Button1")->isEnabled());
      QVERIFY(!desktop.find<QPushButton>("Button4")->isEnabled());
      // Button7 works the other way round from the rest: enabled while the run goes on, disabled
      // once it is over.
      QVERIFY(desktop.find<QPushButton>("Button7")->isEnabled());
      QVERIFY(!desktop.window().acceptDrops());
      QTest::mouseClick(desktop.find<QLabel>("Label12"), Qt::LeftButton);
      // click() on a disabled button does nothing, so this goes with the count of file dialogs:
      // neither the label nor the button may open one.
      desktop.find<QPushButton>("Button1")->click();
      // Checked after the run as saveAsText: a box clicked in the middle of a run must reach the
      // settings and not be undone when the run ends.
      desktop.check("CheckBox49")->click();
      checked = true;
    });
    desktop.find<QPushButton>("Button4")->click();
    QVERIFY(checked);
    QCOMPARE(desktop.browseAsked, asked);
    QVERIFY(desktop.settings().saveAsText);
    QVERIFY(desktop.find<QPushButton>("Button1")->isEnabled());
    QVERIFY(!desktop.find<QPushButton>("Button7")->isEnabled());
    // No criterion is set, so the 20000 records of the log are all found.
    QCOMPARE(desktop.find<QLabel>("Label13")->text(), "20000");
    QCOMPARE(QApplication::focusWidget(), desktop.find<QPushButton>("Button9"));
  }

  void closeDuringARunStopsItThenSaves() {
    testing::DesktopFixture desktop;
    desktop.start();
    const std::string source = desktop.dir.write("log.adi", longLog(20000));
    desktop.chooseOnBrowse(source);
    desktop.find<QPushButton>("Button1")->click();
    testing::atNextEvents([&] {
      // The close is only noted here. The window has to stay until the run has unwound, and the
      // settings file is written after that, so neither has happened yet when close() returns.
      desktop.window().close();
      QVERIFY(desktop.window().isVisible());  // not before the run has ended
      QVERIFY(!testing::pathExists(desktop.settingsPath()));
    });
    desktop.find<QPushButton>("Button4")->click();
    // Lets the postponed close take effect, if it was queued when the run ended.
    QCoreApplication::processEvents();
    QVERIFY(!desktop.window().isVisible());
    // Closing in mid-run must not ask the user anything.
    for (const auto& box : desktop.prompter.boxes) QVERIFY(box.kind != ui::BoxKind::Confirmation);
    QVERIFY(testing::readFile(desktop.settingsPath()).find("File Name=" + source) !=
            std::string::npos);
    // Two whole records of 40 bytes are the most that fit below 100 bytes: the records the stopped
    // run did not get to are not poured into this output.
    QVERIFY(testing::readFile(desktop.dir.file("log_unfiltered.adi")).size() < 100);
  }

  // Another run puts its outputs in place in the folder: the window stays alive, says so in its
  // title after two seconds, and a close ends the wait with nothing put in place.
  void waitingForAnotherRunShowsInTheTitleAndACloseEndsIt() {
    testing::DesktopFixture desktop;
    desktop.start();
    desktop.chooseOnBrowse(desktop.dir.write("log.adi", kLog));
    desktop.find<QPushButton>("Button1")->click();
    // An output of an earlier run, there to show that a run which gives up its wait leaves the old
    // file untouched.
    desktop.dir.write("log_filtered.adi", "OLD");
    // flock() locks belong to the open file description, not to the process. This separate open of
    // the folder therefore blocks the run although both are in one process, just as another
    // program would.
    const int otherRun = ::open(desktop.dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(::flock(otherRun, LOCK_EX) == 0);
    const QString title = desktop.window().windowTitle();
    QString titleWhileWaiting;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // Acts on the first change of title and not again: once the new title is noted, later ticks
      // return here, so the window is closed a single time.
      if (desktop.window().windowTitle() == title || !titleWhileWaiting.isEmpty()) return;
      titleWhileWaiting = desktop.window().windowTitle();
      desktop.window().close();
    });
    poll.start(50);
    // Returns when the close has ended the wait. The lock is still held at that moment, so the run
    // cannot have got past it to put files in place.
    desktop.find<QPushButton>("Button4")->click();
    ::close(otherRun);
    QCoreApplication::processEvents();
    QCOMPARE(titleWhileWaiting, title + " - Waiting for another run on this folder to finish...");
    // The note is taken off the title again, even though the run ended without outputs.
    QCOMPARE(desktop.window().windowTitle(), title);
    QVERIFY(!desktop.window().isVisible());
    QCOMPARE(testing::readFile(desktop.dir.file("log_filtered.adi")), std::string("OLD"));
    QVERIFY(!testing::pathExists(desktop.dir.file("log_unfiltered.adi")));
  }

  // The settings of the file are not all read yet: they stay as they were.
  void closeDuringTheAnalysisAtStartLeavesTheSettingsFile() {
    testing::DesktopFixture desktop;
    const std::string source = desktop.dir.write("log.adi", longLog(20000));
    const std::string saved = "[General]\nFile Name=" + source +
                              "\nUse User filter=1\nUser field=CALL\n[ADIF Fields]\nField 0=MODE\n";
    desktop.dir.write("logsieve.ini", saved);
    QTimer closeInAnalysis;
    // With an interval of 0 the timer fires in each round of events, so it catches the banner in
    // one of the first rounds of the analysis. It has to be started before restart(), which does
    // the analysis, and it stops itself before closing so that the close comes once.
    QObject::connect(&closeInAnalysis, &QTimer::timeout, [&] {
      if (!desktop.windows().banner->isVisible()) return;
      closeInAnalysis.stop();
      desktop.window().close();
    });
    closeInAnalysis.start(0);
    desktop.restart();
    QCoreApplication::processEvents();
    QVERIFY(!desktop.window().isVisible());
    // Compared as a whole: even a rewrite with the same values in another order or with added keys
    // would fail.
    QCOMPARE(testing::readFile(desktop.settingsPath()), saved);
  }

  // The analysis at start stopped by a click on the banner, then Exit: the field choices and
  // the fields to keep stay as the file holds them; every other setting is saved.
  void bannerStopAtStartLeavesTheFieldChoices() {
    testing::DesktopFixture desktop;
    const std::string source = desktop.dir.write("log.adi", longLog(20000));
    // The keys whose values are names of fields in the log. With the analysis stopped there is no
    // list of fields to choose them from, so the windows cannot show them, and saving must take
    // them from the file.
    const std::string fields =
        "Use User filter=1\nUser field=MODE\nUse unique value filter=1\nUnique field=CALL\n"
        "File field=1\nFile field name=CALL\n";
    const std::string adifFields =
        "[ADIF Fields]\nUse fields filter=1\nField 0=MODE\nField 1=CALL\n";
    desktop.dir.write("logsieve.ini", "[General]\nFile Name=" + source + "\n" + fields +
                                          "Call=K1AB\n" + adifFields);
    QTimer stopInAnalysis;
    QObject::connect(&stopInAnalysis, &QTimer::timeout, [&] {
      if (!desktop.windows().banner->isVisible()) return;
      stopInAnalysis.stop();
      // Sends the banner's signal directly; the way of a real mouse click to it is covered by
      // bannerClickStopsTheAnalysis().
      emit desktop.windows().banner->clicked();
    });
    stopInAnalysis.start(0);
    desktop.restart();
    QVERIFY(desktop.state().model.inventory().fieldNames.empty());
    QCOMPARE(desktop.find<QLineEdit>("Edit1")->text(), QString());
    // Call= was K1AB in the file and no filter key stood beside it. Entering a call also switches
    // the call filter on, which is why both keys are looked for in the saved file.
    desktop.find<QLineEdit>("Edit7")->setText("DL1ABC");

    desktop.find<QPushButton>("Button3")->click();  // "Exit"

    const std::string saved = testing::readFile(desktop.settingsPath());
    QVERIFY(saved.find("Call=DL1ABC\n") != std::string::npos);
    QVERIFY(saved.find("Use Call filter=1\n") != std::string::npos);
    // key.data() can serve as the message because these views cover whole string literals, which
    // end in a null character.
    for (const std::string_view key :
         {"User field=MODE\n", "Unique field=CALL\n", "File field=1\n", "File field name=CALL\n"})
      QVERIFY2(saved.find(key) != std::string::npos, key.data());
    // Searched as one block, so the section must come back with the same keys in the same order
    // and nothing in between.
    QVERIFY(saved.find(adifFields) != std::string::npos);
  }

  // Uses one window for two runs: the first finds nothing and must not show the results window,
  // the second finds records and must show it once.
  void resultsWindowOnlyForPassingRecords() {
    testing::DesktopFixture desktop;
    desktop.start();
    desktop.chooseOnBrowse(desktop.dir.write("log.adi", kLog));
    desktop.find<QPushButton>("Button1")->click();
    desktop.check("CheckBox48")->click();
    // Entering a call turns the call filter on by itself. No record has this call, so the first
    // run finds none.
    desktop.find<QLineEdit>("Edit7")->setText("NOBODY");
    int shown = 0;
    auto* poll = new QTimer(&desktop.window());
    QObject::connect(poll, &QTimer::timeout, [&] {
      if (desktop.windows().results->isVisible()) {
        // Closed in the same tick in which it is counted, so one showing counts once however long
        // the timer goes on.
        ++shown;
        desktop.windows().results->close();
      }
    });
    poll->start(5);
    desktop.find<QPushButton>("Button4")->click();
    QCOMPARE(shown, 0);
    desktop.check("CheckBox46")->click();  // the call filter off: every record passes
    desktop.find<QPushButton>("Button4")->click();
    QCOMPARE(shown, 1);
  }

  // A last record without an end tag reaches neither output: an Information box says so after
  // the final message.
  void unfinishedLastRecordIsReportedAfterTheFinalMessage() {
    testing::DesktopFixture desktop;
    desktop.start();
    // Holds the path, not the text. The third line breaks off inside a tag, and its number,
    // counted from 1 with the header line included, is the one the warning gives.
    const std::string log =
        desktop.dir.write("log.adi", "<EOH>\n<CALL:4>K1AB<MODE:2>CW<EOR>\n<CALL:4>DL1A<MODE");
    desktop.chooseOnBrowse(log);
    desktop.find<QPushButton>("Button1")->click();
    // Drops what Browse may have reported, so that the indexes below count the boxes of the run
    // alone.
    desktop.prompter.boxes.clear();
    desktop.find<QPushButton>("Button4")->click();
    QCOMPARE(desktop.prompter.boxes.size(), std::size_t{2});
    QCOMPARE(desktop.prompter.boxes[0].kind, ui::BoxKind::Information);
    QVERIFY(desktop.prompter.boxes[0].text.startsWith("End of Filtering!"));
    QCOMPARE(desktop.prompter.boxes[1].kind, ui::BoxKind::Information);
    QCOMPARE(desktop.prompter.boxes[1].text,
             QString::fromStdString("Warning: the text from line 3 of " + log +
                                    " to its end has no <EOR>; it is in neither output."));
  }

  void longRecordIsCutInTheDataErrorBox() {
    testing::DesktopFixture desktop;
    desktop.start();
    // The value alone has as many characters as the limit checked below, so the box text can pass
    // only if the record was cut.
    const std::string comment(400, 'x');
    desktop.chooseOnBrowse(desktop.dir.write(
        "log.adi", "<EOH>\n<CALL:4>K1AB<MODE:2>CW<COMMENT:400>" + comment + "<EOR>\n"));
    desktop.find<QPushButton>("Button1")->click();
    desktop.check("CheckBox22")->click();  // data errors shown
    desktop.check("CheckBox4")->click();
    // The answer must be in the script before the run, since the box is answered inside click().
    // After Cancel no further box may follow, or back() would not be the data error.
    desktop.prompter.script = {Answer::Cancel};
    desktop.find<QPushButton>("Button4")->click();
    const testing::RecordedBox& box = desktop.prompter.boxes.back();
    QCOMPARE(box.kind, ui::BoxKind::DataErrorOkCancel);
    QVERIFY(box.text.startsWith("There is no BAND and FREQ information in the recort: \n"));
    QVERIFY(box.text.endsWith(" ..."));
    QVERIFY(box.text.size() < 400);
    // The whole record is still there in the details, in upper case: the 400 small x come back as
    // capitals.
    QVERIFY(box.details.contains(QString::fromStdString(comment).toUpper()));
  }
};

// Makes the QApplication that widgets need and runs the slots. The .moc file has to be included
// after the class, because a Q_OBJECT class in a .cpp file has no header from which its
// meta-object code could be built.
QTEST_MAIN(DesktopRunTest)
#include "desktop_run_test.moc"
