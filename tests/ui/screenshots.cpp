// SPDX-License-Identifier: GPL-3.0-or-later
// logsieve-screenshots FOLDER [LOG]: every window of the desktop program as a PNG, after a run on
// a small log of its own or on LOG (whose outputs are written beside it), for looking at the
// layout (run it under xvfb-run, with QT_SCALE_FACTOR=2 too).
#include <QApplication>
#include <QDateEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "support/desktop_fixture.h"
#include "support/window_pictures.h"
#include "ui/analysis_banner.h"
#include "ui/field_extractor_dialog.h"
#include "ui/information_window.h"
#include "ui/message_box_prompter.h"
#include "ui/results_window.h"
#include "ui/selection_list_dialog.h"
#include "ui/statistics_window.h"
#include "ui/zone_dialog.h"

namespace {

using namespace logsieve;

// The number in each tag counts bytes, not characters: the comment of the third record has four
// letters, but its last one takes two bytes in UTF-8, hence 5. That record also carries FREQ and
// no BAND, unlike the other two.
const std::string kLog =
    "<EOH>\n"
    "<CALL:5>DL1AB<QSO_DATE:8>20190105<TIME_ON:4>1200<BAND:3>20M<MODE:2>CW<QSL_SENT:1>Y<EOR>\n"
    "<CALL:4>K1XX<QSO_DATE:8>20200210<BAND:3>40M<MODE:3>SSB<NAME:4>Fred<EOR>\n"
    "<CALL:4>JA1Z<QSO_DATE:8>20181231<FREQ:6>14.074<MODE:3>FT8<COMMENT:5>caf\xc3\xa9<EOR>\n";

// Shows the window and leaves it visible, so a caller that wants it gone must hide or close it.
// Pending events are run before the grab so that layout and first painting are done. A picture
// that cannot be written is reported on stderr and the program goes on.
void save(QWidget* window, const QString& folder, const char* name) {
  window->show();
  window->raise();
  QApplication::processEvents();
  const QString path = folder + "/" + name + ".png";
  if (!window->grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Counted after QApplication is built, because its constructor takes Qt's own options out of
  // argc and argv.
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: logsieve-screenshots FOLDER [LOG]\n");
    return 2;
  }
  const QString folder = argv[1];
  testing::DesktopFixture desktop;
  desktop.start();
  ui::MainWindow& window = desktop.window();
  save(&window, folder, "main-start");

  // The log is chosen before Button1 is clicked, since click() runs the connected handlers before
  // it returns.
  desktop.chooseOnBrowse(argc == 3 ? std::string(argv[2]) : desktop.dir.write("station.adi", kLog));
  desktop.find<QPushButton>("Button1")->click();
  desktop.find<QDateEdit>("DateTimePicker1")->setDate(QDate(2018, 1, 1));
  for (const char* name : {"CheckBox4", "CheckBox5", "CheckBox9", "CheckBox48", "CheckBox49"})
    desktop.check(name)->click();
  desktop.model().selectAll(filter::Criterion::Band);
  desktop.model().selectAll(filter::Criterion::Mode);
  desktop.windows().extractor->minimumFields();
  // The results window shows at the end of the run; it is pictured when it comes.
  QTimer results;
  // Looks for the results window at each tick. The timer is stopped before save(), which runs
  // events itself and could otherwise enter this handler again.
  QObject::connect(&results, &QTimer::timeout, [&] {
    if (!desktop.windows().results->isVisible()) return;
    results.stop();
    save(desktop.windows().results, folder, "search-results");
    desktop.windows().results->close();
  });
  // Started before the run, as ticks arrive only while events are processed, inside click() or in
  // a later save().
  results.start(50);
  desktop.find<QPushButton>("Button4")->click();
  save(&window, folder, "main-after-run");

  desktop.windows().banner->showCentred();
  save(&window, folder, "analysis-banner");
  desktop.windows().banner->hide();

  const auto& windows = desktop.windows();
  save(windows.bands, folder, "band-selection");
  save(windows.modes, folder, "mode-selection");
  save(windows.zones, folder, "zones-selection");
  save(windows.extractor, folder, "fields-selection");
  if (!testing::saveStatisticsPictures(*windows.statistics, folder, "statistics"))
    std::fprintf(stderr, "cannot write the statistics pictures in %s\n", qPrintable(folder));
  save(windows.information, folder, "information");

  // The boxes as the program shows them.
  ui::MessageBoxPrompter prompter;
  prompter.setParent(&window);
  // Must be called before ask(): the timer fires while the modal box runs its own event loop, and
  // closing the box there lets ask() return. The name is captured by value because the inner
  // lambda outlives this call.
  const auto grabBox = [&](const char* name) {
    QTimer::singleShot(100, [&, name] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr) return;
      box->grab().save(folder + "/" + name + ".png");
      box->close();
    });
  };
  grabBox("final-message");
  prompter.ask(ui::BoxKind::Information,
               "End of Filtering!\n\nFound Records: 2\nOther  Records: 1\nTotal   Records: 3\n\n"
               "Filtered records are saved in file:\n/home/op/station_filtered.adi\n\n"
               "Other records are saved in file:\n/home/op/station_unfiltered.adi");
  grabBox("data-error");
  // The 280 repeated letters form one unbroken word, a hard case for the box's line wrapping.
  prompter.ask(ui::BoxKind::DataErrorOkCancel,
               "There is no BAND and FREQ information in the recort: \n <CALL:4>K1AB " +
                   QString(280, 'X') + " ...",
               "the whole record");
  return 0;
}
