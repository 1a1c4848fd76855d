// SPDX-License-Identifier: GPL-3.0-or-later
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include "support/desktop_fixture.h"
#include "ui/field_extractor_dialog.h"
#include "ui/information_window.h"
#include "ui/selection_list_dialog.h"
#include "ui/zone_dialog.h"

using namespace logsieve;

namespace {

const QColor kSilver(192, 192, 192);

// The use box's caption, or the label beside the external-data box, which has none.
const QWidget* captionOf(testing::DesktopFixture& desktop, int useNumber) {
  if (useNumber == 19) return desktop.find<QLabel>("Label19");
  return desktop.check(QString("CheckBox%1").arg(useNumber));
}

// A filter that is on shows it in three places: its group and its use box are silver, and its
// caption is red. The group's fill flag is checked too, because a child widget does not paint its
// palette's window colour without it.
bool shownOn(testing::DesktopFixture& desktop, int useNumber) {
  const auto* group = desktop.find<QGroupBox>(QString("GroupBox%1").arg(useNumber));
  const QCheckBox* use = desktop.check(QString("CheckBox%1").arg(useNumber));
  return group->autoFillBackground() && group->palette().color(QPalette::Window) == kSilver &&
         use->palette().color(QPalette::Window) == kSilver &&
         captionOf(desktop, useNumber)->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

// Stricter than the opposite of shownOn: the fill, the silver and the red must all be gone, so a
// group that is only half recoloured counts as neither on nor off.
bool shownOff(testing::DesktopFixture& desktop, int useNumber) {
  const auto* group = desktop.find<QGroupBox>(QString("GroupBox%1").arg(useNumber));
  return !group->autoFillBackground() && group->palette().color(QPalette::Window) != kSilver &&
         captionOf(desktop, useNumber)->palette().color(QPalette::WindowText) != QColor(Qt::red);
}

// Selects through the list's items, as the dialog holds them, and adds to what is already
// selected. The list must have at least count rows.
void selectFirstBands(testing::DesktopFixture& desktop, int count) {
  QListWidget* list = desktop.windows().bands->list();
  for (int row = 0; row < count; ++row) list->item(row)->setSelected(true);
}

// std::count returns a wider signed type, and the cast lets QCOMPARE set the result against an
// int.
int selectedCount(const std::vector<bool>& flags) {
  return static_cast<int>(std::count(flags.begin(), flags.end(), true));
}

}  // namespace

// Each test builds its own DesktopFixture, works the controls by object name and then checks the
// settings, the colours or both. The number in a name ties the parts of a filter together:
// CheckBox4 is the use box of GroupBox4. References to the settings are taken once and read again
// after later clicks, so they show the current state.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // The last column is the state of the detail box before the click. Both directions are covered
  // because unticking a detail switches its filter on just as ticking one does.
  void detailControlsTickTheirFilter_data() {
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("use");
    QTest::addColumn<bool>("detailWasTicked");
    QTest::newRow("unticking paper Sent Y") << "CheckBox8"
                                            << "CheckBox2" << true;
    QTest::newRow("ticking paper RCVD N") << "CheckBox12"
                                          << "CheckBox2" << false;
    QTest::newRow("LoTW Sent N") << "CheckBox15"
                                 << "CheckBox6" << false;
    QTest::newRow("eQSL RCVD Y") << "CheckBox23"
                                 << "CheckBox7" << false;
    QTest::newRow("Logger32 eQSL") << "CheckBox39"
                                   << "CheckBox26" << false;
    QTest::newRow("TRX-Manager Blank") << "CheckBox44"
                                       << "CheckBox40" << false;
    QTest::newRow("continent OC") << "CheckBox33"
                                  << "CheckBox27" << false;
    QTest::newRow("unticking continent AF") << "CheckBox45"
                                            << "CheckBox27" << true;
  }
  void detailControlsTickTheirFilter() {
    QFETCH(QString, detail);
    QFETCH(QString, use);
    QFETCH(bool, detailWasTicked);
    testing::DesktopFixture desktop;
    desktop.start();
    desktop.check(detail)->setChecked(detailWasTicked);
    // Cleared after the detail box is set, so that whatever setting the detail did to the filter,
    // it is off when the click comes.
    desktop.check(use)->setChecked(false);

    desktop.check(detail)->click();

    QVERIFY(desktop.check(use)->isChecked());
    // "CheckBox" has 8 letters, so mid(8) leaves the number: "CheckBox26" gives 26.
    QVERIFY(shownOn(desktop, use.mid(8).toInt()));
  }

  void editsAndNumbersTickTheirFilter() {
    testing::DesktopFixture desktop;
    desktop.start();
    auto& settings = desktop.settings();
    // Real key presses and not setText, so the boxes' own handling of keys takes part.
    QTest::keyClicks(desktop.find<QLineEdit>("Edit7"), "dl1abc");
    QTest::keyClicks(desktop.find<QLineEdit>("Edit2"), "dl*");
    QTest::keyClicks(desktop.find<QLineEdit>("Edit3"), "op");
    QTest::keyClicks(desktop.find<QLineEdit>("Edit4"), "Hello");
    desktop.find<QSpinBox>("SpinEdit1")->stepUp();
    desktop.find<QDateEdit>("DateTimePicker1")->setDate(QDate(2020, 1, 2));
    QVERIFY(settings.useCallFilter && settings.useQslManagerFilter && settings.useOperatorFilter &&
            settings.useCommentFilter && settings.useQsoNumbersFilter && settings.useDateFilter);
    // The call and the manager are turned into capitals, while the comment keeps its case. The
    // manager box also keeps the star, which the call box would drop.
    QCOMPARE(settings.call, "DL1ABC");
    QCOMPARE(settings.qslManager, "DL*");
    QCOMPARE(settings.comment, "Hello");
    QCOMPARE(settings.qsoNumbers, 2);
    QCOMPARE(settings.dateFrom, (filter::CalendarDate{2020, 1, 2}));
  }

  // Contents, the field boxes of the unique-value and external-data filters, the data file,
  // AND/OR and the outputs tick nothing; choosing a user-defined field does.
  void someControlsTickNothing() {
    testing::DesktopFixture desktop;
    desktop.start();
    // The field boxes take their names from the analysed log, so a file must be browsed before
    // they have entries. This one gives BAND and CALL, in that order.
    desktop.chooseOnBrowse(desktop.dir.write("log.adi", "<EOH>\n<CALL:4>DL1A<BAND:3>20M<EOR>\n"));
    QTest::mouseClick(desktop.find<QPushButton>("Button1"), Qt::LeftButton);
    QTest::keyClicks(desktop.find<QLineEdit>("Edit6"), "x*");
    // Entry 1 is CALL, as the checks on uniqueField and fileField show.
    desktop.find<QComboBox>("ComboBox3")->setCurrentIndex(1);
    desktop.find<QComboBox>("ComboBox6")->setCurrentIndex(1);
    QTest::keyClicks(desktop.find<QLineEdit>("Edit5"), "calls.txt");
    desktop.find<QRadioButton>("RadioButton4")->click();
    desktop.check("CheckBox49")->click();
    auto& settings = desktop.settings();
    // Checked before the user-defined field is chosen, since that choice does tick its filter.
    QVERIFY(!settings.useUserFilter && !settings.useUniqueValueFilter &&
            !settings.useFileDataFilter);
    // The controls did reach the settings, so the filters stayed off although the values changed.
    QCOMPARE(settings.uniqueField, "CALL");
    QCOMPARE(settings.fileField, "CALL");
    QVERIFY(settings.qslLotwOr && settings.saveAsText);

    auto* userField = desktop.find<QComboBox>("ComboBox2");
    // Nothing is chosen yet, so Down goes to the first entry, BAND. A key press counts as the
    // user's choice, which is what ticks the filter.
    QTest::keyClick(userField, Qt::Key_Down);  // a choice by the user
    QCOMPARE(settings.userField, "BAND");
    QVERIFY(settings.useUserFilter);
  }

  void useBoxesColourTheirGroup() {
    testing::DesktopFixture desktop;
    desktop.start();
    // Number 16 is missing because that box is disabled until a source file has been analysed.
    for (int number : {1, 2, 3, 4, 5, 6, 7, 10, 13, 19, 25, 26, 27, 28, 29, 30, 40, 46, 47}) {
      desktop.check(QString("CheckBox%1").arg(number))->click();
      // Each box is checked right after its click and not in a second loop: 26 and 40 exclude each
      // other, so clicking 40 switches 26 off again.
      QVERIFY2(shownOn(desktop, number), qPrintable(QString::number(number)));
    }
    // Switches all the filters off at once, after which each group must have lost its colours,
    // including those that were already off.
    desktop.find<QPushButton>("SpeedButton1")->click();
    for (int number : {1, 2, 3, 4, 5, 6, 7, 10, 13, 19, 25, 26, 27, 28, 29, 30, 40, 46, 47})
      QVERIFY2(shownOff(desktop, number), qPrintable(QString::number(number)));
  }

  // A group switched on is one shade of silver: its use box shows no strip of its own.
  void aGroupSwitchedOnIsOneShade() {
    testing::DesktopFixture desktop;
    desktop.start();
    for (int number : {1, 4, 46}) {
      desktop.check(QString("CheckBox%1").arg(number))->setChecked(true);
      auto* group = desktop.find<QGroupBox>(QString("GroupBox%1").arg(number));
      const QRect use = desktop.check(QString("CheckBox%1").arg(number))->geometry();
      // The picture is of the whole group with its children painted in, and the use box's geometry
      // serves as the position in it.
      const QImage picture = group->grab().toImage();
      // Inside the use box, above its caption, and just beside it.
      QCOMPARE(picture.pixelColor(use.left() + 1, use.top() + 1),
               picture.pixelColor(use.right() + 2, use.top() + 1));
    }
  }

  // Long field names are shown whole: the list is as wide as its widest name, and the names in
  // the list and the box itself have the whole name as tool tip.
  void longFieldNamesAreShownWhole() {
    testing::DesktopFixture desktop;
    desktop.start();
    const QString name = "APP_N1MM_MISCTEXT_TIMEDQSO";
    desktop.chooseOnBrowse(
        desktop.dir.write("log.adi", "<EOH>\n<CALL:4>DL1A<" + name.toStdString() + ":1>x<EOR>\n"));
    desktop.find<QPushButton>("Button1")->click();
    for (const char* boxName : {"ComboBox2", "ComboBox3", "ComboBox6"}) {
      auto* box = desktop.find<QComboBox>(boxName);
      const int row = box->findText(name);
      // findText gives -1 for a name that is missing, and the steps below need a real row.
      QVERIFY(row >= 0);
      QCOMPARE(box->itemData(row, Qt::ToolTipRole).toString(), name);
      // The list gets its final width when it opens, so it has to be open while it is measured.
      box->showPopup();
      const QAbstractItemView* view = box->view();
      // The text's own width is not enough: 8 more pixels leave room for the margins around it.
      QVERIFY2(view->viewport()->width() > view->fontMetrics().horizontalAdvance(name) + 8,
               boxName);
      box->hidePopup();
      // The box's tool tip follows the current name, so the long name has to be chosen before it
      // is checked.
      box->setCurrentIndex(row);
      QCOMPARE(box->toolTip(), name);
    }
  }

  // The pick list of the user-defined field opens as a list of some names, not as a column
  // the height of the screen.
  void userFieldListShowsSomeNamesAtATime() {
    testing::DesktopFixture desktop;
    desktop.start();
    std::string record = "<CALL:4>DL1A";
    // The fields F10 to F69 make 60 names, and CALL makes 61, far more than should be shown at
    // once.
    for (int field = 10; field < 70; ++field) record += "<F" + std::to_string(field) + ":1>x";
    desktop.chooseOnBrowse(desktop.dir.write("log.adi", "<EOH>\n" + record + "<EOR>\n"));
    desktop.find<QPushButton>("Button1")->click();
    auto* box = desktop.find<QComboBox>("ComboBox2");
    QCOMPARE(box->count(), 61);
    box->showPopup();
    // The popup's height is divided by the height of one row as whole numbers. Its frame is part
    // of that height, so the check below allows one row more or less than maxVisibleItems.
    const int rows = box->view()->window()->height() / box->view()->sizeHintForRow(0);
    box->hidePopup();
    QVERIFY2(rows >= box->maxVisibleItems() - 1 && rows <= box->maxVisibleItems() + 1,
             qPrintable(QString::number(rows)));
  }

  void printFiltersExcludeEachOther() {
    testing::DesktopFixture desktop;
    desktop.start();
    desktop.check("CheckBox40")->click();
    QVERIFY(shownOn(desktop, 40));

    // A detail box and not the use box: it ticks its own filter, 26, and through that must untick
    // 40. Ticking one print filter from a detail has to clear the other just as a direct click
    // would.
    desktop.check("CheckBox37")->click();  // "Paper QSL"

    QVERIFY(desktop.check("CheckBox26")->isChecked());
    QVERIFY(!desktop.check("CheckBox40")->isChecked());
    QVERIFY(shownOn(desktop, 26));
    QVERIFY(shownOff(desktop, 40));
    QVERIFY(desktop.settings().useLogger32PrintFilter &&
            !desktop.settings().useTrxManagerPrintFilter);
  }

  // Three bands are selected in both rows. With the band filter off they survive, and with it on
  // they are cleared.
  void switchingAllOffClearsOnlyTheSelectionsOfFiltersThatWereOn_data() {
    QTest::addColumn<bool>("bandFilterOn");
    QTest::addColumn<int>("bandsLeft");
    QTest::newRow("band filter off") << false << 3;
    QTest::newRow("band filter on") << true << 0;
  }
  void switchingAllOffClearsOnlyTheSelectionsOfFiltersThatWereOn() {
    QFETCH(bool, bandFilterOn);
    QFETCH(int, bandsLeft);
    testing::DesktopFixture desktop;
    desktop.start();
    selectFirstBands(desktop, 3);
    // Set after the bands are selected, so the filter has the state the row asks for whatever the
    // selection did to it.
    desktop.check("CheckBox4")->setChecked(bandFilterOn);
    // Ticks the paper QSL filter through one of its details, so that filter is on too when
    // everything is switched off.
    desktop.check("CheckBox8")->click();
    QTest::keyClicks(desktop.find<QLineEdit>("Edit7"), "K1ABC");

    desktop.find<QPushButton>("SpeedButton1")->click();

    auto& settings = desktop.settings();
    // Counts the bands in the settings and not in the list, as the settings decide what the filter
    // uses.
    QCOMPARE(selectedCount(settings.selectedBands), bandsLeft);
    QVERIFY(!settings.useBandFilter && !settings.useQslFilter && !settings.useCallFilter);
    // Everything but the use boxes stays.
    QVERIFY(settings.qslSent);
    // The call filter was on as well, yet its text stays: switching off clears selections, not
    // what was typed.
    QCOMPARE(settings.call, "K1ABC");
  }

  // The slash is kept, as portable calls need it, while blanks and other punctuation are dropped
  // as they are typed. "dl 1*a-b" loses the blank, the star and the dash and becomes DL1AB.
  void callBoxKeys_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letters become capitals") << "dl1abc/p"
                                             << "DL1ABC/P";
    QTest::newRow("blank, star and dash are dropped") << "dl 1*a-b"
                                                      << "DL1AB";
    QTest::newRow("other characters too") << "k1.x,#"
                                          << "K1X";
  }
  void callBoxKeys() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    testing::DesktopFixture desktop;
    desktop.start();
    auto* call = desktop.find<QLineEdit>("Edit7");
    QTest::keyClicks(call, typed);
    QCOMPARE(call->text(), shown);
  }

  // Backspace is ignored in this box, but Delete works: from the start of DL1ABC it removes the D.
  void callBoxDropsBackspaceButDeletes() {
    testing::DesktopFixture desktop;
    desktop.start();
    auto* call = desktop.find<QLineEdit>("Edit7");
    QTest::keyClicks(call, "DL1ABC");
    QTest::keyClick(call, Qt::Key_Backspace);
    QCOMPARE(call->text(), "DL1ABC");
    QTest::keyClick(call, Qt::Key_Home);
    QTest::keyClick(call, Qt::Key_Delete);
    QCOMPARE(call->text(), "L1ABC");
    // Pasted text is only turned into capitals.
    QApplication::clipboard()->setText("x *-y");
    // Selects the old text so that the paste replaces L1ABC and is not added to it.
    call->selectAll();
    QTest::keyClick(call, Qt::Key_V, Qt::ControlModifier);
    // The blank, the star and the dash stay, because the rules for typed characters do not apply
    // to a paste.
    QCOMPARE(call->text(), "X *-Y");
    QCOMPARE(desktop.settings().call, "X *-Y");
  }

  void managerAndOperatorLoseTheirBlanksWithTheFocus() {
    testing::DesktopFixture desktop;
    desktop.start();
    auto* manager = desktop.find<QLineEdit>("Edit2");
    auto* comment = desktop.find<QLineEdit>("Edit4");
    // The box must have the focus first, or moving it to the comment box would not make the
    // manager box lose it.
    manager->setFocus();
    QTest::keyClicks(manager, "  dl1abc  ");
    // Typing has ticked the filter. It is cleared here so that the last check can show the
    // trimming ticks it again.
    desktop.check("CheckBox3")->setChecked(false);
    comment->setFocus();  // the manager box loses the focus
    QCOMPARE(manager->text(), "DL1ABC");
    QCOMPARE(desktop.settings().qslManager, "DL1ABC");
    // Trimmed by the program, which still counts as a change of the text.
    QVERIFY(desktop.settings().useQslManagerFilter);
  }

  // The country is kept by its number, not by its position, so the box can be refilled in the
  // other order and still show the same entry.
  void otherCountryOrderKeepsTheCountry() {
    testing::DesktopFixture desktop;
    desktop.start();
    auto* country = desktop.find<QComboBox>("ComboBox1");
    // Set by the program, this takes the country into the settings without ticking the filter,
    // which the check on useCountryFilter below relies on.
    country->setCurrentIndex(5);
    const QString chosen = country->currentText();
    const std::string number = desktop.settings().countryNumber;
    QVERIFY(!number.empty());

    desktop.find<QRadioButton>("RadioButton2")->click();

    auto& settings = desktop.settings();
    QVERIFY(settings.alphabeticalOrder && !settings.adifOrder);
    QCOMPARE(country->currentText(), chosen);
    QCOMPARE(settings.countryNumber, number);
    // Proves that the list really was put in name order; without it, a button that did nothing
    // would pass the checks above.
    QCOMPARE(country->itemText(0),
             QString::fromStdString(desktop.state().lists.countriesByName[0]));
    // Refilling the box is no choice of the user's.
    QVERIFY(!settings.useCountryFilter);

    desktop.find<QRadioButton>("RadioButton1")->click();
    // Back in the first order the same country is at 5 again, the position it was chosen from.
    QCOMPARE(settings.shownCountryPosition(desktop.state().lists), 5);
  }

  void typedCountryThatIsNoEntryChoosesNothing() {
    testing::DesktopFixture desktop;
    desktop.start();
    auto* country = desktop.find<QComboBox>("ComboBox1");
    country->setCurrentIndex(3);
    // Typed on top of the chosen entry, so the text no longer matches a country. The number is
    // emptied and does not keep the earlier choice, yet the filter is ticked because the user
    // changed the text.
    QTest::keyClicks(country->lineEdit(), "xyz");
    QCOMPARE(desktop.settings().countryNumber, "");
    QVERIFY(desktop.settings().useCountryFilter);
  }

  void fieldsFilterOnlyRecolours() {
    const std::string log = "<EOH>\n<CALL:4>DL1A<BAND:3>20M<EOR>\n";
    testing::DesktopFixture desktop;
    desktop.start();
    // There are no fields to choose from before a file is read, so the box is disabled until the
    // analysis has run.
    QVERIFY(!desktop.check("CheckBox16")->isEnabled());
    desktop.chooseOnBrowse(desktop.dir.write("log.adi", log));
    desktop.find<QPushButton>("Button1")->click();
    QVERIFY(desktop.check("CheckBox16")->isEnabled());

    desktop.check("CheckBox16")->click();

    QVERIFY(shownOn(desktop, 16));
    // Ticking the box colours the group and sets the filter, but does not open the field
    // extractor.
    QVERIFY(!desktop.windows().extractor->isVisible());
    QVERIFY(desktop.settings().useFieldsFilter);
  }

  void recordsFoundActsAsBrowse() {
    testing::DesktopFixture desktop;
    desktop.start();
    // A label has no click() of its own, so a mouse click is sent to it. The fixture counts how
    // often a file was asked for.
    QTest::mouseClick(desktop.find<QLabel>("Label12"), Qt::LeftButton);
    QCOMPARE(desktop.browseAsked, 1);
  }

  // QSL_VIA is chosen in all three field boxes for the first file. Whether the second file has
  // that field decides if the choices and their filters survive.
  void browseKeepsOrDropsFieldChoices_data() {
    QTest::addColumn<QString>("secondLog");
    QTest::addColumn<bool>("kept");
    QTest::newRow("new file has the fields") << "<EOH>\n<CALL:4>K1AB<QSL_VIA:2>W1<EOR>\n" << true;
    QTest::newRow("new file lacks them") << "<EOH>\n<CALL:4>K1AB<EOR>\n" << false;
  }
  void browseKeepsOrDropsFieldChoices() {
    QFETCH(QString, secondLog);
    QFETCH(bool, kept);
    testing::DesktopFixture desktop;
    desktop.start();
    desktop.chooseOnBrowse(
        desktop.dir.write("first.adi", "<EOH>\n<CALL:4>DL1A<QSL_VIA:2>W1<EOR>\n"));
    desktop.find<QPushButton>("Button1")->click();
    for (const char* name : {"ComboBox2", "ComboBox3", "ComboBox6"})
      desktop.find<QComboBox>(name)->setCurrentText("QSL_VIA");
    // The use boxes of the user-defined, unique-value and external-data filters, ticked so that
    // the second file has something to keep or to drop.
    for (const char* name : {"CheckBox13", "CheckBox47", "CheckBox19"})
      desktop.check(name)->click();

    desktop.chooseOnBrowse(desktop.dir.write("second.adi", secondLog.toStdString()));
    desktop.find<QPushButton>("Button1")->click();

    auto& settings = desktop.settings();
    // An empty field name means no choice. A filter without its field could not work, so its use
    // box must go off together with the name.
    const std::string expected = kept ? "QSL_VIA" : "";
    QCOMPARE(settings.userField, expected);
    QCOMPARE(settings.uniqueField, expected);
    QCOMPARE(settings.fileField, expected);
    QCOMPARE(settings.useUserFilter, kept);
    QCOMPARE(settings.useUniqueValueFilter, kept);
    QCOMPARE(settings.useFileDataFilter, kept);
    // The count starts again from 0 for the new file, whether or not the choices were kept.
    QCOMPARE(desktop.find<QLabel>("Label13")->text(), "0");
  }

  // Tab goes through the window in reading order: row by row, each group's controls together.
  void tabOrderFollowsTheReadingOrder() {
    testing::DesktopFixture desktop;
    desktop.start();
    QStringList chain;
    QWidget* widget = desktop.find<QWidget>("Edit1");
    // The focus chain is a ring, so the walk starts at Edit1 and ends when it comes back there.
    // The body must run before the test, or it would stop at once.
    do {
      // The chain also holds widgets that Tab passes over, such as labels and groups, so they are
      // left out here.
      if (widget->focusPolicy() & Qt::TabFocus) chain << widget->objectName();
      widget = widget->nextInFocusChain();
    } while (widget != desktop.find<QWidget>("Edit1"));
    const QStringList reading{
        "Edit1",           "Button1",      "Button9",      "CheckBox1",    "DateTimePicker1",
        "DateTimePicker2", "CheckBox16",   "Button10",     "CheckBox4",    "Button6",
        "CheckBox5",       "Button5",      "CheckBox28",   "Button8",      "CheckBox2",
        "CheckBox8",       "CheckBox12",   "RadioButton3", "RadioButton4", "CheckBox6",
        "CheckBox18",      "CheckBox7",    "CheckBox24",   "CheckBox26",   "CheckBox39",
        "CheckBox46",      "Edit7",        "CheckBox3",    "Edit2",        "CheckBox10",
        "Edit4",           "CheckBox25",   "SpinEdit1",    "CheckBox27",   "CheckBox33",
        "CheckBox40",      "CheckBox44",   "CheckBox30",   "ComboBox1",    "RadioButton1",
        "RadioButton2",    "CheckBox13",   "ComboBox2",    "Edit6",        "CheckBox47",
        "ComboBox3",       "SpeedButton1", "Button7",      "CheckBox29",   "Edit3",
        "CheckBox19",      "ComboBox6",    "Edit5",        "Button11",     "Button4",
        "CheckBox49",      "CheckBox50",   "CheckBox48",   "RadioButton6", "RadioButton5",
        "CheckBox22",      "Button2",      "Button3"};
    // Starting at -1 makes one comparison cover both cases: indexOf gives -1 for a name that is
    // missing, which is never greater than last, and a name out of order comes at or before it.
    // Other widgets may stand between the listed ones.
    qsizetype last = -1;
    for (const QString& name : reading) {
      const qsizetype at = chain.indexOf(name);
      QVERIFY2(at > last, qPrintable(name + " out of order in " + chain.join(' ')));
      last = at;
    }
  }

  void helpTextHasTwentyOneLines() {
    testing::DesktopFixture desktop;
    // The lines come from the version text alone, so the window need not be started.
    const QStringList lines = ui::helpLines(desktop.window().versionText());
    QCOMPARE(lines.size(), 21);
    // Fixes the places of two lines: index 14 names the first QSO, and index 20, the last, begins
    // with the version.
    QVERIFY(lines[14].contains("first QSO  from"));
    QVERIFY(lines[20].startsWith(desktop.window().versionText()));
    // A plain text document has one block for each line, so this shows that the information window
    // holds the same 21 lines.
    QCOMPARE(desktop.windows().information->text()->document()->blockCount(), 21);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
