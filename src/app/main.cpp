// SPDX-License-Identifier: GPL-3.0-or-later
// logsieve [--version] [LOG]: the desktop program. A LOG named here is opened as "Browse" would.
#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <cstring>

#include "base/process_start.h"
#include "logsieve/version.h"
#include "ui/desktop.h"
#include "ui/message_box_prompter.h"
#include "ui/program_icon.h"

int main(int argc, char** argv) {
  logsieve::base::openClosedStandardStreams();
  logsieve::base::limitThreadMemoryPools();
  // Answered before the toolkit starts, so they work without a display.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("logsieve %s\n", logsieve::kVersionText);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(
          "Usage: logsieve [--version] [LOG]\nFilters an ADIF log; LOG is opened at start.\n");
      return 0;
    }
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("Logsieve");
  QApplication::setApplicationVersion(logsieve::kVersionText);
  // The task bar finds the program's icon and name by its desktop file.
  QApplication::setDesktopFileName(LOGSIEVE_APP_ID);
  QApplication::setWindowIcon(logsieve::ui::programIcon());
  // Paths are bytes: argv itself, not the arguments decoded to text.
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 2) {
    std::fprintf(stderr, "Usage: logsieve [--version] [LOG]\n");
    return 2;
  }

  logsieve::ui::MessageBoxPrompter prompter;
  logsieve::ui::Desktop desktop(logsieve::ui::DesktopPlaces::standard(), prompter,
                                logsieve::ui::decimalSeparatorOf(QLocale()));
  if (!desktop.reportMissingLists()) return 1;
  logsieve::ui::MainWindow& window = desktop.mainWindow();
  prompter.setParent(&window);
  if (arguments.size() == 2) window.setStartSource(argv[argc - 1]);
  window.show();
  return QApplication::exec();
}
