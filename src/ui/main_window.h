// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: every filter group, "Browse", "Go!" and "Stop", and the doors to the other
// windows. Its controls change the settings through the settings model, so a change made while
// a run goes on applies from the next record, and show what the model says has changed.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "adif/source_analysis.h"
#include "settings/settings_model.h"
#include "ui/desktop_state.h"
#include "ui/prompter.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace logsieve::ui {

class AnalysisBanner;
class FieldExtractorDialog;
class FilterGroups;
class InformationWindow;
class RecentLogsMenu;
class ResultsWindow;
class SelectionListDialog;
class SettingControls;
class StatisticsWindow;
class WindowFrontEnd;
class ZoneDialog;

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  // The windows created after the main window, which it opens.
  struct Partners {
    SelectionListDialog* bands = nullptr;
    SelectionListDialog* modes = nullptr;
    ZoneDialog* zones = nullptr;
    StatisticsWindow* statistics = nullptr;
    FieldExtractorDialog* extractor = nullptr;
    AnalysisBanner* banner = nullptr;
    ResultsWindow* results = nullptr;
    InformationWindow* information = nullptr;
  };
  // The open-file dialog's filters of the two "Browse" buttons; the file dialog matches them
  // ignoring letter case.
  static constexpr const char* kSourceFilter = "ADIF files (*.adi);;All files (*)";
  static constexpr const char* kExternalDataFilter = "Text files (*.txt);;All files (*)";
  // Asks for a file to open with the dialog's filters, starting in `folder`; an empty path when
  // the user cancels.
  using FileChooser = std::function<QString(const QString& filter, const QString& folder)>;

  // `settingsPath`: logsieve.ini, read on the first show and written on every close.
  MainWindow(DesktopState& state, Prompter& prompter, std::string settingsPath,
             QWidget* parent = nullptr);
  ~MainWindow() override;

  void attach(const Partners& partners);
  void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
  // A log named on the command line: it takes the place of the saved source when the settings
  // are loaded, and the field choices it lacks switch their filters off, as "Browse" does.
  // A relative name is taken from the current folder now: the saved "File Name" must still
  // find the log when the program starts elsewhere (from the menu, in the home folder).
  void setStartSource(const std::string& path);

  // "Browse" with a path chosen elsewhere (a dropped file).
  void chooseSource(const std::string& path);
  // Reads the settings file, once; the first show calls it.
  void loadSettings();
  // Writes the settings file; false (after its message) when that failed.
  bool saveSettings();
  // An analysis or a run is going on.
  bool busy() const { return m_job != Job::None; }
  const QString& versionText() const { return m_versionText; }
  WindowFrontEnd& frontEnd() { return *m_frontEnd; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  enum class Job { None, Analysis, Run };
  class JobScope;

  // Building (main_window_layout.cpp), in reading order, which is the tab order.
  void buildControls(QWidget* content);
  QGridLayout* buildTopRows(FilterGroups& groups);
  QPushButton* button(const char* name, const QString& caption, void (MainWindow::*action)());
  void tightenLayouts(QWidget* content);

  // Keys that press the buttons, named in the buttons' tool tips.
  void addShortcuts();

  // Jobs (main_window.cpp).
  void browse();
  void browseExternalData();
  void go();
  void requestStop();
  settings::SettingsModel::Analyser analyser();
  void showChange(const settings::Change& change);
  void showSourcePath();
  void openBands();
  void openModes();
  void openZones();
  void openFields();
  void openStatistics();
  void openInformation();
  void updateJobControls();

  DesktopState& m_state;
  settings::SettingsModel& m_model;
  Prompter& m_prompter;
  std::string m_settingsPath;
  Partners m_partners;
  std::unique_ptr<WindowFrontEnd> m_frontEnd;
  SettingControls* m_controls;
  FileChooser m_chooseFile;
  std::string m_startSource;
  QString m_versionText;

  QLineEdit* m_sourceBox = nullptr;
  RecentLogsMenu* m_recentLogs = nullptr;
  QPushButton* m_browse = nullptr;
  QLabel* m_foundCount = nullptr;
  QPushButton* m_statistics = nullptr;
  QGroupBox* m_fieldsGroup = nullptr;
  QPushButton* m_go = nullptr;
  QPushButton* m_stop = nullptr;
  QPushButton* m_info = nullptr;
  QPushButton* m_exit = nullptr;
  QProgressBar* m_progress = nullptr;

  Job m_job = Job::None;
  bool m_loadQueued = false;
  bool m_settingsLoaded = false;
  bool m_closeRequested = false;
};

}  // namespace logsieve::ui
