// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include <filesystem>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>

#include "adif/path_display.h"
#include "adif/record_stream.h"
#include "base/files.h"
#include "filter/filter_run.h"
#include "settings/settings_file.h"
#include "ui/analysis_banner.h"
#include "ui/display_text.h"
#include "ui/field_extractor_dialog.h"
#include "ui/information_window.h"
#include "ui/placement.h"
#include "ui/selection_list_dialog.h"
#include "ui/statistics_window.h"
#include "ui/window_front_end.h"
#include "ui/zone_dialog.h"

namespace logsieve::ui {
namespace {

// Characters 0 to 32 off both ends.
QString trimmed(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text.at(start).unicode() <= ' ') ++start;
  while (end > start && text.at(end - 1).unicode() <= ' ') --end;
  return text.mid(start, end - start);
}

std::optional<std::string> droppedPath(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
  const QUrl url = data->urls().front();
  if (!url.isLocalFile()) return std::nullopt;
  return pathBytes(url.toLocalFile());
}

void bringUp(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

// Browse, the "Records found:" click, drops and "Go!" wait while an analysis or a run goes on;
// a close asked for meanwhile happens when it has ended.
class MainWindow::JobScope {
 public:
  JobScope(MainWindow& window, Job job) : m_window(window) {
    m_window.m_job = job;
    m_window.updateJobControls();
  }
  ~JobScope() {
    m_window.m_job = Job::None;
    m_window.updateJobControls();
    if (m_window.m_closeRequested)
      QMetaObject::invokeMethod(&m_window, &QWidget::close, Qt::QueuedConnection);
  }
  JobScope(const JobScope&) = delete;
  JobScope& operator=(const JobScope&) = delete;

 private:
  MainWindow& m_window;
};

MainWindow::MainWindow(DesktopState& state, Prompter& prompter, std::string settingsPath,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_state(state),
      m_settings(state.settings),
      m_prompter(prompter),
      m_settingsPath(std::move(settingsPath)),
      m_versionText(QString("Version ") + QString::fromStdString(adif::recordVersionText()) +
                    " by the Logsieve authors") {
  setObjectName("Form1");
  setWindowTitle("Logsieve");
  buildControls();
  showSettings();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  for (const char* name : {"Edit2", "Edit3"}) findChild<QLineEdit*>(name)->installEventFilter(this);
  setAcceptDrops(true);
  auto* escape = new QShortcut(Qt::Key_Escape, this);
  connect(escape, &QShortcut::activated, this, [this] {
    if (busy()) requestStop();
  });
  m_chooseFile = [this](const QString& filter) {
    return QFileDialog::getOpenFileName(this, QString(), QString(), filter);
  };
}

MainWindow::~MainWindow() = default;

void MainWindow::attach(const Partners& partners) {
  m_partners = partners;
  FrontEndWidgets widgets;
  widgets.progress = m_progress;
  widgets.stop = m_stop;
  widgets.foundCount = m_foundCount;
  widgets.statistics = m_statistics;
  widgets.banner = partners.banner;
  widgets.results = partners.results;
  m_frontEnd = std::make_unique<WindowFrontEnd>(m_prompter, widgets);
  // The statistics window follows a run while it is open.
  m_frontEnd->setOnEvents([this] {
    if (m_partners.statistics != nullptr && m_partners.statistics->isVisible())
      m_partners.statistics->showTables();
  });
  if (partners.banner != nullptr)
    connect(partners.banner, &AnalysisBanner::clicked, this, &MainWindow::requestStop);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_loadQueued) return;
  m_loadQueued = true;
  centreOnScreen(*this);
  // Not at the first activation, which may come late or never (focus-stealing prevention).
  QMetaObject::invokeMethod(this, &MainWindow::loadSettings, Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (busy()) {
    m_closeRequested = true;
    m_frontEnd->setClosing(true);
    m_state.stopRequested = true;
    event->ignore();
    return;
  }
  // Closed before the settings were read: they stay as they were.
  if (m_settingsLoaded && !m_keepSettingsFile) saveSettings();
  event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!busy() && droppedPath(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const auto path = droppedPath(event->mimeData());
  if (busy() || !path) return;
  event->acceptProposedAction();
  // The analysis runs after the drop has ended, not inside it.
  QMetaObject::invokeMethod(
      this, [this, chosen = *path] { chooseSource(chosen); }, Qt::QueuedConnection);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_recordsFound && event->type() == QEvent::MouseButtonRelease) {
    browse();
    return true;
  }
  if (event->type() == QEvent::FocusOut) {
    // Trimmed when the focus moves on inside the window, not when another window is activated.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit != nullptr && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::PopupFocusReason) {
      const QString text = trimmed(edit->text());
      if (text != edit->text()) edit->setText(text);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::updateJobControls() {
  const bool idle = m_job == Job::None;
  m_browse->setEnabled(idle);
  m_go->setEnabled(idle);
  setAcceptDrops(idle);
  // The analysis can be stopped with "Stop" too, not only by a click on the banner; the run
  // enables "Stop" itself once it has started.
  if (m_job != Job::Run) m_stop->setEnabled(m_job == Job::Analysis);
  if (m_frontEnd) m_frontEnd->setClosing(m_closeRequested);
}

void MainWindow::requestStop() {
  m_state.stopRequested = true;
}

void MainWindow::browse() {
  if (busy()) return;
  const QString chosen = m_chooseFile(kSourceFilter);
  if (!chosen.isEmpty()) chooseSource(pathBytes(chosen));
}

void MainWindow::chooseSource(const std::string& path) {
  if (busy()) return;
  std::string userField;
  std::string uniqueField;
  std::string fileField;
  if (!m_sourceBox->text().isEmpty()) {
    userField = m_settings.userField;
    uniqueField = m_settings.uniqueField;
    fileField = m_settings.fileField;
  }
  m_settings.fileName = path;
  showSourcePath();
  m_frontEnd->showFoundCount(0);
  m_frontEnd->showPending();
  analyseSource();
  rechooseFieldBoxes(userField, uniqueField, fileField);
  m_go->setFocus();
}

void MainWindow::showSourcePath() {
  m_sourceBox->setText(displayText(adif::shortenPathForDisplay(m_settings.fileName)));
}

// Each box chooses its remembered name again where its list has it; a box left without a choice
// switches its filter off.
void MainWindow::rechooseFieldBoxes(const std::string& userField, const std::string& uniqueField,
                                    const std::string& fileField) {
  using filter::FilterSettings;
  showChoices(m_userField, m_userFields, &FilterSettings::userField, userField);
  showChoices(m_uniqueField, m_uniqueFields, &FilterSettings::uniqueField, uniqueField);
  showChoices(m_fileField, m_fileFields, &FilterSettings::fileField, fileField);
  if (m_settings.userField.empty()) m_groups.at(13).use->setChecked(false);
  if (m_settings.uniqueField.empty()) m_groups.at(47).use->setChecked(false);
  if (m_settings.fileField.empty()) m_groups.at(19).use->setChecked(false);
}

adif::AnalysisOutcome MainWindow::analyseSource() {
  using filter::FilterSettings;
  const std::string path = m_settings.fileName;
  if (!base::existsAt(path)) return adif::AnalysisOutcome::NoFile;
  JobScope job(*this, Job::Analysis);
  m_userFields.clear();
  m_uniqueFields.clear();
  showChoices(m_userField, m_userFields, &FilterSettings::userField, {});
  showChoices(m_uniqueField, m_uniqueFields, &FilterSettings::uniqueField, {});
  const adif::AnalysisOutcome outcome = adif::analyseSourceFile(
      path, m_state.inventory, *m_frontEnd, m_state.stopRequested,
      [this](const adif::SourceInventory& inventory) { takeAnalysedFields(inventory); });
  if (outcome == adif::AnalysisOutcome::HeaderMissing) {
    // The names gathered stay in the user field box; the other boxes keep what they held.
    m_userFields = m_state.inventory.fieldNames;
    showChoices(m_userField, m_userFields, &FilterSettings::userField, {});
  }
  if (outcome == adif::AnalysisOutcome::Stopped) m_sourceBox->clear();
  return outcome;
}

// The header was found: the field boxes and the extractor get the names, and the choice of
// fields to keep comes back from the settings file as it was last saved.
void MainWindow::takeAnalysedFields(const adif::SourceInventory& inventory) {
  using filter::FilterSettings;
  FilterGroup& fields = m_groups.at(16);
  fields.box->setEnabled(true);
  fields.box->setToolTip(QString());
  m_userFields = inventory.fieldNames;
  m_uniqueFields = inventory.fieldNames;
  m_fileFields = inventory.fieldNames;
  showChoices(m_userField, m_userFields, &FilterSettings::userField, {});
  showChoices(m_uniqueField, m_uniqueFields, &FilterSettings::uniqueField, {});
  showChoices(m_fileField, m_fileFields, &FilterSettings::fileField, {});
  const settings::IniFile::Load saved = settings::IniFile::load(m_settingsPath);
  if (saved.found && !saved.error) {
    settings::restoreFieldSelection(saved.file, inventory, m_settings);
  } else {
    m_settings.extractFields.clear();
  }
  m_showing = true;
  fields.use->setChecked(m_settings.useFieldsFilter);
  m_showing = false;
  paintGroup(fields);
  if (m_partners.extractor != nullptr) m_partners.extractor->fill(inventory.fieldNames);
}

void MainWindow::go() {
  if (busy()) return;
  JobScope job(*this, Job::Run);
  filter::FilterRun run(m_settings, m_state.lists, m_state.inventory, &m_state.statistics,
                        *m_frontEnd, m_state.stopRequested);
  run.setClock(m_state.clock);
  run.startRun(!m_sourceBox->text().isEmpty());
  m_frontEnd->showPending();
  if (m_partners.statistics != nullptr) m_partners.statistics->showTables();
}

void MainWindow::browseExternalData() {
  const QString chosen = m_chooseFile(kExternalDataFilter);
  if (!chosen.isEmpty()) m_fileWithData->setText(chosen);
}

void MainWindow::loadSettings() {
  if (m_settingsLoaded) return;
  m_settingsLoaded = true;
  const settings::IniFile::Load load = settings::IniFile::load(m_settingsPath);
  if (load.error) {
    // Not replaced on exit either: what it holds would be lost.
    m_keepSettingsFile = true;
    m_prompter.ask(BoxKind::Error,
                   displayText("Cannot read " + m_settingsPath + ": " + *load.error));
  }
  if (!load.found || load.error) {
    if (!m_startSource.empty()) chooseSource(m_startSource);
    return;
  }
  m_settings.fileName = m_startSource.empty() ? settings::readFileName(load.file) : m_startSource;
  if (!m_settings.fileName.empty()) {
    showSourcePath();
    analyseSource();
  }
  // Closed while the saved source was analysed: the file stays as it was, not overwritten with
  // settings that were never all read.
  if (m_closeRequested) {
    m_keepSettingsFile = true;
    return;
  }
  const settings::DateFormat dateFormat = settings::DateFormat::fromEnvironment();
  const settings::SettingsContext context{m_state.lists, m_state.inventory, dateFormat,
                                          filter::CalendarDate::today()};
  settings::applySettings(load.file, m_settings, m_state.statisticsOptions, context);
  showSettings();
  stats::StatisticsTables& statistics = m_state.statistics;
  statistics.applyUserBand();
  statistics.rebuildModeRows();
  statistics.wykres();
  if (m_partners.statistics != nullptr) {
    m_partners.statistics->showOptions();
    m_partners.statistics->showTables();
  }
  if (!m_startSource.empty())
    rechooseFieldBoxes(m_settings.userField, m_settings.uniqueField, m_settings.fileField);
}

void MainWindow::setStartSource(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  m_startSource = error ? path : absolute.lexically_normal().string();
}

bool MainWindow::saveSettings() {
  // "File field" is stored as the position in the external-data box's list.
  adif::SourceInventory fileFieldBox;
  fileFieldBox.fieldNames = m_fileFields;
  fileFieldBox.headerFound = true;
  const settings::DateFormat dateFormat = settings::DateFormat::fromEnvironment();
  const settings::SettingsContext context{m_state.lists, fileFieldBox, dateFormat,
                                          filter::CalendarDate::today()};
  if (auto error =
          settings::saveSettings(m_settingsPath, m_settings, m_state.statisticsOptions, context)) {
    m_prompter.ask(BoxKind::Error, displayText(*error));
    return false;
  }
  return true;
}

void MainWindow::openBands() {
  bringUp(m_partners.bands);
}
void MainWindow::openModes() {
  bringUp(m_partners.modes);
}
void MainWindow::openZones() {
  bringUp(m_partners.zones);
}
void MainWindow::openStatistics() {
  bringUp(m_partners.statistics);
}
void MainWindow::openFields() {
  m_partners.extractor->exec();
}
void MainWindow::openInformation() {
  m_partners.information->exec();
}

}  // namespace logsieve::ui
