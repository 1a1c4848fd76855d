// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's windows over the shipped lists, a settings file in a fresh folder and
// scripted answers, for window tests.
#pragma once

#include <QCheckBox>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "ui/desktop.h"

namespace logsieve::testing {

class DesktopFixture {
 public:
  // `settings`: the text of logsieve.ini, written before the windows are made (none: no file).
  explicit DesktopFixture(const std::string* settings = nullptr, char decimalSeparator = '.');
  ~DesktopFixture();

  // Shows the main window and lets the settings load, as at a program start.
  void start();
  // Creates the windows anew over the same folder and settings file: the next program start,
  // with a log named on the command line when `startSource` is given.
  void restart(const std::string& startSource = {});

  ui::MainWindow& window() { return desktop->mainWindow(); }
  ui::DesktopState& state() { return desktop->state(); }
  const filter::FilterSettings& settings() { return desktop->state().model.filter(); }
  settings::SettingsModel& model() { return desktop->state().model; }
  const ui::MainWindow::Partners& windows() const { return desktop->windows(); }
  std::string settingsPath() const { return dir.file("logsieve.ini"); }

  template <typename T>
  T* find(const QString& name) {
    T* found = window().findChild<T*>(name);
    if (found == nullptr) throw std::runtime_error("no control " + name.toStdString());
    return found;
  }
  QCheckBox* check(const QString& name) { return find<QCheckBox>(name); }

  // "Browse" answers with this path (empty: Cancel); counts how often it was asked, and keeps
  // the folder it was to open in.
  void chooseOnBrowse(const std::string& path);
  int browseAsked = 0;
  QString browseFolder;

  TempDir dir;
  ScriptedPrompter prompter;
  std::unique_ptr<ui::Desktop> desktop;

 private:
  void create();

  char m_decimalSeparator;
  std::string m_browsePath;
};

// The offscreen platform cannot pass a fixed window size on; its warning says nothing about the
// windows.
void dropSizeHintWarnings();

// Runs `action` at the next round of window events (inside a running analysis or run).
void atNextEvents(std::function<void()> action);

}  // namespace logsieve::testing
