// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/statistics_window.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <array>

#include "stats/statistics_options.h"
#include "ui/chosen_file.h"
#include "ui/list_text.h"
#include "ui/placement.h"

namespace logsieve::ui {
namespace {

// Builds the tabbed statistics window and keeps its pages in step with the shared state. The
// constructor makes the pages, then sets their controls from the options and fills the grids from
// the tables. A choice in a box goes to a stats setter together with the options and the tables,
// and showTables then draws the result. Loaded settings go through showOptions, which sets the
// controls with their signals blocked and updates the tables before drawing. Each page ends in a
// row of buttons that copy the window as a picture, save it or hide it.
constexpr int kBarWidth = 260;
constexpr const char* kCopiedText = " Active screen is in the Clipboard. ";

// The bars of rows 1 to 14 of the band and mode pages; the month page takes the first twelve.
// The last is the classic desktop colour.
const std::array<QColor, 14> kRowColours = {
    QColor(0x80, 0x00, 0x00), QColor(0x00, 0x80, 0x00), QColor(0x80, 0x80, 0x00),
    QColor(0x00, 0x00, 0x80), QColor(0x80, 0x00, 0x80), QColor(0x00, 0x80, 0x80),
    QColor(0x80, 0x80, 0x80), QColor(0xFF, 0x00, 0x00), QColor(0x00, 0xFF, 0x00),
    QColor(0xFF, 0xFF, 0x00), QColor(0x00, 0x00, 0xFF), QColor(0xFF, 0x00, 0xFF),
    QColor(0x00, 0xFF, 0xFF), QColor(0x3A, 0x6E, 0xA5)};

// Row 0 is the header, so row 1 takes the first colour and row 14 the last. Row 15 would start
// again with the first.
QColor rowColour(int row) {
  return kRowColours[static_cast<std::size_t>(row - 1) % kRowColours.size()];
}

// A name that is not among the choices gives -1, which a combo box takes as nothing selected.
int positionOf(const std::vector<std::string>& choices, const std::string& name) {
  const auto hit = std::find(choices.begin(), choices.end(), name);
  return hit == choices.end() ? -1 : static_cast<int>(hit - choices.begin());
}

QPushButton* pageButton(const QString& text, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// The choice lists are made before the pages because the boxes are filled from them. A box's index
// is later used as a position in its list, so the two must keep the same order.
StatisticsWindow::StatisticsWindow(DesktopState& state, Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_state(state),
      m_prompter(prompter),
      m_userBandChoices(stats::userBandChoices(state.lists)),
      m_userModeChoices(stats::userModeChoices(state.lists)) {
  setWindowTitle("QSOs Statistics");
  // Made before showOptionControls runs, since that also calls the dialog.
  m_digitalModes = new DigitalModesDialog(m_state, this);
  connect(m_digitalModes, &DigitalModesDialog::modeRowsRebuilt, this,
          &StatisticsWindow::showTables);

  m_pages = new QTabWidget(this);
  m_pages->setObjectName("pages");
  addBandPage();
  addModePage();
  addMonthPage();
  addYearPage();
  addQslPage();
  // Taken while the QSL page is still the last one. The award pages are added behind it, so the
  // index stays right for choosing the page shown first.
  const int qslPage = m_pages->count() - 1;
  addAwardPage(stats::AwardPage::Dxcc, "dxcc");
  addAwardPage(stats::AwardPage::CqZones, "cqZones");
  m_pages->setCurrentIndex(qslPage);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pages);
  // The window follows the size its layout asks for and cannot be resized by hand.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  showOptionControls();
  showTables();
  // Loaded settings: their options, and the rows and counts laid out for them.
  m_state.model.listen([this](const settings::Change& change) {
    // Other topics are passed over. The window's own boxes redraw through their own handlers.
    if (change.topic == settings::Topic::Everything) showOptions();
  });
}

QComboBox* StatisticsWindow::createChoiceBox(const std::vector<std::string>& choices,
                                             const char* name) {
  auto* box = new QComboBox(this);
  box->setObjectName(name);
  for (const std::string& choice : choices) box->addItem(textFromBytes(choice));
  // The first item added to an empty box becomes current, so that is undone here. The callers
  // connect their handlers only afterwards, so filling the box does not count as a choice.
  box->setCurrentIndex(-1);
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return box;
}

// The row count includes the header. The side widget may be null; otherwise it moves to the new
// page, which then owns it. The returned pointers stay owned by the page, and the bottom row lets
// the caller add its own buttons.
StatisticsWindow::TablePage StatisticsWindow::addTablePage(const QString& title,
                                                           const QString& name, int rows,
                                                           QWidget* side) {
  auto* page = new QWidget(this);
  auto* grid = new StatisticsGridWidget({7, 7, 6}, rows, page);
  grid->setObjectName(name + "Grid");
  auto* bars = new BarColumn(*grid, kBarWidth, rowColour, name + "Bar", page);
  auto* top = new QHBoxLayout;
  // Without spacing, and with both aligned to the top, the bars begin right at the grid's edge and
  // level with it.
  top->setSpacing(0);
  top->addWidget(grid, 0, Qt::AlignTop);
  top->addWidget(bars, 0, Qt::AlignTop);
  top->addSpacing(fontMetrics().averageCharWidth() * 2);
  top->addStretch();
  if (side != nullptr) {
    side->setParent(page);
    top->addWidget(side, 0, Qt::AlignTop);
  }
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(top);
  layout->addStretch();
  QHBoxLayout* bottom = addBottomRow(layout, name);
  m_pages->addTab(page, title);
  return {grid, bars, bottom};
}

// The box becomes a child of the returned widget, so it moves and is deleted with it. The window
// is only a first parent until addTablePage takes the widget over.
QWidget* StatisticsWindow::labelledChoice(const QString& label, QComboBox* box) {
  auto* side = new QWidget(this);
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(label, side));
  box->setParent(side);
  layout->addWidget(box);
  return side;
}

// The layout must already be set on its page, because the buttons take their parent from there.
// The row holds copy at 0, save at 1, the stretch at 2 and exit at 3; callers insert by these
// positions.
QHBoxLayout* StatisticsWindow::addBottomRow(QVBoxLayout* page, const QString& name) {
  QWidget* parent = page->parentWidget();
  auto* copy = pageButton("Copy to Clipboard", name + "CopyButton", parent);
  auto* save = pageButton("Save as PNG...", name + "SaveButton", parent);
  auto* exit = pageButton("Exit", name + "ExitButton", parent);
  connect(copy, &QPushButton::clicked, this, &StatisticsWindow::copyToClipboard);
  connect(save, &QPushButton::clicked, this, &StatisticsWindow::askPicturePath);
  // Hiding keeps the pages and their state for the next time the window is shown.
  connect(exit, &QPushButton::clicked, this, &QWidget::hide);
  auto* row = new QHBoxLayout;
  row->addWidget(copy, 0, Qt::AlignBottom);
  row->addWidget(save, 0, Qt::AlignBottom);
  row->addStretch();
  row->addWidget(exit, 0, Qt::AlignBottom);
  page->addLayout(row);
  return row;
}

void StatisticsWindow::addBandPage() {
  m_userBand = createChoiceBox(m_userBandChoices, "userBandBox");
  // Connected after the box is filled. Later changes made by the program are kept from the handler
  // by the blockers in showOptionControls.
  connect(m_userBand, &QComboBox::currentIndexChanged, this, &StatisticsWindow::pickUserBand);
  const TablePage page = addTablePage("QSOs/Band", "band", stats::kBandRows + 1,
                                      labelledChoice("User defined Band:", m_userBand));
  m_bandGrid = page.grid;
  m_bandBars = page.bars;
}

void StatisticsWindow::addModePage() {
  m_userMode = createChoiceBox(m_userModeChoices, "userModeBox");
  connect(m_userMode, &QComboBox::currentIndexChanged, this, &StatisticsWindow::pickUserMode);
  const TablePage page = addTablePage("QSOs/Mode", "mode", stats::kModeRows + 1,
                                      labelledChoice("User defined Mode:", m_userMode));
  m_modeGrid = page.grid;
  m_modeBars = page.bars;

  QWidget* parent = m_modeGrid->parentWidget();
  auto* digitalModes = pageButton("Digital Modes", "digitalModesButton", parent);
  connect(digitalModes, &QPushButton::clicked, this, [this] {
    // The dialog goes over the window this one belongs to, or over this one if it has no parent.
    m_digitalModes->showOver(parentWidget() != nullptr ? parentWidget()->window() : this);
  });
  // The label is no caption of the box: clicking it does not toggle the box.
  m_allDigital = new QCheckBox(parent);
  m_allDigital->setObjectName("allDigitalBox");
  auto* allDigitalLabel = new QLabel("Count all digital Modes as one ", parent);
  allDigitalLabel->setWordWrap(true);
  // Two lines, as wide as the first of them.
  allDigitalLabel->setFixedWidth(
      allDigitalLabel->fontMetrics().horizontalAdvance("Count all digital ") + 2);
  connect(m_allDigital, &QCheckBox::toggled, this, &StatisticsWindow::countAllDigitalAsOne);

  const int beforeStretch = 2;  // after "Copy to Clipboard" and "Save as PNG..."
  // Each insertion pushes the stretch and the exit button one place on: the three go to 2, 3 and
  // 4, the stretch ends at 5 and exit at 6.
  page.bottom->insertWidget(beforeStretch, digitalModes, 0, Qt::AlignBottom);
  page.bottom->insertWidget(beforeStretch + 1, m_allDigital, 0, Qt::AlignBottom);
  page.bottom->insertWidget(beforeStretch + 2, allDigitalLabel, 0, Qt::AlignBottom);
}

void StatisticsWindow::addMonthPage() {
  const TablePage page = addTablePage("QSOs/month", "month", stats::kMonthRows + 1, nullptr);
  m_monthGrid = page.grid;
  m_monthBars = page.bars;
}

void StatisticsWindow::addYearPage() {
  auto* page = new QWidget(this);
  m_yearPage = new YearPage(page);
  m_yearPage->setObjectName("yearPage");
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(m_yearPage, 1);
  addBottomRow(layout, "year");
  m_pages->addTab(page, "QSOs/year");
}

void StatisticsWindow::addQslPage() {
  auto* page = new QWidget(this);
  m_qslPage = new QslPage(page);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(m_qslPage);
  layout->addStretch();
  QHBoxLayout* row = addBottomRow(layout, "qsl");
  // The legend goes in front at 0 and the gap at 1, which moves the copy button to 2.
  row->insertWidget(0, createQslLegend(page), 0, Qt::AlignBottom);
  row->insertSpacing(1, fontMetrics().averageCharWidth() * 4);
  m_pages->addTab(page, "QSLs");
}

void StatisticsWindow::addAwardPage(stats::AwardPage award, const QString& name) {
  auto* page = new QWidget(this);
  auto* shown = new AwardPageWidget(award, name, m_state.statistics.awards(),
                                    m_state.model.statisticsOptions(), m_prompter, page);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(shown, 1);
  QHBoxLayout* row = addBottomRow(layout, name);
  row->insertWidget(2, shown->csvButton(), 0, Qt::AlignBottom);  // after "Save as PNG..."
  // The boxes of both pages are one setting each.
  connect(shown, &AwardPageWidget::optionsChanged, this, [this] {
    // The page that sent the signal is shown anew along with the other. The loop uses every place
    // of the array, so it relies on both pages having been added.
    for (AwardPageWidget* each : m_awardPages) {
      each->showOptionControls();
      each->showAwards();
    }
  });
  // DXCC has place 0 and the CQ zones place 1. Both must be filled before showTables or
  // showOptionControls goes through the array.
  m_awardPages[award == stats::AwardPage::Dxcc ? 0 : 1] = shown;
  m_pages->addTab(page, textFromBytes(stats::awardPageTitle(award)));
}

// Only reads the tables and charts and computes nothing, so whoever changes an option must update
// the statistics before calling it.
void StatisticsWindow::showTables() {
  const stats::StatisticsTables& tables = m_state.statistics;
  const stats::StatisticsCharts& charts = tables.charts();
  m_bandGrid->showGrid(tables.bandTable());
  m_bandBars->showBars(charts.bandBars);
  m_modeGrid->showGrid(tables.modeTable());
  m_modeBars->showBars(charts.modeBars);
  m_monthGrid->showGrid(tables.monthTable());
  m_monthBars->showBars(charts.monthBars);
  m_yearPage->showYears(tables.yearTable(), charts.yearBars);
  m_qslPage->showQsl(tables.qslTable(), charts.pies, charts.captions);
  for (AwardPageWidget* page : m_awardPages) page->showAwards();
}

void StatisticsWindow::showOptionControls() {
  const stats::StatisticsOptions& options = m_state.model.statisticsOptions();
  // Setting a box would otherwise run its handler as if the user had chosen. A stored name missing
  // from the choices gives -1, and pickUserBand would then overwrite that name with an empty one.
  const QSignalBlocker blockBand(m_userBand);
  const QSignalBlocker blockMode(m_userMode);
  const QSignalBlocker blockDigital(m_allDigital);
  m_userBand->setCurrentIndex(positionOf(m_userBandChoices, options.userBand));
  m_userMode->setCurrentIndex(positionOf(m_userModeChoices, options.userMode));
  m_allDigital->setChecked(options.allDigitalAsOne);
  m_digitalModes->showSelection();
  for (AwardPageWidget* page : m_awardPages) page->showOptionControls();
}

void StatisticsWindow::showOptions() {
  showOptionControls();

  // The band and mode rows are brought in line with the options first, then wykres runs. Drawing
  // comes last because showTables shows whatever the tables hold at that moment.
  m_state.statistics.applyUserBand();
  m_state.statistics.rebuildModeRows();
  m_state.statistics.wykres();
  showTables();
}

void StatisticsWindow::pickUserBand(int index) {
  // The index is a position in the list that filled the box. An index of -1, for no selection,
  // sets an empty name.
  const std::string band = index >= 0 ? m_userBandChoices[static_cast<std::size_t>(index)] : "";
  stats::setUserBand(m_state.model.statisticsOptions(), m_state.statistics, band);
  showTables();
}

void StatisticsWindow::pickUserMode(int index) {
  // Works as for the band: the position picks the name from the mode list, and -1 gives an empty
  // one.
  const std::string mode = index >= 0 ? m_userModeChoices[static_cast<std::size_t>(index)] : "";
  stats::setUserMode(m_state.model.statisticsOptions(), m_state.statistics, mode);
  showTables();
}

void StatisticsWindow::countAllDigitalAsOne(bool on) {
  stats::setAllDigitalAsOne(m_state.model.statisticsOptions(), m_state.statistics, on);
  showTables();
}

void StatisticsWindow::copyToClipboard() {
  // The picture is of the whole window with its tabs and buttons, and is taken before the message
  // box opens.
  QGuiApplication::clipboard()->setImage(grab().toImage());
  m_prompter.ask(BoxKind::Information, kCopiedText, {}, this);
}

// The picture is first encoded in memory, and the chosen file is written only once that has
// worked. A failed encoding is reported and returns false without touching the file; otherwise the
// result is that of the writing.
bool StatisticsWindow::savePicture(const QString& path) {
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !grab().save(&buffer, "PNG")) {
    cannotWrite(m_prompter, this, path, "the picture could not be made");
    return false;
  }
  // The length is passed along because PNG data contains zero bytes, at which a plain C string
  // would end.
  return writeChosenFile(m_prompter, this, path,
                         std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
}

void StatisticsWindow::askPicturePath() {
  // A slash would be read as a folder in the suggested name, so it is dropped, and blanks become
  // hyphens. The tab "QSOs/Band" gives "statistics-qsosband.png".
  const QString page = m_pages->tabText(m_pages->currentIndex()).remove('/').replace(' ', '-');
  // Without a path from the dialog nothing is saved.
  if (const auto path = askSavePath(this, "Save as PNG", "PNG pictures (*.png)", "png",
                                    "statistics-" + page.toLower() + ".png")) {
    savePicture(*path);
  }
}

// Centred on the screen the first time; afterwards where the user left it.
void StatisticsWindow::showEvent(QShowEvent* event) {
  // This event comes again whenever the window is shown after the exit button hid it, so the flag
  // keeps it from being centred a second time.
  if (!m_placed) {
    m_placed = true;
    centreOnScreen(*this);
  }
  QWidget::showEvent(event);
}

}  // namespace logsieve::ui
