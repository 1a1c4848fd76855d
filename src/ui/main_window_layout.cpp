// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's layout: the source row, the filter groups in reading order (which makes the
// tab order) and the buttons, placed with layouts.
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <initializer_list>

#include "ui/filter_groups.h"
#include "ui/main_window.h"
#include "ui/records_found_panel.h"

namespace logsieve::ui {
namespace {

using filter::Criterion;

// Each widget gets stretch 1, so they share the width in equal measure unless a caller changes a
// factor, as buildControls does for andOr. The layout has no parent yet; the layout it is added to
// takes it over.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
  auto* layout = new QHBoxLayout;
  for (QWidget* widget : widgets) layout->addWidget(widget, 1);
  return layout;
}

// No widget has a stretch of its own; the one at the end takes the spare height, so the widgets
// stay together at the top.
QVBoxLayout* column(std::initializer_list<QWidget*> widgets) {
  auto* layout = new QVBoxLayout;
  for (QWidget* widget : widgets) layout->addWidget(widget);
  layout->addStretch();
  return layout;
}

// Little room between things above each other, more between things side by side.
void spaceOut(QLayout* layout, int across, int down) {
  // A grid keeps a spacing for each direction, while a box has only one, which lies across or down
  // depending on which way the box runs. A layout of another kind keeps its spacing.
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    grid->setHorizontalSpacing(across);
    grid->setVerticalSpacing(down);
  } else if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
    const bool sideBySide =
        box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft;
    box->setSpacing(sideBySide ? across : down);
  }
}

}  // namespace

// The window is the parent, so that buildControls finds the button among its direct children and
// moves it into the content. With a null action the caller makes the connection itself: the Exit
// button needs QWidget::close, which returns bool and so does not fit this pointer type.
QPushButton* MainWindow::button(const char* name, const QString& caption,
                                void (MainWindow::*action)()) {
  auto* pushButton = new QPushButton(caption, this);
  pushButton->setObjectName(name);
  if (action != nullptr) connect(pushButton, &QPushButton::clicked, this, action);
  return pushButton;
}

// Moving a line that makes a control changes where Tab reaches it, though its place on screen
// stays the same; the layouts further down decide only the place.
void MainWindow::buildControls(QWidget* content) {
  FilterGroups groups(*m_controls, this);
  // Made first, so that the source row, the date and the fields come before the other filters in
  // the tab order.
  QGridLayout* top = buildTopRows(groups);
  // Each withDialog call puts its own button in this variable, over the last one, so each connect
  // must stand before the next call.
  QPushButton* opener = nullptr;
  QGroupBox* band =
      groups.withDialog(Criterion::Band, " Band ", "Button6", "Band selection", opener);
  connect(opener, &QPushButton::clicked, this, &MainWindow::openBands);
  QGroupBox* mode =
      groups.withDialog(Criterion::Mode, " Mode ", "Button5", "Mode selection", opener);
  connect(opener, &QPushButton::clicked, this, &MainWindow::openModes);
  QGroupBox* zones =
      groups.withDialog(Criterion::Zones, " Zones ", "Button8", "Zones selection", opener);
  connect(opener, &QPushButton::clicked, this, &MainWindow::openZones);
  QGroupBox* qsl = groups.confirmation(Criterion::PaperQsl, " QSL (paper) ");
  QWidget* andOr = groups.qslLotwJoin();
  QGroupBox* lotw = groups.confirmation(Criterion::Lotw, "LoTW");
  QGroupBox* eqsl = groups.confirmation(Criterion::Eqsl, "eQSL");
  QGroupBox* logger32 = groups.logger32Print();
  QGroupBox* call = groups.text(Criterion::Call, " Call ", TextKind::Call);
  QGroupBox* manager = groups.text(Criterion::QslManager, " QSL Manager ", TextKind::Capitals);
  QGroupBox* comment = groups.text(Criterion::Comment, " Comment ", TextKind::Plain);
  QGroupBox* qsoCount = groups.qsoCount();
  QGroupBox* continent = groups.continent();
  QGroupBox* trxManager = groups.trxManagerPrint();
  QGroupBox* country = groups.country();
  QGroupBox* userField = groups.userField();
  QGroupBox* unique = groups.uniqueValue();
  QPushButton* switchOff = button("SpeedButton1", "Switch-off\nall filters", nullptr);
  connect(switchOff, &QPushButton::clicked, this, [this] { m_model.switchAllFiltersOff(); });
  m_stop = button("Button7", "Stop", &MainWindow::requestStop);
  m_stop->setEnabled(false);
  QGroupBox* operatorGroup = groups.text(Criterion::Operator, " Operator ", TextKind::Capitals);
  QPushButton* browseData = nullptr;
  QGroupBox* external = groups.externalData(browseData);
  connect(browseData, &QPushButton::clicked, this, &MainWindow::browseExternalData);
  m_go = button("Button4", "Go!", &MainWindow::go);
  QFont bold = m_go->font();
  bold.setBold(true);
  m_go->setFont(bold);
  // A push button normally keeps a fixed height; Expanding lets Go! fill its grid cell beside the
  // external data group.
  m_go->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  QWidget* outputs = groups.outputs();
  QWidget* displayErrors = groups.displayErrors();
  m_info = button("Button2", "Info", &MainWindow::openInformation);
  m_exit = button("Button3", "Exit", nullptr);
  connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
  QGroupBox* duplicates = groups.duplicates();
  m_progress = new QProgressBar(this);
  m_progress->setObjectName("ProgressBar1");
  m_progress->setRange(0, 100);
  m_progress->setTextVisible(false);
  // Multiplied before dividing, as these are whole numbers: a 16-pixel line gives 48 / 4 = 12
  // pixels, while 3 / 4 alone would be 0.
  m_progress->setFixedHeight(fontMetrics().height() * 3 / 4);
  QSizePolicy keepsRoom = m_progress->sizePolicy();
  // The hidden bar still takes up its room, so the rows above do not shift when it appears.
  // sizePolicy() gives a copy, which has to be set back.
  keepsRoom.setRetainSizeWhenHidden(true);
  m_progress->setSizePolicy(keepsRoom);
  m_progress->hide();

  auto* right = new QGridLayout;
  right->addWidget(continent, 0, 0);
  right->addWidget(trxManager, 0, 1);
  right->addWidget(userField, 1, 0, 1, 2);
  right->addWidget(unique, 2, 0);
  right->addLayout(row({switchOff, m_stop}), 2, 1);
  right->addWidget(external, 3, 0, 2, 1);
  right->addWidget(m_go, 3, 1);
  right->addLayout(row({m_info, m_exit}), 4, 1);
  right->addWidget(duplicates, 5, 0, 1, 2);
  // Row 6 holds nothing and takes the spare height, so the rows above stay close together.
  right->setRowStretch(6, 1);
  auto* lower = new QGridLayout;
  lower->addWidget(call, 0, 0);
  lower->addLayout(row({manager, comment}), 0, 1);
  lower->addLayout(column({qsoCount, country, operatorGroup, outputs, displayErrors}), 1, 0);
  lower->addLayout(right, 1, 1);

  // Into the scrolled content in the order they were made, which is the tab order.
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    control->setParent(content);
  auto* rows = new QVBoxLayout(content);
  rows->addLayout(top);
  rows->addLayout(row({band, mode, zones}));
  QHBoxLayout* confirmations = row({qsl, andOr, lotw, eqsl, logger32});
  // row() gave it stretch 1 like the groups; with 0 it stays near its own width and the four
  // groups share the rest.
  confirmations->setStretchFactor(andOr, 0);
  rows->addLayout(confirmations);
  rows->addLayout(lower);
  rows->addWidget(m_progress);
  // Comes last because it sets the margins of the content's layout, which must exist by then.
  tightenLayouts(content);
}

// The style's vertical room leaves the window taller than a 768-pixel screen, or an 800-point one
// at double scale.
void MainWindow::tightenLayouts(QWidget* content) {
  // Taken from the font, so the gaps grow with the text: a 16-pixel line gives 8 across and 4
  // down.
  const int line = fontMetrics().height();
  const int across = line / 2;
  const int down = line / 4;
  for (QLayout* layout : findChildren<QLayout*>()) {
    spaceOut(layout, across, down);
    // parentWidget() gives the group box for a layout nested inside it as well, so the second test
    // picks out the box's own top layout; margins on nested ones would add up.
    if (qobject_cast<QGroupBox*>(layout->parentWidget()) != nullptr &&
        layout->parentWidget()->layout() == layout)
      layout->setContentsMargins(across, down, across, down);
  }
  content->layout()->setContentsMargins(across, down, across, down);
}

QGridLayout* MainWindow::buildTopRows(FilterGroups& groups) {
  auto* grid = new QGridLayout;
  m_sourceBox = new QLineEdit(this);
  m_sourceBox->setObjectName("Edit1");
  m_sourceBox->setReadOnly(true);
  // Room for about 60 average characters: at 8 pixels each, 480 pixels.
  m_sourceBox->setMinimumWidth(m_sourceBox->fontMetrics().averageCharWidth() * 60);
  auto* sourceLabel = new QLabel("Source file", this);
  sourceLabel->setBuddy(m_sourceBox);
  m_browse = button("Button1", "Browse", &MainWindow::browse);

  auto* frame = new RecordsFoundPanel(this);
  connect(frame, &RecordsFoundPanel::captionClicked, this, &MainWindow::browse);
  m_foundCount = frame->count();
  QLabel* version = versionLabel(m_versionText, this);

  m_statistics = button("Button9", "Statistics", &MainWindow::openStatistics);
  m_statistics->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

  grid->addWidget(sourceLabel, 0, 0);
  grid->addWidget(version, 0, 1, 1, 3);
  grid->addWidget(m_sourceBox, 1, 0);
  grid->addWidget(m_browse, 1, 1);
  grid->addWidget(frame, 1, 2);
  grid->addWidget(m_statistics, 1, 3, 2, 1);
  // The Date and ADIF Fields groups share the grid, so they line up under the source box.
  grid->addWidget(groups.date(), 2, 0);
  QPushButton* opener = nullptr;
  m_fieldsGroup = groups.fields(opener);
  connect(opener, &QPushButton::clicked, this, &MainWindow::openFields);
  grid->addWidget(m_fieldsGroup, 2, 1, 1, 2);
  return grid;
}

}  // namespace logsieve::ui
