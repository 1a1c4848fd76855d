// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: every filter of FilterSettings, "Browse", "Go!" and "Stop", and the doors
// to the other windows. The controls edit the shared settings model in place, so a change made
// while a run goes on applies from the next record.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "adif/source_analysis.h"
#include "filter/filter_settings.h"
#include "ui/desktop_state.h"
#include "ui/filter_group.h"
#include "ui/prompter.h"

class QAbstractButton;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace logsieve::ui {

class AnalysisBanner;
class FieldExtractorDialog;
class InformationWindow;
class ResultsWindow;
class SelectionListDialog;
class StatisticsWindow;
class WindowFrontEnd;
class ZoneDialog;

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  // The windows created after the main window, which it shows and drives.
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
  // Asks for a file to open with the dialog's filters; an empty path when the user cancels.
  using FileChooser = std::function<QString(const QString& filter)>;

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
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Job { None, Analysis, Run };
  class JobScope;
  using Flag = bool filter::FilterSettings::*;
  using Text = std::string filter::FilterSettings::*;
  using Choice = std::string filter::FilterSettings::*;

  // Building (main_window_controls.cpp), in reading order, which is the tab order.
  void buildControls();
  enum class TextKind { Plain, Capitals, Call };
  QGridLayout* buildTopRows();
  QGroupBox* buildDateGroup();
  QGroupBox* buildFieldsGroup();
  QGroupBox* buttonGroup(int useNumber, const char* caption, const char* useCaption, Flag use,
                         const char* buttonName, const char* buttonCaption,
                         void (MainWindow::*open)());
  QGroupBox* confirmationGroup(int useNumber, const char* caption, const char* useCaption, Flag use,
                               const int (&numbers)[4], const Flag (&fields)[4]);
  QWidget* buildAndOr();
  QGroupBox* buildLogger32Group();
  QGroupBox* textGroup(int useNumber, const char* caption, const char* useCaption, Flag use,
                       TextKind kind, const char* editName, Text field, bool patternHint);
  QGroupBox* buildQsoCountGroup();
  struct GridFlag {
    int number;
    const char* caption;
    Flag field;
    int row;
    int column;
  };
  // The use box with a text under it, the detail boxes in a grid beside them.
  QGroupBox* flagGridGroup(int useNumber, const char* caption, const char* useCaption, Flag use,
                           const char* underUse, std::span<const GridFlag> flags);
  QGroupBox* buildContinentGroup();
  QGroupBox* buildTrxManagerGroup();
  QGroupBox* buildCountryGroup();
  QGroupBox* buildUserFieldGroup();
  QGroupBox* buildUniqueGroup();
  QGroupBox* buildExternalGroup();
  QWidget* buildOutputs();
  QWidget* buildDisplayErrors();
  void tightenLayouts();

  // Controls bound to the settings (main_window_rules.cpp).
  FilterGroup& addGroup(int useNumber, QGroupBox* box, const char* useCaption, Flag use);
  QCheckBox* addFlag(QWidget* parent, int number, const char* caption, Flag field,
                     int tickGroup = 0);
  void bindText(QLineEdit* edit, Text field, int tickGroup);
  void bindCountryBox();
  void bindChoice(QComboBox* box, const std::vector<std::string>& entries, Choice field);
  void useBoxToggled(int useNumber, bool on);
  void autoTick(int useNumber);
  void switchAllFiltersOff();
  void countryOrderChosen();
  void showChoices(QComboBox* box, const std::vector<std::string>& entries, Choice field,
                   const std::string& chosen);
  // Sets every control from the settings without any reaction; then what follows from the
  // values: the group colours, the country list in its order, the dialogs.
  void showSettings();

  // Jobs (main_window.cpp).
  void browse();
  void browseExternalData();
  void go();
  void requestStop();
  adif::AnalysisOutcome analyseSource();
  void takeAnalysedFields(const adif::SourceInventory& inventory);
  void rechooseFieldBoxes(const std::string& userField, const std::string& uniqueField,
                          const std::string& fileField);
  void showSourcePath();
  void openBands();
  void openModes();
  void openZones();
  void openFields();
  void openStatistics();
  void openInformation();
  void updateJobControls();

  DesktopState& m_state;
  filter::FilterSettings& m_settings;
  Prompter& m_prompter;
  std::string m_settingsPath;
  Partners m_partners;
  std::unique_ptr<WindowFrontEnd> m_frontEnd;
  FileChooser m_chooseFile;
  std::string m_startSource;
  QString m_versionText;

  std::map<int, FilterGroup> m_groups;  // by the number of the use box; ascending is the order
                                        // in which "Switch-off all filters" unticks them
  std::vector<std::pair<QAbstractButton*, Flag>> m_flags;
  std::vector<std::pair<QLineEdit*, Text>> m_texts;
  std::vector<std::string> m_userFields;    // ComboBox2
  std::vector<std::string> m_uniqueFields;  // ComboBox3
  std::vector<std::string> m_fileFields;    // ComboBox6

  QLineEdit* m_sourceBox = nullptr;
  QPushButton* m_browse = nullptr;
  QLabel* m_recordsFound = nullptr;
  QLabel* m_foundCount = nullptr;
  QPushButton* m_statistics = nullptr;
  QDateEdit* m_dateFrom = nullptr;
  QDateEdit* m_dateTo = nullptr;
  QPushButton* m_fieldsButton = nullptr;
  QRadioButton* m_and = nullptr;
  QRadioButton* m_or = nullptr;
  QSpinBox* m_qsoNumbers = nullptr;
  QComboBox* m_country = nullptr;
  QRadioButton* m_adifOrder = nullptr;
  QRadioButton* m_alphabeticalOrder = nullptr;
  QComboBox* m_userField = nullptr;
  QComboBox* m_uniqueField = nullptr;
  QComboBox* m_fileField = nullptr;
  QLineEdit* m_fileWithData = nullptr;
  QRadioButton* m_semicolon = nullptr;
  QRadioButton* m_comma = nullptr;
  QPushButton* m_go = nullptr;
  QPushButton* m_stop = nullptr;
  QProgressBar* m_progress = nullptr;

  Job m_job = Job::None;
  bool m_showing = false;  // controls are being set from the settings: no reactions
  bool m_loadQueued = false;
  bool m_settingsLoaded = false;
  bool m_closeRequested = false;
  bool m_keepSettingsFile = false;  // closed before the settings were all read
  bool m_analysisStopEnabled = false;
};

}  // namespace logsieve::ui
