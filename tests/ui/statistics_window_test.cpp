// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

#include "settings/settings_model.h"
#include "support/scripted_prompter.h"
#include "support/statistics_probe.h"
#include "support/test_support.h"
#include "ui/statistics_window.h"
#include "ui/year_page.h"

using namespace logsieve;

namespace {

// 20M twice (one in lower case), 10M by frequency, the user band 23CM and 40M; five modes, two
// of them digital; three years; paper sent 2 of which 1 received, LOTW sent 2 received 1.
constexpr const char* kLog =
    "Statistics window test\r\n<ADIF_VER:5>3.1.0 <EOH>\r\n"
    "<CALL:4>K1AA <QSO_DATE:8>20230615 <BAND:3>20m <MODE:3>SSB <QSL_SENT:1>Y <EOR>\r\n"
    "<CALL:4>K1AB <QSO_DATE:8>20230616 <BAND:3>20M <MODE:2>CW <QSL_SENT:1>Y <QSL_RCVD:1>Y "
    "<LOTW_QSL_SENT:1>Y <EOR>\r\n"
    "<CALL:4>K1AC <QSO_DATE:8>20210101 <FREQ:6>28.450 <MODE:4>RTTY <LOTW_QSL_SENT:1>Y "
    "<LOTW_QSL_RCVD:1>Y <EOR>\r\n"
    "<CALL:4>K1AD <QSO_DATE:8>20191231 <BAND:4>23CM <MODE:3>PKT <EOR>\r\n"
    "<CALL:4>K1AE <QSO_DATE:8>20230701 <BAND:3>40M <MODE:4>SSTV <EOR>\r\n";

// Title of a mode row that is not in use; its count and share cells are empty strings rather than
// zeros.
constexpr const char* kInactive = "   --- ";
// The order must match the tab order, since an index here is passed to setCurrentIndex(): "year"
// is 3 and "qsl" is 4. The names also begin the object names of each page's buttons, as in
// "bandCopyButton".
const char* const kPages[] = {"band", "mode", "month", "year", "qsl", "dxcc", "cqZones"};

// Builds the three cells of a band, mode, month or year row. The padding is part of the expected
// text, so comparisons check the alignment too.
QJsonArray row(const char* title, const char* count, const char* share) {
  return {title, count, share};
}

}  // namespace

// Each test builds its own StatisticsDesk, so options, counts and recorded boxes do not carry
// over; the clipboard is the one thing shared. The usual path is to run a log through the desk,
// then read the window's grids, gauges and captions back as JSON and compare them with literal
// cells. Row 0 of a grid is its heading, so data rows and the bars beside them count from 1.
class StatisticsWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void startsOnTheQslPageWithNothingToShow() {
    testing::StatisticsDesk desk;
    QVERIFY(desk.window.isWindow());
    QCOMPARE(desk.window.windowTitle(), "QSOs Statistics");
    // Tab 4 is "qsl" in kPages.
    QCOMPARE(desk.find<QTabWidget>("pages")->currentIndex(), 4);
    const QJsonObject shown = testing::shownStatistics(desk.window);
    // The third value of a gauge is its visibility; with no run behind it, no pie may show.
    for (const auto& pie : shown["pies"].toArray()) QCOMPARE(pie.toArray()[2].toBool(), false);
    // Row 13 of the band grid belongs to the user band, which is 23CM until another is picked.
    QCOMPARE(shown["band"].toArray()[13].toArray(), row("  23CM", "      0", "   0.0"));
    QCOMPARE(shown["mode"].toArray()[4].toArray(), row(kInactive, "", ""));

    desk.window.show();
    // Measured after show(), on the frame geometry, so that the window's decoration counts. Two
    // pixels of slack absorb the rounding when odd sizes are halved.
    const QPoint offCentre =
        desk.window.frameGeometry().center() - desk.window.screen()->availableGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 2, "first shown centred on the screen");
  }

  // The log has five contacts, so each one adds 20.0 to a share: two on 20M give 40.0. In the band
  // grid, row 13 is the user band and row 15 the total.
  void cellsAfterARun_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<QJsonArray>("cells");
    QTest::newRow("20M, one of them in lower case")
        << "bandGrid" << 5 << row("   20M", "      2", "  40.0");
    // This record has no BAND field; its frequency of 28.450 places it in 10M.
    QTest::newRow("10M by frequency") << "bandGrid" << 9 << row("   10M", "      1", "  20.0");
    QTest::newRow("user band") << "bandGrid" << 13 << row("  23CM", "      1", "  20.0");
    QTest::newRow("band total") << "bandGrid" << 15 << row(" Total", "      5", " 100.0");
    QTest::newRow("digital row inactive") << "modeGrid" << 4 << row(kInactive, "", "");
    QTest::newRow("user mode") << "modeGrid" << 13 << row("   PKT", "      1", "  20.0");
    QTest::newRow("June") << "monthGrid" << 6 << row("   Jun", "      2", "  40.0");
    QTest::newRow("February") << "monthGrid" << 2 << row("   Feb", "      0", "   0.0");
    QTest::newRow("first year") << "yearGrid" << 1 << row("   2019", "      1", "  20.0");
    QTest::newRow("last year") << "yearGrid" << 3 << row("   2023", "      3", "  60.0");
    QTest::newRow("year total") << "yearGrid" << 4 << row(" Total:", "      5", " 100.0");
    QTest::newRow("qsl heading") << "qslGrid" << 0 << QJsonArray{"",       "  Sent", "  Rcvd",
                                                                 " % R/S", " % S/T", " % R/T"};
    // Two sent and one received of five contacts: R/S is 1/2 = 50.0, S/T is 2/5 = 40.0 and R/T is
    // 1/5 = 20.0.
    QTest::newRow("paper") << "qslGrid" << 1 << QJsonArray{" Paper", "      2", "      1",
                                                           "  50.0", "  40.0",  "  20.0"};
    // With nothing sent, R/S has no divisor and shows dashes, while the shares of the total remain
    // plain zeros.
    QTest::newRow("eQSL, nothing sent")
        << "qslGrid" << 3
        << QJsonArray{" eQSL", "      0", "      0", "  --  ", "   0.0", "   0.0"};
  }
  void cellsAfterARun() {
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(QJsonArray, cells);
    testing::StatisticsDesk desk;
    desk.run(kLog);
    const QJsonArray shown = testing::shownGrid(desk.window, qPrintable(grid));
    QCOMPARE(shown[row].toArray(), cells);
    // Heading, the years 2019, 2021 and 2023, and the total make five rows. A year without
    // contacts, such as 2020, gets none.
    if (grid == "yearGrid") QCOMPARE(shown.size(), 5);
  }

  // Bars are scaled to the largest count on their page, which fills the bar. On the band page the
  // largest is 2, so one contact gives 400 * 1/2 = 200; among the years it is 3, so one contact
  // gives 600 * 1/3 = 200.
  void gaugesAfterARun_data() {
    QTest::addColumn<QString>("gauge");
    QTest::addColumn<QJsonArray>("values");  // maximum, value, visible
    QTest::addColumn<QString>("description");
    QTest::newRow("largest band bar")
        << "bandBar5" << QJsonArray{400, 400, true} << "20M: 2 QSOs, 40.0 %";
    QTest::newRow("band bar") << "bandBar9" << QJsonArray{400, 200, true} << "10M: 1 QSOs, 20.0 %";
    QTest::newRow("empty band bar hidden") << "bandBar1" << QJsonArray{400, 0, false} << "";
    QTest::newRow("inactive mode row") << "modeBar4" << QJsonArray{0, 0, false} << "";
    // Unlike an empty band bar, an empty month bar stays visible.
    QTest::newRow("empty month bar shown") << "monthBar2" << QJsonArray{400, 0, true} << "";
    QTest::newRow("year bar") << "yearBar1" << QJsonArray{600, 200, true} << "2019: 1 QSOs, 20.0 %";
    // This pie holds the ratio in percent, 50 of 100, whereas the LOTW ratio pie in the next row
    // holds the counts themselves, 1 of 2.
    QTest::newRow("paper ratio pie")
        << "pie1" << QJsonArray{100, 50, true} << "Paper QSLs: 2 sent, 1 received, R/S 50.0 %";
    QTest::newRow("LOTW ratio pie") << "pie2" << QJsonArray{2, 1, true} << "";
    QTest::newRow("eQSL ratio pie hidden") << "pie3" << QJsonArray{0, 0, false} << "";
    // The pies for sent and received shares have the number of contacts, 5, as their maximum.
    QTest::newRow("paper sent pie")
        << "pie4" << QJsonArray{5, 2, true} << "Paper QSLs sent: 2 of 5 QSOs, 40.0 %";
    QTest::newRow("LOTW received pie")
        << "pie8" << QJsonArray{5, 1, true} << "LOTW received: 1 of 5 QSOs, 20.0 %";
    QTest::newRow("eQSL received pie hidden") << "pie9" << QJsonArray{0, 0, false} << "";
  }
  void gaugesAfterARun() {
    QFETCH(QString, gauge);
    QFETCH(QJsonArray, values);
    QFETCH(QString, description);
    testing::StatisticsDesk desk;
    desk.run(kLog);
    const auto* shown = desk.find<ui::GaugeWidget>(gauge);
    QCOMPARE(testing::shownGauge(*shown), values);
    // An empty description in the table means that the row does not check it, not that the gauge
    // has none.
    if (!description.isEmpty()) QCOMPARE(shown->description(), description);
    const QJsonObject captions = testing::shownStatistics(desk.window)["captions"].toObject();
    QCOMPARE(captions["ratioRow"].toString(), "Received/Send");
    QCOMPARE(captions["eqslVisible"].toBool(), false);
    QCOMPARE(captions["totalFiltered"].toString(), "Total QSOs filtered: 5");
  }

  // Takes a snapshot of the whole window before and after the pick. The band page is checked by
  // itself, then overwritten with its earlier state, so that one comparison proves that nothing
  // else moved.
  void pickingAUserBandZeroesOnlyTheBandPage() {
    testing::StatisticsDesk desk;
    desk.run(kLog);
    const QJsonObject before = testing::shownStatistics(desk.window);
    auto* box = desk.find<QComboBox>("userBandBox");
    // Changing the index in code emits the same change signal as a user's pick, and that carries
    // the choice into the model.
    box->setCurrentIndex(box->findText("13CM"));
    QCOMPARE(desk.state.model.statisticsOptions().userBand, "13CM");

    QJsonObject after = testing::shownStatistics(desk.window);
    const QJsonArray band = after["band"].toArray();
    QCOMPARE(band[13].toArray()[0].toString(), "  13CM");
    // Starts below the heading and includes row 15, so the total has to drop to zero as well.
    for (int row = 1; row <= 15; ++row) {
      QCOMPARE(band[row].toArray()[1].toString(), "      0");
      QCOMPARE(band[row].toArray()[2].toString(), "   0.0");
    }
    QJsonObject bars = after["bars"].toObject();
    for (const auto& bar : bars["band"].toArray()) QCOMPARE(bar.toArray()[2].toBool(), false);

    // Everything else is as the run left it.
    bars["band"] = before["bars"].toObject()["band"];
    // toObject() returned a copy, so the edited bars must be put back into the snapshot before it
    // is compared.
    after["bars"] = bars;
    after["band"] = before["band"];
    QCOMPARE(after, before);
  }

  // Switches the option on before any run, runs the log, then switches it off again. While it is
  // on, row 4 stands for the digital modes and their own rows 5 to 13 go inactive; while it is
  // off, the roles are reversed.
  void allDigitalAsOneGathersTheBuiltInSetInOneRow() {
    testing::StatisticsDesk desk;
    auto* allDigital = desk.find<QCheckBox>("allDigitalBox");
    QVERIFY(allDigital->text().isEmpty());
    // Taken before the switch, as the reference for the rows that must not change.
    const QJsonArray titles = testing::shownGrid(desk.window, "modeGrid");
    allDigital->setChecked(true);
    QCOMPARE(desk.modeRow(4), row("DIGITAL", "      0", "   0.0"));
    for (int mode = 5; mode <= 13; ++mode) {
      QCOMPARE(desk.modeRow(mode), row(kInactive, "", ""));
      // isHidden() tells whether the bar itself was hidden. isVisible() would be false here in any
      // case, because the window has not been shown.
      QVERIFY(desk.find<ui::GaugeWidget>(QStringLiteral("modeBar%1").arg(mode))->isHidden());
    }
    for (int mode : {1, 2, 3, 14}) QCOMPARE(desk.modeRow(mode), titles[mode].toArray());

    desk.run(kLog);
    QCOMPARE(desk.modeRow(4)[1].toString(), "      3");  // RTTY, PKT and SSTV

    // The log has one SSTV and one PKT contact, yet both rows come back with 0: switching the
    // option clears the counts instead of spreading the gathered 3 over the rows.
    allDigital->setChecked(false);
    QCOMPARE(desk.modeRow(4), row(kInactive, "", ""));
    QCOMPARE(desk.modeRow(5), row("  SSTV", "      0", "   0.0"));
    QCOMPARE(desk.modeRow(13), row("   PKT", "      0", "   0.0"));
  }

  // A list of n choices has the positions 0 to n - 1. An offset of 0 therefore stores n, the first
  // position outside it, and 500 stores n + 500.
  void aStoredPositionPastAChoiceListLeavesTheOptionEmpty_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("position");  // counted from the end of the list
    QTest::newRow("user band just past") << "User Band"
                                         << "userBandBox"
                                         << "bandGrid" << 0;
    QTest::newRow("user band far past") << "User Band"
                                        << "userBandBox"
                                        << "bandGrid" << 500;
    QTest::newRow("user mode just past") << "User Mode"
                                         << "userModeBox"
                                         << "modeGrid" << 0;
  }
  void aStoredPositionPastAChoiceListLeavesTheOptionEmpty() {
    QFETCH(QString, key);
    QFETCH(QString, box);
    QFETCH(QString, grid);
    QFETCH(int, position);
    testing::StatisticsDesk desk;
    auto* choices = desk.find<QComboBox>(box);
    // A choice is selected at the start, so the -1 found later must come from the load.
    QVERIFY(choices->currentIndex() >= 0);
    settings::IniFile ini;
    ini.parse("[Statistics]\r\n" + key.toStdString() + "=" +
              std::to_string(choices->count() + position) + "\r\n");
    const settings::DateFormat dates("%m/%d/%y");
    // The window already exists, so the load must reach its boxes without further help from the
    // test. The settings name no log, hence the empty callable for the source analysis, and the
    // fixed date keeps the result independent of the day of the run.
    desk.state.model.load(&ini, std::nullopt, {}, dates, {2024, 1, 1});

    QCOMPARE(choices->currentIndex(), -1);
    // One condition serves both keys, and it holds as soon as either option is empty.
    QVERIFY(desk.state.model.statisticsOptions().userBand.empty() ||
            desk.state.model.statisticsOptions().userMode.empty());
    // Row 13 is the user row in the band grid and in the mode grid alike; without a choice its
    // title is six spaces.
    QCOMPARE(testing::shownGrid(desk.window, qPrintable(grid))[13].toArray()[0].toString(),
             "      ");
  }

  void copyToClipboardPutsAPictureThere_data() {
    QTest::addColumn<int>("page");
    for (int page = 0; page < int(std::size(kPages)); ++page) QTest::newRow(kPages[page]) << page;
  }
  void copyToClipboardPutsAPictureThere() {
    QFETCH(int, page);
    testing::StatisticsDesk desk;
    desk.run(kLog);
    desk.find<QTabWidget>("pages")->setCurrentIndex(page);
    // Replaces whatever the clipboard held, such as the picture from the previous page's row. An
    // image without text afterwards can then only come from this click.
    QGuiApplication::clipboard()->setText("before");
    desk.click(QStringLiteral("%1CopyButton").arg(kPages[page]));

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->hasImage());
    QVERIFY(!data->hasText());
    const QImage picture = QGuiApplication::clipboard()->image();
    // The picture covers the whole window, not just the page inside the tabs.
    QCOMPARE(picture.size(), desk.window.grab().size());
    QCOMPARE(desk.prompter.boxes.size(), 1u);
    QCOMPARE(desk.prompter.boxes[0].kind, ui::BoxKind::Information);
    QCOMPARE(desk.prompter.boxes[0].text, " Active screen is in the Clipboard. ");
  }

  // Success is silent and returns true; failure returns false and raises exactly one error box.
  void savesThePictureAsPng() {
    testing::StatisticsDesk desk;
    desk.run(kLog);
    const QString path = QString::fromStdString(desk.dir.file("page.png"));
    QVERIFY(desk.window.savePicture(path));
    QCOMPARE(QImage(path, "PNG").size(), desk.window.grab().size());
    QVERIFY(desk.prompter.boxes.empty());

    // The folder "missing" was never created, so the file cannot be opened for writing.
    const QString nowhere = QString::fromStdString(desk.dir.file("missing/page.png"));
    QVERIFY(!desk.window.savePicture(nowhere));
    QCOMPARE(desk.prompter.boxes.size(), 1u);
    QCOMPARE(desk.prompter.boxes[0].kind, ui::BoxKind::Error);
    // Only the beginning is compared, as the reason after the colon is left open.
    QVERIFY(desk.prompter.boxes[0].text.startsWith("Cannot write " + nowhere + ": "));
  }

  // QTest finds a table by the slot's name plus _data, so this forwards to the page table that the
  // clipboard test uses.
  void exitHidesTheWindow_data() { copyToClipboardPutsAPictureThere_data(); }
  void exitHidesTheWindow() {
    QFETCH(int, page);
    testing::StatisticsDesk desk;
    desk.window.show();
    desk.find<QTabWidget>("pages")->setCurrentIndex(page);
    desk.click(QStringLiteral("%1ExitButton").arg(kPages[page]));
    QVERIFY(desk.window.isHidden());
  }

  // Forty-five years: each gets its row and a bar level with it, and the year area scrolls.
  void moreThanFortyYearsEachGetABar() {
    std::string log = "Years\r\n<EOH>\r\n";
    // 1980 to 2024 makes 45 years with one contact each.
    for (int year = 1980; year < 2025; ++year) {
      log += "<CALL:4>K1AA <QSO_DATE:8>" + std::to_string(year) + "0101 <EOR>\r\n";
    }
    testing::StatisticsDesk desk;
    desk.run(log);
    auto* page = desk.find<ui::YearPage>("yearPage");
    // 45 year rows plus the heading and the total. Row 1 is 1980, so row 45 is 2024.
    QCOMPARE(page->grid()->rowCount(), 47);
    QCOMPARE(page->grid()->cellText(45, 0), "   2024");
    QCOMPARE(page->bars()->barCount(), 45);
    const ui::GaugeWidget* last = page->bars()->bar(45);
    // The last bar must fit between the top of its own row and the top of the next one, which is
    // the total.
    QVERIFY(last->y() >= page->grid()->rowTop(45));
    QVERIFY(last->y() + last->height() <= page->grid()->rowTop(46));
    QVERIFY(!last->isHidden());

    desk.window.show();
    desk.find<QTabWidget>("pages")->setCurrentIndex(3);
    // The scroll range depends on the laid-out size of the year page, so that page, tab 3, must be
    // current and the window exposed before the range is read.
    QVERIFY(QTest::qWaitForWindowExposed(&desk.window));
    QVERIFY(page->verticalScrollBar()->maximum() > 0);
  }
};

QTEST_MAIN(StatisticsWindowTest)
#include "statistics_window_test.moc"
