// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window: five pages of counts with bars and pies, two award pages, and their
// options.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "ui/award_page.h"
#include "ui/bar_column.h"
#include "ui/desktop_state.h"
#include "ui/digital_modes_dialog.h"
#include "ui/prompter.h"
#include "ui/qsl_page.h"
#include "ui/statistics_grid.h"
#include "ui/year_page.h"

namespace logsieve::ui {

class StatisticsWindow : public QWidget {
  Q_OBJECT
 public:
  StatisticsWindow(DesktopState& state, Prompter& prompter, QWidget* parent = nullptr);

  // Shows the tables, bars and pies as they stand (at the run's event throttle and after a run).
  // Only what changed since the last call is touched.
  void showTables();

  // After the settings were loaded: the option controls, then the band and mode rows laid out
  // for the options (zeroing those two tables), and the tables.
  void showOptions();

  // Places a picture of the window as shown on the clipboard, then says so.
  void copyToClipboard();
  // Writes a picture of the window as shown to `path` as PNG; false, after an error box, when
  // it cannot be written.
  bool savePicture(const QString& path);

  DigitalModesDialog* digitalModesDialog() const { return m_digitalModes; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct TablePage {
    StatisticsGridWidget* grid;
    BarColumn* bars;
    QHBoxLayout* bottom;  // the row of buttons, for the page's own controls
  };
  // A page with the grid NAMEGrid, the bars NAMEBar1, NAMEBar2, ... beside its rows, `side` at
  // its top right and the buttons at its bottom.
  TablePage addTablePage(const QString& title, const QString& name, int rows, QWidget* side);
  void addBandPage();
  void addModePage();
  void addMonthPage();
  void addYearPage();
  void addQslPage();
  void addAwardPage(stats::AwardPage award, const QString& name);
  // "Copy to Clipboard", "Save as PNG..." and "Exit" at the bottom of `page`.
  QHBoxLayout* addBottomRow(QVBoxLayout* page, const QString& name);
  QWidget* labelledChoice(const QString& label, QComboBox* box);
  QComboBox* createChoiceBox(const std::vector<std::string>& choices, const char* name);
  void askPicturePath();

  // The option controls as the options stand, without their reactions.
  void showOptionControls();

  void pickUserBand(int index);
  void pickUserMode(int index);
  void countAllDigitalAsOne(bool on);

  DesktopState& m_state;
  Prompter& m_prompter;
  std::vector<std::string> m_userBandChoices;
  std::vector<std::string> m_userModeChoices;
  bool m_placed = false;

  QTabWidget* m_pages = nullptr;
  StatisticsGridWidget* m_bandGrid = nullptr;
  StatisticsGridWidget* m_modeGrid = nullptr;
  StatisticsGridWidget* m_monthGrid = nullptr;
  BarColumn* m_bandBars = nullptr;
  BarColumn* m_modeBars = nullptr;
  BarColumn* m_monthBars = nullptr;
  YearPage* m_yearPage = nullptr;
  QslPage* m_qslPage = nullptr;
  std::array<AwardPageWidget*, 2> m_awardPages{};  // DXCC, CQ zones
  QComboBox* m_userBand = nullptr;
  QComboBox* m_userMode = nullptr;
  QCheckBox* m_allDigital = nullptr;
  DigitalModesDialog* m_digitalModes = nullptr;
};

}  // namespace logsieve::ui
