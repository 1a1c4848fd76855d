// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's windows, created in their fixed order over one DesktopState.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lists/list_files.h"
#include "ui/desktop_state.h"
#include "ui/main_window.h"
#include "ui/prompter.h"

namespace logsieve::ui {

// Where the program finds its list files and its settings file.
struct DesktopPlaces {
  std::vector<std::string> listFolders;
  std::string settingsPath;

  // Beside the executable, else the installed data folder / the user's configuration folder.
  static DesktopPlaces standard();
};

// The decimal separator of the user's locale for the statistics' percentages: a comma or a
// point.
char decimalSeparatorOf(const QLocale& locale);

class Desktop {
 public:
  Desktop(const DesktopPlaces& places, Prompter& prompter, char decimalSeparator);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // An "Open Error" box for each list file that is missing, in the order of the windows that
  // need them (country, band, mode, and mode again for the digital modes); false if there was
  // any, and the program must end.
  bool reportMissingLists();

  DesktopState& state() { return m_state; }
  MainWindow& mainWindow() { return *m_main; }
  const MainWindow::Partners& windows() const { return m_windows; }

 private:
  lists::ListsLoad m_lists;
  Prompter& m_prompter;
  DesktopState m_state;
  std::unique_ptr<MainWindow> m_main;  // the parent of every other window
  MainWindow::Partners m_windows;
};

}  // namespace logsieve::ui
