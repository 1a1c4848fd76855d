// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/window_pictures.h"

#include <QDir>
#include <QTabWidget>
#include <QTest>

#include "ui/digital_modes_dialog.h"
#include "ui/statistics_window.h"

namespace logsieve::testing {

// Turns the live window's tabs one by one and grabs each as an image, then does the same with its
// digital modes dialog. The tab chosen before is put back, but the window stays shown.
bool saveStatisticsPictures(ui::StatisticsWindow& window, const QString& folder,
                            const QString& prefix) {
  QDir().mkpath(folder);
  const auto path = [&](const char* name) {
    return QStringLiteral("%1/%2-%3.png").arg(folder, prefix, name);
  };
  bool saved = true;
  window.show();
  static_cast<void>(QTest::qWaitForWindowExposed(&window));
  auto* pages = window.findChild<QTabWidget*>("pages");
  // In tab order, since the page index picks the file name: a new tab needs its entry here.
  const char* const pageNames[] = {"band", "mode", "month", "year", "qsl", "dxcc", "cq-zones"};
  const int shownPage = pages->currentIndex();
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    QTest::qWait(50);  // let the page lay itself out
    // The save stands left of && so that one failed picture does not keep the later ones from
    // being written.
    saved = window.grab().save(path(pageNames[page])) && saved;
  }
  pages->setCurrentIndex(shownPage);
  ui::DigitalModesDialog* dialog = window.digitalModesDialog();
  dialog->showOver(&window);
  static_cast<void>(QTest::qWaitForWindowExposed(dialog));
  QTest::qWait(50);
  saved = dialog->grab().save(path("digital-modes")) && saved;
  dialog->hide();
  return saved;
}

}  // namespace logsieve::testing
