// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include <filesystem>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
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
#include "filter/filter_run.h"
#include "settings/settings_file.h"
#include "ui/analysis_banner.h"
#include "ui/display_text.h"
#include "ui/field_extractor_dialog.h"
#include "ui/information_window.h"
#include "ui/placement.h"
#include "ui/recent_logs_menu.h"
#include "ui/records_found_panel.h"
#include "ui/screen_fitted_area.h"
#include "ui/selection_list_dialog.h"
#include "ui/setting_controls.h"
#include "ui/statistics_window.h"
#include "ui/window_front_end.h"
#include "ui/zone_dialog.h"

namespace logsieve::ui {
namespace {

// Runs the main window's jobs: a source path from "Browse", a drop, the recent logs or the
// start-up settings goes to the settings model for analysis, and "Go!" filters that source.
// JobScope records the running job in m_job, and the methods that start one from a user action
// test busy() first, since events can arrive while a job runs. Stopping works through one shared
// flag, m_state.stopRequested, which is handed to both the analysis and the run. Changes of
// settings come back from the model through showChange. attach() must be called before the first
// show, because the jobs report through m_frontEnd.
std::optional<std::string> droppedPath(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
  const QUrl url = data->urls().front();
  if (!url.isLocalFile()) return std::nullopt;
  return pathBytes(url.toLocalFile());
}

// show() alone does nothing for a window that is already open behind others, so it is raised and
// activated as well.
void bringUp(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

// Where "Browse" opens: the folder of the file its box names, else the home folder.
QString folderToBrowse(const std::string& path) {
  if (!path.empty()) {
    std::error_code error;
    // Made absolute first, because a bare name such as "log.adi" has an empty parent folder. The
    // error_code overloads report a failure instead of throwing, and a failure ends at the home
    // folder.
    const std::filesystem::path folder = std::filesystem::absolute(path, error).parent_path();
    if (!error && std::filesystem::is_directory(folder, error))
      return QFile::decodeName(QByteArray::fromStdString(folder.string()));
  }
  return QDir::homePath();
}

}  // namespace

// Browse, the "Records found:" click, drops and "Go!" wait while an analysis or a run goes on;
// a close asked for meanwhile happens when it has ended.
class MainWindow::JobScope {
 public:
  // m_job is set before the refresh, because updateJobControls derives the state of each control
  // from it.
  JobScope(MainWindow& window, Job job) : m_window(window) {
    m_window.m_job = job;
    m_window.updateJobControls();
  }
  // Runs however the job ends, by a return or an exception, so the controls cannot stay locked.
  ~JobScope() {
    m_window.m_job = Job::None;
    m_window.updateJobControls();
    // Queued rather than called here, because the code that started the job has still to return
    // through this window. closeEvent can then find the window idle and accept.
    if (m_window.m_closeRequested)
      QMetaObject::invokeMethod(&m_window, &QWidget::close, Qt::QueuedConnection);
  }
  // The destructor of a copy would mark the job as ended while the first scope is still alive.
  JobScope(const JobScope&) = delete;
  JobScope& operator=(const JobScope&) = delete;

 private:
  MainWindow& m_window;
};

// CustomizeWindowHint drops the default title bar buttons, so just the ones listed are asked for
// and maximizing is not among them.
MainWindow::MainWindow(DesktopState& state, Prompter& prompter, std::string settingsPath,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_state(state),
      m_model(state.model),
      m_prompter(prompter),
      m_settingsPath(std::move(settingsPath)),
      m_controls(new SettingControls(state.model, this)),
      m_versionText(QString("Version ") + QString::fromStdString(adif::recordVersionText()) +
                    " by the Logsieve authors") {
  setObjectName("Form1");
  setWindowTitle("Logsieve");
  auto* content = new QWidget;
  content->setObjectName("Content");
  buildControls(content);
  content->layout()->setSizeConstraint(QLayout::SetFixedSize);
  new ScreenFittedArea(content, *this);

  // Registered after buildControls, because showChange writes to the controls. The callback
  // captures this window, so the model must not announce a change after the window is gone.
  m_model.listen([this](const settings::Change& change) { showChange(change); });
  setAcceptDrops(true);
  addShortcuts();
  m_recentLogs = new RecentLogsMenu(m_model, *m_sourceBox);
  connect(m_recentLogs, &RecentLogsMenu::chosen, this, &MainWindow::chooseSource);
  // The default chooser, which setFileChooser can replace. A cancelled dialog returns an empty
  // name, and both callers then change nothing.
  m_chooseFile = [this](const QString& filter, const QString& folder) {
    return QFileDialog::getOpenFileName(this, QString(), folder, filter);
  };
}

void MainWindow::addShortcuts() {
  // A key goes through the button itself, so a button disabled during a job ignores its key too.
  const auto press = [this](QPushButton* button, const QKeySequence& keys) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, button, [button] {
      if (button->isEnabled()) button->click();
    });
  };
  const auto tip = [](QPushButton* button, const QString& text, const QKeySequence& keys) {
    button->setToolTip(text + " (" + keys.toString(QKeySequence::NativeText) + ")");
  };
  const QKeySequence browse(Qt::CTRL | Qt::Key_O);
  const QKeySequence go(Qt::CTRL | Qt::Key_Return);
  const QKeySequence stop(Qt::Key_Escape);
  const QKeySequence info(Qt::Key_F1);
  const QKeySequence quit(Qt::CTRL | Qt::Key_Q);
  press(m_browse, browse);
  press(m_go, go);
  // Return and the keypad's Enter are different keys to Qt, so each needs its own shortcut; the
  // tool tip names Return.
  press(m_go, QKeySequence(Qt::CTRL | Qt::Key_Enter));
  press(m_stop, stop);
  press(m_info, info);
  press(m_exit, quit);
  tip(m_browse, "Choose the source file", browse);
  tip(m_go, "Filter the source file", go);
  tip(m_stop, "Stop the analysis or the filtering", stop);
  tip(m_info, "Show the information", info);
  tip(m_exit, "Save the settings and exit", quit);
}

// Defined here, where WindowFrontEnd is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
MainWindow::~MainWindow() = default;

// Creates the front end from this window's own progress, stop, count and statistics widgets plus
// the partners' banner and results. The banner may be null, and then only "Stop" and its key can
// ask for a stop.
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

void MainWindow::showChange(const settings::Change& change) {
  m_controls->show(change);
  if (change.topic == settings::Topic::Source || change.topic == settings::Topic::Everything)
    showSourcePath();
  // The group is enabled once and not disabled again here; its tool tip asks for a source file, so
  // it goes at the same moment.
  if (m_model.fieldsEnabled() && !m_fieldsGroup->isEnabled()) {
    m_fieldsGroup->setEnabled(true);
    m_fieldsGroup->setToolTip(QString());
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events come again when the window is restored or reopened; centring and loading belong to
  // the first one only.
  if (m_loadQueued) return;
  m_loadQueued = true;
  centreOnScreen(*this);
  // Not at the first activation, which may come late or never (focus-stealing prevention).
  QMetaObject::invokeMethod(this, &MainWindow::loadSettings, Qt::QueuedConnection);
}

// A close during a job is refused but remembered: the stop flag makes the job end early, and the
// JobScope destructor then asks for the close again.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (busy()) {
    m_closeRequested = true;
    m_frontEnd->setClosing(true);
    m_state.stopRequested = true;
    event->ignore();
    return;
  }
  // The result of the save is not used: after a failed save the user has seen the message and the
  // window still closes.
  if (m_model.savesSettingsFile()) saveSettings();
  event->accept();
}

// droppedPath yields a path for exactly one URL that is a local file; two files or a web link are
// not accepted.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!busy() && droppedPath(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  // The path is copied into the queued call, because the event's data does not outlive the drop.
  // chooseSource tests busy() again, as a job may have begun in between.
  const auto path = droppedPath(event->mimeData());
  if (busy() || !path) return;
  event->acceptProposedAction();
  // The analysis runs after the drop has ended, not inside it.
  QMetaObject::invokeMethod(
      this, [this, chosen = *path] { chooseSource(chosen); }, Qt::QueuedConnection);
}

// Reads m_job and m_closeRequested, so set them before calling. The front end is tested because it
// does not exist until attach().
void MainWindow::updateJobControls() {
  const bool idle = m_job == Job::None;
  m_browse->setEnabled(idle);
  m_recentLogs->setEnabled(idle);
  m_go->setEnabled(idle);
  setAcceptDrops(idle);
  // The analysis can be stopped with "Stop" too, not only by a click on the banner; the run
  // enables "Stop" itself once it has started.
  if (m_job != Job::Run) m_stop->setEnabled(m_job == Job::Analysis);
  if (m_frontEnd) m_frontEnd->setClosing(m_closeRequested);
}

// Only raises the flag; the controls change back later, when the job has ended and its JobScope is
// destroyed.
void MainWindow::requestStop() {
  m_state.stopRequested = true;
}

void MainWindow::browse() {
  if (busy()) return;
  const QString chosen = m_chooseFile(kSourceFilter, folderToBrowse(m_model.filter().fileName));
  if (!chosen.isEmpty()) chooseSource(pathBytes(chosen));
}

// The scope sits inside the callback, so the window is busy just while the file is analysed, not
// during the rest of the model's loading.
settings::SettingsModel::Analyser MainWindow::analyser() {
  return [this](const std::string& path, adif::SourceInventory& inventory,
                const std::function<void(const adif::SourceInventory&)>& restore) {
    JobScope job(*this, Job::Analysis);
    return adif::analyseSourceFile(path, inventory, *m_frontEnd, m_state.stopRequested, restore);
  };
}

void MainWindow::chooseSource(const std::string& path) {
  if (busy()) return;
  m_frontEnd->showFoundCount(0);
  m_frontEnd->showPending();
  // The choice of fields to keep comes back from the settings file as it was last saved.
  const settings::IniFile::Load saved = settings::IniFile::load(m_settingsPath);
  // Null is passed when the settings file is missing or unreadable. Otherwise the pointer refers
  // to the local "saved" and is valid for this call only.
  m_model.chooseSource(path, analyser(), saved.found && !saved.error ? &saved.file : nullptr);
  m_go->setFocus();
}

void MainWindow::showSourcePath() {
  // The shortened path is for display; the full one stays in the model, which is why "Browse"
  // takes its folder from there and not from the box.
  const std::string& path = m_model.filter().fileName;
  m_sourceBox->setText(m_model.sourceShown() && !path.empty()
                           ? displayText(adif::shortenPathForDisplay(path))
                           : QString());
}

void MainWindow::go() {
  if (busy()) return;
  // Declared before the run, so it is destroyed after it and the window stays busy until the run
  // object is gone.
  JobScope job(*this, Job::Run);
  filter::FilterRun run(m_model.filter(), m_state.lists, m_model.inventory(), &m_state.statistics,
                        *m_frontEnd, m_state.stopRequested);
  run.setClock(m_state.clock);
  run.startRun(m_model.sourceShown());
  m_frontEnd->showPending();
  // Refreshed even when hidden, unlike during the run, because openStatistics brings the window up
  // without filling its tables.
  if (m_partners.statistics != nullptr) m_partners.statistics->showTables();
}

void MainWindow::browseExternalData() {
  const QString chosen =
      m_chooseFile(kExternalDataFilter, folderToBrowse(m_model.filter().fileWithData));
  // Goes through the box, so a chosen name is stored the same way as a typed one.
  if (!chosen.isEmpty()) findChild<QLineEdit*>("Edit5")->setText(chosen);
}

void MainWindow::loadSettings() {
  if (m_settingsLoaded) return;
  // Set before the work starts, so that a second call arriving during the analysis returns at
  // once.
  m_settingsLoaded = true;
  const settings::IniFile::Load load = settings::IniFile::load(m_settingsPath);
  m_model.settingsFileRead(load);
  if (load.error) {
    m_prompter.ask(BoxKind::Error,
                   displayText("Cannot read " + m_settingsPath + ": " + *load.error));
  }
  // Without usable settings there is no saved source, but a log named at the start is still
  // analysed.
  if (!load.found || load.error) {
    if (!m_startSource.empty()) chooseSource(m_startSource);
    return;
  }
  const std::optional<std::string> source =
      m_startSource.empty() ? std::nullopt : std::optional(m_startSource);
  // An empty "source" leaves the choice to the saved file name. The last argument lets the model
  // notice a close asked for during the analysis.
  const settings::SettingsModel::Loaded loaded =
      m_model.load(&load.file, source, analyser(), settings::DateFormat::fromEnvironment(),
                   filter::CalendarDate::today(), [this] { return m_closeRequested; });
  // Closed while the saved source was analysed: nothing more was read.
  if (loaded.applied && source) m_model.keepFieldChoices();
}

// Only stores the name for loadSettings, so it must be called before the first show's queued load.
// "logs/../a.adi" started in /home/me becomes "/home/me/a.adi"; if no absolute path can be formed,
// the name is kept as given.
void MainWindow::setStartSource(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  m_startSource = error ? path : absolute.lexically_normal().string();
}

bool MainWindow::saveSettings() {
  const settings::DateFormat dateFormat = settings::DateFormat::fromEnvironment();
  if (auto error =
          settings::saveSettings(m_settingsPath, m_model.stored(),
                                 m_model.context(dateFormat, filter::CalendarDate::today()))) {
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
// exec() is modal and returns when the dialog is closed, unlike the windows opened through
// bringUp.
void MainWindow::openFields() {
  m_partners.extractor->exec();
}
void MainWindow::openInformation() {
  m_partners.information->exec();
}

}  // namespace logsieve::ui
