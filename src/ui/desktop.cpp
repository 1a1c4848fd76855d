// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop.h"

#include <QLocale>
#include <utility>

#include "settings/settings_path.h"
#include "ui/analysis_banner.h"
#include "ui/display_text.h"
#include "ui/field_extractor_dialog.h"
#include "ui/information_window.h"
#include "ui/program_icon.h"
#include "ui/results_window.h"
#include "ui/selection_list_dialog.h"
#include "ui/statistics_window.h"
#include "ui/zone_dialog.h"

namespace logsieve::ui {

// Loads the reference lists, builds the shared state from them and creates the windows over that
// state. The main window comes first, as the others are given it as their parent, and it receives
// the finished set through attach(). Errors from loading do not stop the construction; they wait
// in m_lists until reportMissingLists() shows them.
DesktopPlaces DesktopPlaces::standard() {
  return {lists::defaultListFolders(),
          settings::settingsFilePath(lists::executableDirectory(),
                                     settings::PathEnvironment::fromProcess(),
                                     LOGSIEVE_INSTALL_BINDIR)};
}

// The result is a single char: a locale with a mark other than the comma, such as the Arabic
// decimal separator, gets a point.
char decimalSeparatorOf(const QLocale& locale) {
  return locale.decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

// The members are initialised in the order the header declares them, so m_lists is loaded before
// its lists are moved into m_state. From then on only the errors in m_lists are of use.
Desktop::Desktop(const DesktopPlaces& places, Prompter& prompter, char decimalSeparator)
    : m_lists(lists::loadReferenceLists(places.listFolders)),
      m_prompter(prompter),
      m_state(std::move(m_lists.lists), decimalSeparator) {
  // Each window may use only those made before it.
  m_main = std::make_unique<MainWindow>(m_state, prompter, places.settingsPath);
  MainWindow* main = m_main.get();
  // The other windows, and the boxes, take the icon of the window they belong to.
  main->setWindowIcon(programIcon());
  settings::SettingsModel& model = m_state.model;
  // The lists must come from m_state here, since those in m_lists have been moved from.
  m_windows.bands =
      new SelectionListDialog({"Band selection", "Bands:", "ListBox1"}, m_state.lists.bands, model,
                              filter::Criterion::Band, main);
  m_windows.bands->setObjectName("Form2");
  m_windows.modes =
      new SelectionListDialog({"Mode selection", "Modes:", "ListBox1"}, m_state.lists.modes, model,
                              filter::Criterion::Mode, main);
  m_windows.modes->setObjectName("Form3");
  m_windows.modes->addModeControls();
  m_windows.zones = new ZoneDialog(model, main);
  m_windows.zones->setObjectName("Form4");
  m_windows.statistics = new StatisticsWindow(m_state, prompter, main);
  m_windows.extractor = new FieldExtractorDialog(model, main);
  m_windows.extractor->setObjectName("ExtractorForm");
  m_windows.banner = new AnalysisBanner(main);
  m_windows.results = new ResultsWindow(main);
  m_windows.information = new InformationWindow(main->versionText(), main);
  // This comes last, when each pointer in m_windows that is set here has its window.
  main->attach(m_windows);
}

Desktop::~Desktop() = default;

bool Desktop::reportMissingLists() {
  for (const std::string& error : m_lists.errors)
    m_prompter.ask(BoxKind::OpenError, displayText(error));
  return m_lists.errors.empty();
}

}  // namespace logsieve::ui
