// SPDX-License-Identifier: GPL-3.0-or-later
// The award pages of the statistics window: the confirming sources and "Needed only" change what
// both pages show and are kept as settings; a page is filled when it is looked at; "Save as
// CSV..." writes what the page shows. (That the cells equal --stats-json is checked by
// statistics_window_cli_test.)
#include <QCheckBox>
#include <QRegularExpression>
#include <QtTest>

#include "settings/settings_file.h"
#include "support/statistics_probe.h"

using namespace logsieve;

namespace {

// One slot confirmed by each source alone, a slot worked only, and zones beside.
constexpr const char* kLog =
    "Award pages\r\n<EOH>\r\n"
    "<CALL:4>W1AA <BAND:3>20M <DXCC:3>291 <CQZ:1>5 <QSL_RCVD:1>Y <EOR>\r\n"
    "<CALL:4>W1AB <BAND:3>40M <DXCC:3>291 <CQZ:1>5 <EOR>\r\n"
    "<CALL:4>DL1A <BAND:3>40M <DXCC:3>230 <CQZ:2>14 <LOTW_QSL_RCVD:1>Y <EOR>\r\n"
    "<CALL:4>VE1A <BAND:3>15M <DXCC:1>1 <CQZ:1>5 <EQSL_QSL_RCVD:1>y <EOR>\r\n";

// "DXCC;name;marks by column", one per row shown, from the page's JSON shape.
QStringList shownRows(const QJsonObject& page) {
  QStringList rows;
  for (const QJsonValue& row : page["rows"].toArray()) {
    const QJsonArray cells = row.toArray();
    QStringList marks;
    const QJsonObject byColumn = cells[2].toObject();
    for (auto mark = byColumn.begin(); mark != byColumn.end(); ++mark)
      marks << mark.key() + "=" + mark.value().toString();
    rows << QStringLiteral("%1 %2").arg(cells[0].toInteger()).arg(marks.join(','));
  }
  return rows;
}

QCheckBox* box(const testing::StatisticsDesk& desk, const QString& name) {
  return desk.find<QCheckBox>(name);
}

}  // namespace

class AwardPageTest : public QObject {
  Q_OBJECT
 private slots:
  void boxesChooseSourcesAndRows_data() {
    QTest::addColumn<QStringList>("unticked");  // boxes of the DXCC page
    QTest::addColumn<bool>("neededOnly");
    QTest::addColumn<QStringList>("dxccRows");
    QTest::addColumn<QString>("zone5");  // the row of zone 5 on the CQ zones page
    QTest::addColumn<int>("confirmed");  // the DXCC page's Confirmed in "All"
    QTest::newRow("every source") << QStringList{} << false
                                  << QStringList{"1 15M=C,All=C", "230 40M=C,All=C",
                                                 "291 20M=C,40M=W,All=C"}
                                  << "5 15M=C,20M=C,40M=W,All=C" << 3;
    QTest::newRow("without paper")
        << QStringList{"PaperBox"} << false
        << QStringList{"1 15M=C,All=C", "230 40M=C,All=C", "291 20M=W,40M=W,All=W"}
        << "5 15M=C,20M=W,40M=W,All=C" << 2;
    QTest::newRow("without LoTW and eQSL")
        << QStringList{"LotwBox", "EqslBox"} << false
        << QStringList{"1 15M=W,All=W", "230 40M=W,All=W", "291 20M=C,40M=W,All=C"}
        << "5 15M=W,20M=C,40M=W,All=C" << 1;
    // The totals are the page's, rows left out included.
    QTest::newRow("needed only") << QStringList{} << true << QStringList{"291 20M=C,40M=W,All=C"}
                                 << "5 15M=C,20M=C,40M=W,All=C" << 3;
    QTest::newRow("needed only, no source")
        << QStringList{"PaperBox", "LotwBox", "EqslBox"} << true
        << QStringList{"1 15M=W,All=W", "230 40M=W,All=W", "291 20M=W,40M=W,All=W"}
        << "5 15M=W,20M=W,40M=W,All=W" << 0;
  }
  void boxesChooseSourcesAndRows() {
    QFETCH(QStringList, unticked);
    QFETCH(bool, neededOnly);
    QFETCH(QStringList, dxccRows);
    QFETCH(QString, zone5);
    QFETCH(int, confirmed);
    testing::StatisticsDesk desk;
    desk.run(kLog);
    for (const QString& name : unticked) box(desk, "dxcc" + name)->click();
    if (neededOnly) box(desk, "dxccNeededOnlyBox")->click();

    const QJsonObject awards = testing::shownAwards(desk.window);
    QCOMPARE(shownRows(awards["dxcc"].toObject()), dxccRows);
    const QStringList zones = shownRows(awards["cqZones"].toObject());
    QCOMPARE(zones.filter(QRegularExpression("^5 ")), QStringList{zone5});
    QCOMPARE(awards["dxcc"]["worked"]["All"].toInteger(), qint64(3));
    QCOMPARE(awards["dxcc"]["confirmed"]["All"].toInteger(), qint64(confirmed));

    // Each box is one setting, shown on both pages and kept in the settings file.
    const stats::StatisticsOptions& options = desk.state.model.statisticsOptions();
    const struct {
      QString box;
      bool option;
      bool ticked;
    } bound[] = {{"PaperBox", options.awardPaper, !unticked.contains("PaperBox")},
                 {"LotwBox", options.awardLotw, !unticked.contains("LotwBox")},
                 {"EqslBox", options.awardEqsl, !unticked.contains("EqslBox")},
                 {"NeededOnlyBox", options.awardNeededOnly, neededOnly}};
    for (const auto& b : bound) {
      QCOMPARE(b.option, b.ticked);
      QCOMPARE(box(desk, "dxcc" + b.box)->isChecked(), b.ticked);
      QCOMPARE(box(desk, "cqZones" + b.box)->isChecked(), b.ticked);
    }
    settings::IniFile ini;
    const settings::FieldBoxes fieldBoxes;
    const settings::DateFormat dates("%m/%d/%y");
    settings::writeSettings(ini, desk.state.model.stored(),
                            {desk.state.lists, fieldBoxes, dates, {2024, 1, 1}});
    const auto stored = [&](const char* key) {
      return QString::fromStdString(ini.readString("Awards", key, ""));
    };
    QCOMPARE(stored("Paper"), unticked.contains("PaperBox") ? "0" : "1");
    QCOMPARE(stored("Needed only"), neededOnly ? "1" : "0");
  }

  void loadedSettingsTickTheBoxes() {
    testing::StatisticsDesk desk;
    settings::IniFile ini;
    ini.parse("[Awards]\r\nLoTW=0\r\nNeeded only=1\r\n");
    const settings::DateFormat dates("%m/%d/%y");
    desk.state.model.load(&ini, std::nullopt, {}, dates, {2024, 1, 1});
    for (const char* page : {"dxcc", "cqZones"}) {
      QVERIFY(box(desk, QString(page) + "PaperBox")->isChecked());
      QVERIFY(!box(desk, QString(page) + "LotwBox")->isChecked());
      QVERIFY(box(desk, QString(page) + "EqslBox")->isChecked());
      QVERIFY(box(desk, QString(page) + "NeededOnlyBox")->isChecked());
    }
  }

  // A run pays nothing for a page nobody looks at: it is filled when it is shown.
  void aPageIsFilledWhenShown() {
    testing::StatisticsDesk desk;
    desk.run(kLog);
    const auto* table = desk.find<QTableView>("dxccTable");
    QCOMPARE(table->model()->rowCount(), 0);
    desk.window.show();
    auto* pages = desk.find<QTabWidget>("pages");
    pages->setCurrentIndex(
        pages->indexOf(desk.find<ui::AwardPageWidget>("dxccPage")->parentWidget()));
    QCOMPARE(table->model()->rowCount(), 3);
    QCOMPARE(desk.find<QLabel>("dxccWithout")->text(), "Without DXCC: 0");
  }

  void savesWhatThePageShowsAsCsv() {
    testing::StatisticsDesk desk;
    desk.run(kLog);
    box(desk, "dxccNeededOnlyBox")->click();
    auto* page = desk.find<ui::AwardPageWidget>("dxccPage");
    const QString path = QString::fromStdString(desk.dir.file("dxcc.csv"));
    QVERIFY(page->saveCsv(path));
    QCOMPARE(QString::fromStdString(testing::readFile(path.toStdString())),
             "\"DXCC\";\"Name\";\"40M\";\"20M\";\"15M\";\"All\"\r\n"
             "\"291\";\"UNITED STATES OF AMERICA\";\"W\";\"C\";\"\";\"C\"\r\n"
             "\"\";\"Worked\";\"2\";\"1\";\"1\";\"3\"\r\n"
             "\"\";\"Confirmed\";\"1\";\"1\";\"1\";\"3\"\r\n"
             "\"\";\"Without DXCC\";\"0\"\r\n");
    QVERIFY(desk.prompter.boxes.empty());

    const QString nowhere = QString::fromStdString(desk.dir.file("missing/dxcc.csv"));
    QVERIFY(!page->saveCsv(nowhere));
    QCOMPARE(desk.prompter.boxes.size(), 1u);
    QCOMPARE(desk.prompter.boxes[0].kind, ui::BoxKind::Error);
    QVERIFY(desk.prompter.boxes[0].text.startsWith("Cannot write " + nowhere + ": "));
    QCOMPARE(desk.prompter.boxes[0].owner, page);  // in front of the statistics window
  }
};

QTEST_MAIN(AwardPageTest)
#include "award_page_test.moc"
