// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window shows, after a run, exactly what logsieve-cli --stats-json reports for
// the same log and settings file, award pages included: after a run started with "Go!" in the main
// window, and after a run driven on the window's DesktopState alone.
//
// More logs can be compared by hand: LOGSIEVE_STATS_LOGS holds paths separated by ':' (each is
// copied first, since a run writes beside its source), LOGSIEVE_STATS_PROFILE an optional
// settings file for them. With LOGSIEVE_SCREENSHOTS naming a folder, every page and the
// digital modes dialog are saved there as PNG after each comparison.
#include <QFileInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "adif/source_analysis.h"
#include "settings/settings_model.h"
#include "stats/statistics_options.h"
#include "support/desktop_fixture.h"
#include "support/statistics_probe.h"
#include "support/test_support.h"
#include "support/window_pictures.h"
#include "ui/results_window.h"
#include "ui/statistics_window.h"

using namespace logsieve;

namespace {

// Bands by BAND, by FREQ and neither; a BAND that FREQ does not replace; modes in and out of
// the mode list; a record without a date and one with month 13; paper sent fewer than
// received, eQSL received without sent. For the award pages: entities by DXCC and by COUNTRY,
// DXCC 0 and an unknown number, zones "05" and "5a", a slot worked and then confirmed, and a
// record without a band that counts in "All" alone.
constexpr const char* kLog =
    "Statistics compared with the command line\r\n<ADIF_VER:5>3.1.0\r\n<EOH>\r\n"
    "<CALL:4>K1AA <QSO_DATE:8>20230615 <BAND:3>20m <MODE:3>ssb <QSL_SENT:1>Y <DXCC:3>291 "
    "<CQZ:1>5 <EOR>\r\n"
    "<CALL:4>K1AB <QSO_DATE:8>20230616 <BAND:3>20M <MODE:2>CW <QSL_SENT:1>N <QSL_RCVD:1>Y "
    "<EQSL_QSL_RCVD:1>Y <DXCC:3>291 <CQZ:1>5 <EOR>\r\n"
    "<CALL:4>K1AC <QSO_DATE:8>20210101 <FREQ:6>28.450 <MODE:4>RTTY <LOTW_QSL_SENT:1>Y "
    "<LOTW_QSL_RCVD:1>Y <COUNTRY:7> Canada <CQZ:2>05 <EOR>\r\n"
    "<CALL:4>K1AD <QSO_DATE:8>20191231 <BAND:4>23cm <MODE:3>PKT <QSL_RCVD:1>y <DXCC:1>0 "
    "<EOR>\r\n"
    "<CALL:4>K1AE <QSO_DATE:8>20230701 <BAND:4>13CM <MODE:4>SSTV <EQSL_QSL_RCVD:1>Y <DXCC:3>999 "
    "<CQZ:2>5a <EOR>\r\n"
    "<CALL:4>K1AF <QSO_DATE:8>20231301 <BAND:3>60M <FREQ:6>5.3585 <MODE:4>JT65 <DXCC:3>230 "
    "<CQZ:2>14 <EOR>\r\n"
    "<CALL:4>K1AG <BAND:2>6M <MODE:3>FT8 <LOTW_QSL_SENT:1>Y <DXCC:3>230 <CQZ:2>14 <EOR>\r\n"
    "<CALL:4>K1AH <QSO_DATE:8>19991105 <FREQ:7>144.300 <MODE:5>PSK31 <EOR>\r\n"
    "<CALL:4>K1AI <QSO_DATE:8>20230617 <MODE:4>MT63 <DXCC:1>1 <CQZ:1>4 <QSL_RCVD:1>Y "
    "<EOR>\r\n";

// User band 13CM, user mode JT65, all digital as one over a set that holds SSB and the user mode.
std::string profileText() {
  const auto& lists = testing::shippedLists();
  const auto position = [](const std::vector<std::string>& choices, const char* name) {
    return std::to_string(lists::indexOfName(choices, name));
  };
  return "[Statistics]\r\nUser Band=" + position(stats::userBandChoices(lists), "13CM") +
         "\r\nUser Mode=" + position(stats::userModeChoices(lists), "JT65") +
         "\r\n[Digital modes]\r\nAll digital as one=1\r\nRTTY=1\r\nPKT=1\r\nJT65=1\r\nSSB=1\r\n"
         "PSK31=1\r\n";
}

QJsonObject cliStatistics(const QString& log, const QString& profile, const QString& json) {
  QStringList arguments{"--lists", QString::fromStdString(testing::dataFolder()), "--stats-json",
                        json};
  if (!profile.isEmpty()) arguments << "--settings" << profile;
  QProcess cli;
  cli.start(LOGSIEVE_CLI_PATH, arguments << log);
  if (!cli.waitForFinished(600'000) || cli.exitCode() != 0) {
    qWarning() << cli.readAllStandardError();
    return {};
  }
  QFile file(json);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

// The desktop's way: the settings file names the log, which is analysed first; then the window
// shows the loaded options, and "Go!" runs.
void loadAsTheDesktopDoes(testing::StatisticsDesk& desk, const std::string& log,
                          const std::string& profile) {
  ui::DesktopState& state = desk.state;
  if (profile.empty()) {
    desk.choose(log);
  } else {
    const settings::IniFile::Load file = settings::IniFile::load(profile);
    QVERIFY(file.found && !file.error);
    state.model.load(
        &file.file, std::nullopt,
        [&](const std::string& source, adif::SourceInventory& inventory, const auto& restore) {
          return adif::analyseSourceFile(source, inventory, desk.frontEnd, state.stopRequested,
                                         restore);
        },
        settings::DateFormat::fromEnvironment(), filter::CalendarDate::today());
    QCOMPARE(state.model.filter().fileName, log);
  }
  desk.window.showOptions();
}

// The program as a user has it: the settings file names the log (without one, "Browse" chooses
// it); "Statistics" opens the window, then "Go!" runs. What the statistics window shows, with the
// found count of the main window.
void runFromTheMainWindow(const std::string& source, const std::string& profilePath,
                          QJsonObject& shown) {
  const std::string profile = profilePath.empty() ? "" : testing::readFile(profilePath);
  testing::DesktopFixture desktop(profilePath.empty() ? nullptr : &profile);
  desktop.start();
  if (profilePath.empty()) {
    desktop.chooseOnBrowse(source);
    desktop.find<QPushButton>("Button1")->click();
  }
  QVERIFY(!desktop.find<QLineEdit>("Edit1")->text().isEmpty());
  ui::ResultsWindow* results = desktop.windows().results;
  QTimer closeResults;
  QObject::connect(&closeResults, &QTimer::timeout, results, [results] {
    if (results->isVisible()) results->close();
  });
  closeResults.start(5);

  desktop.find<QPushButton>("Button9")->click();
  ui::StatisticsWindow& window = *desktop.windows().statistics;
  QVERIFY(window.isVisible());
  desktop.find<QPushButton>("Button4")->click();
  QCOMPARE(desktop.prompter.boxes.back().kind, ui::BoxKind::Information);
  shown = testing::shownStatistics(window);
  shown["awards"] = testing::shownAwards(window);
  shown["foundCount"] = desktop.find<QLabel>("Label13")->text().toLongLong();
}

}  // namespace

class StatisticsWindowCliTest : public QObject {
  Q_OBJECT
 private slots:
  void windowShowsWhatTheCommandLineReports_data() {
    QTest::addColumn<QString>("log");      // a path, or empty for the fixture above
    QTest::addColumn<QString>("profile");  // a settings file, "fixture" for the one above
    QTest::newRow("start values") << ""
                                  << "";
    QTest::newRow("settings file") << ""
                                   << "fixture";
    const QString extra = qEnvironmentVariable("LOGSIEVE_STATS_LOGS");
    const QString profile = qEnvironmentVariable("LOGSIEVE_STATS_PROFILE");
    for (const QString& path : extra.split(':', Qt::SkipEmptyParts)) {
      QTest::newRow(qPrintable(QFileInfo(path).completeBaseName())) << path << profile;
    }
  }
  void windowShowsWhatTheCommandLineReports() {
    QFETCH(QString, log);
    QFETCH(QString, profile);
    testing::TempDir dir;
    const std::string source = dir.file("log.adi");
    if (log.isEmpty()) {
      dir.write("log.adi", kLog);
    } else {
      std::filesystem::copy_file(log.toStdString(), source);
    }
    // The desktop reads "File Name" from the settings file; the command line takes SOURCE.
    std::string profilePath;
    if (!profile.isEmpty()) {
      settings::IniFile ini;
      ini.parse(profile == "fixture" ? profileText() : testing::readFile(profile.toStdString()));
      ini.writeString("General", "File Name", source);
      profilePath = dir.write("logsieve.ini", ini.text());
    }

    const QJsonObject expected =
        cliStatistics(QString::fromStdString(source), QString::fromStdString(profilePath),
                      QString::fromStdString(dir.file("stats.json")));
    QVERIFY(!expected.isEmpty());

    QJsonObject fromTheMainWindow;
    runFromTheMainWindow(source, profilePath, fromTheMainWindow);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(fromTheMainWindow, expected);

    testing::StatisticsDesk desk;
    loadAsTheDesktopDoes(desk, source, profilePath);
    QCOMPARE(testing::runAndShow(desk.state, desk.window, desk.frontEnd),
             filter::RunOutcome::Finished);

    QJsonObject shown = testing::shownStatistics(desk.window);
    shown["awards"] = testing::shownAwards(desk.window);
    shown["foundCount"] = expected["foundCount"];
    QCOMPARE(shown, expected);

    const QString screenshots = qEnvironmentVariable("LOGSIEVE_SCREENSHOTS");
    if (!screenshots.isEmpty())
      QVERIFY(testing::saveStatisticsPictures(desk.window, screenshots, QTest::currentDataTag()));
  }
};

QTEST_MAIN(StatisticsWindowCliTest)
#include "statistics_window_cli_test.moc"
