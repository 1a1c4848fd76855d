// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls, built in reading order (which makes the tab order) and placed
// with layouts, so no text is clipped whatever the font and the scaling.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <initializer_list>
#include <span>

#include "adif/record_stream.h"
#include "ui/display_text.h"
#include "ui/main_window.h"
#include "ui/text_boxes.h"

namespace logsieve::ui {
namespace {

using filter::FilterSettings;

// Creates the main window's widgets, connects them to the filter settings and arranges them in
// nested layouts. buildControls makes the groups one after another, through general builders for
// the repeated shapes and special ones for the rest, and places the finished boxes afterwards.
// Each filter group is registered by addGroup under a number, and handlers pass the same number to
// autoTick when a value in that group changes. The handlers written out here store nothing while
// m_showing is set. tightenLayouts comes last, because it adjusts layouts that must already hang
// on the window.
constexpr const char* kPatternHint =
    "Use 'text*' to find all records with 'text' inside.\n"
    "Use '*' to find all records with not empty field.";
constexpr const char* kUniqueHint = "Save records with unique value for the selected field";

QLabel* label(const QString& text, QWidget* parent) {
  return new QLabel(text, parent);
}

// Every widget gets stretch 1, so they share spare width equally; a caller can change one
// afterwards, as buildControls does for the AND/OR column. The layout has no parent yet, so the
// caller must add it to another layout, which then owns it.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
  auto* layout = new QHBoxLayout;
  for (QWidget* widget : widgets) layout->addWidget(widget, 1);
  return layout;
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
  auto* pushButton = new QPushButton(caption, parent);
  pushButton->setObjectName(name);
  return pushButton;
}

// The short date form of the locale, with four-digit years: a two-digit year cannot be typed
// into a date picker without being taken for the 1900s.
QString pickerFormat() {
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  // "dd/MM/yy" becomes "dd/MM/yyyy". The test comes first because replace() would also find "yy"
  // twice inside "yyyy" and turn it into eight letters.
  if (!format.contains("yyyy")) format.replace("yy", "yyyy");
  return format;
}

// Starts at today's date. The caller connects dateChanged after this returns, so the starting
// value is not taken for a choice by the user.
QDateEdit* datePicker(const char* name, QWidget* parent) {
  auto* picker = new QDateEdit(QDate::currentDate(), parent);
  picker->setObjectName(name);
  picker->setCalendarPopup(true);
  picker->setDisplayFormat(pickerFormat());
  return picker;
}

// A drop-down list that can also be typed into; typing adds no entry.
QComboBox* typedChoiceBox(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

// A field name over its box.
QVBoxLayout* titled(const QString& title, QWidget* field, QWidget* parent) {
  auto* column = new QVBoxLayout;
  QLabel* heading = label(title, parent);
  // The buddy link ties the heading to its box, so that assistive tools can name the box by it.
  heading->setBuddy(field);
  column->addWidget(heading);
  column->addWidget(field);
  return column;
}

// Little room between things above each other, more between things side by side.
void spaceOut(QLayout* layout, int across, int down) {
  // A grid has a separate spacing for each direction, while a box layout has one, whose meaning
  // depends on its direction. QHBoxLayout and QVBoxLayout both match QBoxLayout; a layout of
  // another kind is left as it is.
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

// Everything is created first and placed later, because the two orders differ: the Operator group
// is created after the Unique group, yet it stands in the left column under Country. Moving a
// creation line therefore changes the tab order, while moving an addWidget line changes only the
// place on the screen.
void MainWindow::buildControls() {
  QGridLayout* top = buildTopRows();
  QGroupBox* band = buttonGroup(4, " Band ", "Use Band Filter", &FilterSettings::useBandFilter,
                                "Button6", "Band selection", &MainWindow::openBands);
  QGroupBox* mode = buttonGroup(5, " Mode ", "Use Mode Filter", &FilterSettings::useModeFilter,
                                "Button5", "Mode selection", &MainWindow::openModes);
  QGroupBox* zones = buttonGroup(28, " Zones ", "Use Zones Filter", &FilterSettings::useZonesFilter,
                                 "Button8", "Zones selection", &MainWindow::openZones);
  QGroupBox* qsl = confirmationGroup(2, " QSL (paper) ", "Use QSL Filter",
                                     &FilterSettings::useQslFilter, {8, 9, 11, 12},
                                     {&FilterSettings::qslSent, &FilterSettings::qslNoSent,
                                      &FilterSettings::qslReceived, &FilterSettings::qslNoQsl});
  // Created between the paper QSL group and the LoTW group, so the Tab key passes through it on
  // the way from one to the other, as the eye does.
  QWidget* andOr = buildAndOr();
  QGroupBox* lotw = confirmationGroup(6, "LoTW", "Use LoTW Filter", &FilterSettings::useLotwFilter,
                                      {14, 15, 17, 18},
                                      {&FilterSettings::lotwSent, &FilterSettings::lotwNoSent,
                                       &FilterSettings::lotwReceived, &FilterSettings::lotwNoLotw});
  QGroupBox* eqsl = confirmationGroup(7, "eQSL", "Use eQSL Filter", &FilterSettings::useEqslFilter,
                                      {20, 21, 23, 24},
                                      {&FilterSettings::eqslSent, &FilterSettings::eqslNoSent,
                                       &FilterSettings::eqslReceived, &FilterSettings::eqslNoEqsl});
  QGroupBox* logger32 = buildLogger32Group();
  // Call is the one text group without the pattern tool tip; the other three pass true.
  QGroupBox* call = textGroup(46, " Call ", "Use Call Filter", &FilterSettings::useCallFilter,
                              TextKind::Call, "Edit7", &FilterSettings::call, false);
  QGroupBox* manager =
      textGroup(3, " QSL Manager ", "Use QSL-Mgr Filter", &FilterSettings::useQslManagerFilter,
                TextKind::Capitals, "Edit2", &FilterSettings::qslManager, true);
  QGroupBox* comment =
      textGroup(10, " Comment ", "Use Comment Filter", &FilterSettings::useCommentFilter,
                TextKind::Plain, "Edit4", &FilterSettings::comment, true);
  QGroupBox* qsoCount = buildQsoCountGroup();
  QGroupBox* continent = buildContinentGroup();
  QGroupBox* trxManager = buildTrxManagerGroup();
  QGroupBox* country = buildCountryGroup();
  QGroupBox* userField = buildUserFieldGroup();
  QGroupBox* unique = buildUniqueGroup();
  QPushButton* switchOff = button("SpeedButton1", "Switch-off\nall filters", this);
  connect(switchOff, &QPushButton::clicked, this, &MainWindow::switchAllFiltersOff);
  m_stop = button("Button7", "Stop", this);
  // There is nothing to stop until a job begins; updateJobControls enables the button for an
  // analysis.
  m_stop->setEnabled(false);
  connect(m_stop, &QPushButton::clicked, this, &MainWindow::requestStop);
  QGroupBox* operatorGroup =
      textGroup(29, " Operator ", "Use Operator Filter", &FilterSettings::useOperatorFilter,
                TextKind::Capitals, "Edit3", &FilterSettings::operatorName, true);
  QGroupBox* external = buildExternalGroup();
  m_go = button("Button4", "Go!", this);
  // The button's own font is copied and changed, so the family and size still follow the style.
  QFont bold = m_go->font();
  bold.setBold(true);
  m_go->setFont(bold);
  // Lets "Go!" grow to the full height of its grid row beside the External data group, which spans
  // that row and the one with "Info" and "Exit".
  m_go->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  connect(m_go, &QPushButton::clicked, this, &MainWindow::go);
  QWidget* outputs = buildOutputs();
  QWidget* displayErrors = buildDisplayErrors();
  QPushButton* info = button("Button2", "Info", this);
  connect(info, &QPushButton::clicked, this, &MainWindow::openInformation);
  QPushButton* exitButton = button("Button3", "Exit", this);
  // Leaves through close(), so closeEvent saves the settings, or waits for a running job, just as
  // with the title bar's button.
  connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
  m_progress = new QProgressBar(this);
  m_progress->setObjectName("ProgressBar1");
  m_progress->setRange(0, 100);
  m_progress->setTextVisible(false);
  // Multiplied before dividing, since 3 / 4 alone is 0 in integers: a font height of 16 gives a
  // bar of 12 pixels.
  m_progress->setFixedHeight(fontMetrics().height() * 3 / 4);
  // The hidden bar keeps its place in the layout, so the window does not change height or shift
  // its contents when a job shows it.
  QSizePolicy keepsRoom = m_progress->sizePolicy();
  keepsRoom.setRetainSizeWhenHidden(true);
  m_progress->setSizePolicy(keepsRoom);
  m_progress->hide();

  auto* left = new QVBoxLayout;
  // The casts give the list one element type; QGroupBox pointers mixed with QWidget pointers would
  // leave the type of the list undeducible.
  for (QWidget* widget : {static_cast<QWidget*>(qsoCount), static_cast<QWidget*>(country),
                          static_cast<QWidget*>(operatorGroup), outputs, displayErrors})
    left->addWidget(widget);
  // Takes up spare height at the bottom, so the groups above stay close together instead of
  // spreading out.
  left->addStretch();
  auto* right = new QGridLayout;
  right->addWidget(continent, 0, 0);
  right->addWidget(trxManager, 0, 1);
  // The last two arguments are row and column spans: this group covers both columns of its row,
  // while External data below covers two rows of the first column.
  right->addWidget(userField, 1, 0, 1, 2);
  right->addWidget(unique, 2, 0);
  right->addLayout(row({switchOff, m_stop}), 2, 1);
  right->addWidget(external, 3, 0, 2, 1);
  right->addWidget(m_go, 3, 1);
  right->addLayout(row({info, exitButton}), 4, 1);
  // Row 5 holds no widget; with the only row stretch it collects the spare height, as the stretch
  // does in the left column.
  right->setRowStretch(5, 1);
  // Call stands over the left column, and QSL Manager with Comment over the right one. Sharing a
  // grid keeps their edges in line with the groups below.
  auto* lower = new QGridLayout;
  lower->addWidget(call, 0, 0);
  lower->addLayout(row({manager, comment}), 0, 1);
  lower->addLayout(left, 1, 0);
  lower->addLayout(right, 1, 1);

  // Given the window as parent, this becomes the window's own layout, and the layouts added to it
  // are owned through it.
  auto* rows = new QVBoxLayout(this);
  rows->addLayout(top);
  rows->addLayout(row({band, mode, zones}));
  QHBoxLayout* confirmations = row({qsl, andOr, lotw, eqsl, logger32});
  // row() gave it the same share as the groups; with 0 the spare width goes to the four groups
  // around it.
  confirmations->setStretchFactor(andOr, 0);
  rows->addLayout(confirmations);
  rows->addLayout(lower);
  rows->addWidget(m_progress);
  // Must follow the placing: findChildren reaches only layouts already attached below the window,
  // and layout() is null until the outer one exists.
  tightenLayouts();
}

// The style's vertical room leaves the window taller than a 768-pixel screen, or an 800-point one
// at double scale.
void MainWindow::tightenLayouts() {
  // Measured in font heights, so the gaps grow with the font and the scaling: a height of 16 gives
  // 8 pixels across and 4 down.
  const int line = fontMetrics().height();
  const int across = line / 2;
  const int down = line / 4;
  for (QLayout* layout : findChildren<QLayout*>()) {
    spaceOut(layout, across, down);
    // parentWidget() of a nested layout is also the group box, so the second test picks out the
    // box's own outermost layout. Without it, each layout nested in a box would get margins too,
    // and they would add up.
    if (qobject_cast<QGroupBox*>(layout->parentWidget()) != nullptr &&
        layout->parentWidget()->layout() == layout)
      layout->setContentsMargins(across, down, across, down);
  }
  // The window is no group box, so the loop has set the spacing of its layout but not its margins.
  layout()->setContentsMargins(across, down, across, down);
}

// Builds the version text, source, Date and ADIF Fields rows in one grid and returns it without a
// parent; buildControls adds it to the window's layout.
QGridLayout* MainWindow::buildTopRows() {
  auto* grid = new QGridLayout;
  m_sourceBox = new QLineEdit(this);
  m_sourceBox->setObjectName("Edit1");
  // The path is only shown here and can be shortened for display, so it must not be edited or read
  // back as a file name.
  m_sourceBox->setReadOnly(true);
  // Room for about 60 average characters: at 7 pixels each, the box is at least 420 pixels wide.
  m_sourceBox->setMinimumWidth(m_sourceBox->fontMetrics().averageCharWidth() * 60);
  QLabel* sourceLabel = label("Source file", this);
  sourceLabel->setBuddy(m_sourceBox);
  m_browse = button("Button1", "Browse", this);
  connect(m_browse, &QPushButton::clicked, this, &MainWindow::browse);

  auto* frame = new QFrame(this);
  frame->setObjectName("Panel1");
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  m_recordsFound = label("Records found:", frame);
  m_recordsFound->setObjectName("Label12");
  m_recordsFound->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so the window watches the label's events itself. The hand
  // cursor shows the user that the text reacts.
  m_recordsFound->installEventFilter(this);
  m_foundCount = label("0", frame);
  m_foundCount->setObjectName("Label13");
  QFont large = m_foundCount->font();
  // A fixed point size, unlike the scaled font of the QSO spin box, so a larger application font
  // does not enlarge this number.
  large.setPointSize(13);
  large.setBold(true);
  m_foundCount->setFont(large);
  QPalette highlight = m_foundCount->palette();
  // The colour is taken from the palette's own highlight and so follows the theme, whereas the
  // version text is set to plain blue.
  highlight.setColor(QPalette::WindowText, highlight.color(QPalette::Highlight));
  m_foundCount->setPalette(highlight);
  auto* frameRow = new QHBoxLayout(frame);
  frameRow->setContentsMargins(6, 0, 6, 0);
  frameRow->addWidget(m_recordsFound);
  frameRow->addStretch();
  frameRow->addWidget(m_foundCount);

  auto* version = label(m_versionText, this);
  version->setObjectName("Label16");
  QFont small("Arial", 7);
  small.setItalic(true);
  version->setFont(small);
  QPalette blue = version->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  version->setPalette(blue);
  version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  m_statistics = button("Button9", "Statistics", this);
  // The button spans two grid rows; the expanding policy makes it fill them instead of keeping its
  // usual height in the middle.
  m_statistics->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  connect(m_statistics, &QPushButton::clicked, this, &MainWindow::openStatistics);

  // Four columns: source box, "Browse", the count panel and "Statistics". The version text spans
  // the last three, and the ADIF Fields group spans the middle two, so it ends where "Statistics"
  // begins.
  grid->addWidget(sourceLabel, 0, 0);
  grid->addWidget(version, 0, 1, 1, 3);
  grid->addWidget(m_sourceBox, 1, 0);
  grid->addWidget(m_browse, 1, 1);
  grid->addWidget(frame, 1, 2);
  grid->addWidget(m_statistics, 1, 3, 2, 1);
  // The Date and ADIF Fields groups share the grid, so they line up under the source box.
  grid->addWidget(buildDateGroup(), 2, 0);
  grid->addWidget(buildFieldsGroup(), 2, 1, 1, 2);
  return grid;
}

QGroupBox* MainWindow::buildDateGroup() {
  auto* box = new QGroupBox(" Date ", this);
  // Registers the group under number 1; the layout below fetches the "Use" box by that number, so
  // this must come first.
  addGroup(1, box, "Use Date Range", &FilterSettings::useDateFilter);
  QLabel* from = label("From:", box);
  m_dateFrom = datePicker("DateTimePicker1", box);
  from->setBuddy(m_dateFrom);
  QLabel* to = label("To:", box);
  m_dateTo = datePicker("DateTimePicker2", box);
  to->setBuddy(m_dateTo);
  // One handler serves both pickers, and the captured pointer decides whether the start or the end
  // of the range is written. Each picker writes its own end only; the two dates are not compared
  // here.
  for (QDateEdit* picker : {m_dateFrom, m_dateTo}) {
    connect(picker, &QDateEdit::dateChanged, this, [this, picker](QDate date) {
      // Returns before storing and before autoTick, so that a date set while m_showing is on
      // neither overwrites the settings nor touches the "Use" box.
      if (m_showing) return;
      filter::CalendarDate& field = picker == m_dateFrom ? m_settings.dateFrom : m_settings.dateTo;
      field = {date.year(), date.month(), date.day()};
      autoTick(1);
    });
  }
  auto* layout = new QHBoxLayout(box);
  layout->addWidget(m_groups.at(1).use);
  layout->addStretch();
  layout->addWidget(from);
  layout->addWidget(m_dateFrom);
  layout->addWidget(to);
  layout->addWidget(m_dateTo);
  return box;
}

QGroupBox* MainWindow::buildFieldsGroup() {
  auto* box = new QGroupBox(" ADIF Fields ", this);
  box->setObjectName("GroupBox16");
  // Tells the user why the group is disabled; showChange removes the text when it enables the
  // group.
  box->setToolTip("Select source file to enable fields selection");
  FilterGroup& group =
      addGroup(16, box, "Use ADIF Fields Filter", &FilterSettings::useFieldsFilter);
  m_fieldsButton = button("Button10", "Fields selection", box);
  connect(m_fieldsButton, &QPushButton::clicked, this, &MainWindow::openFields);
  auto* layout = new QHBoxLayout(box);
  layout->addWidget(group.use);
  layout->addWidget(m_fieldsButton);
  // Until a source file with a header has been analysed.
  box->setEnabled(false);
  return box;
}

// Serves the groups whose details are chosen in another window. "use" is a pointer to a
// FilterSettings member and "open" one to a MainWindow method, so a further group of this kind
// needs only another call.
QGroupBox* MainWindow::buttonGroup(int useNumber, const char* caption, const char* useCaption,
                                   Flag use, const char* buttonName, const char* buttonCaption,
                                   void (MainWindow::*open)()) {
  auto* box = new QGroupBox(caption, this);
  FilterGroup& group = addGroup(useNumber, box, useCaption, use);
  QPushButton* opener = button(buttonName, buttonCaption, box);
  connect(opener, &QPushButton::clicked, this, open);
  auto* layout = new QHBoxLayout(box);
  layout->addWidget(group.use);
  layout->addWidget(opener);
  return box;
}

// The two arrays are matched by position and read row by row: sent yes, sent no or blank, received
// yes, received no or blank. Swapping two entries in only one of them would join a box to the
// wrong setting.
QGroupBox* MainWindow::confirmationGroup(int useNumber, const char* caption, const char* useCaption,
                                         Flag use, const int (&numbers)[4],
                                         const Flag (&fields)[4]) {
  auto* box = new QGroupBox(caption, this);
  FilterGroup& group = addGroup(useNumber, box, useCaption, use);
  auto* grid = new QGridLayout(box);
  grid->addWidget(group.use, 0, 0, 1, 3);
  const char* const rowTitles[] = {"Sent:", "RCVD:"};
  for (int row = 0; row < 2; ++row) {
    grid->addWidget(label(rowTitles[row], box), row + 1, 0);
    for (int column = 0; column < 2; ++column) {
      // Turns the row and column into the array position: the second row's first box gives 1 * 2 +
      // 0 = 2, which for paper QSL is number 11 with qslReceived. In the grid it stands one row
      // and one column further on, after the "Use" box and the row title.
      const int i = row * 2 + column;
      grid->addWidget(
          addFlag(box, numbers[i], column == 0 ? "Y" : "N or Blank", fields[i], useNumber), row + 1,
          column + 1);
    }
  }
  return box;
}

QWidget* MainWindow::buildAndOr() {
  // A widget of its own, because radio buttons exclude each other among those with the same
  // parent; these two must not form one set with others.
  auto* column = new QWidget(this);
  m_and = new QRadioButton(column);
  m_and->setObjectName("RadioButton3");
  // The visible word is a separate label above the button, so the button has no text of its own to
  // be announced.
  m_and->setAccessibleName("AND");
  m_and->setChecked(true);
  m_or = new QRadioButton(column);
  m_or->setObjectName("RadioButton4");
  m_or->setAccessibleName("OR");
  // Only "OR" is connected: choosing "AND" switches "OR" off, which arrives here as false, so both
  // choices are covered by one signal.
  connect(m_or, &QRadioButton::toggled, this, [this](bool on) {
    if (!m_showing) m_settings.qslLotwOr = on;
  });
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch();
  layout->addWidget(label("AND", column), 0, Qt::AlignHCenter);
  layout->addWidget(m_and, 0, Qt::AlignHCenter);
  layout->addWidget(label("OR", column), 0, Qt::AlignHCenter);
  layout->addWidget(m_or, 0, Qt::AlignHCenter);
  layout->addStretch();
  return column;
}

QGroupBox* MainWindow::buildLogger32Group() {
  auto* box = new QGroupBox(" QSL Print - Logger32", this);
  FilterGroup& group =
      addGroup(26, box, "Use QSL Print Filter", &FilterSettings::useLogger32PrintFilter);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(group.use);
  // The closing 26 is the number this group was registered under, and it ties the flag to the
  // group; the output options pass no such number.
  layout->addWidget(addFlag(box, 37, "Paper QSL", &FilterSettings::logger32PrintQsl, 26));
  layout->addWidget(addFlag(box, 38, "LoTW QSL", &FilterSettings::logger32PrintLotw, 26));
  layout->addWidget(addFlag(box, 39, "eQSL ", &FilterSettings::logger32PrintEqsl, 26));
  return box;
}

QGroupBox* MainWindow::textGroup(int useNumber, const char* caption, const char* useCaption,
                                 Flag use, TextKind kind, const char* editName, Text field,
                                 bool patternHint) {
  auto* box = new QGroupBox(caption, this);
  FilterGroup& group = addGroup(useNumber, box, useCaption, use);
  // The kind decides which edit class is created: Call and Capitals have their own, and Plain
  // takes an ordinary QLineEdit. All are handled as QLineEdit from here on, so the naming and
  // binding below are shared.
  QLineEdit* edit = kind == TextKind::Call       ? new CallEdit(box)
                    : kind == TextKind::Capitals ? new CapitalsEdit(box)
                                                 : new QLineEdit(box);
  edit->setObjectName(editName);
  // The captions carry spaces for looks; " QSL Manager " is announced as "QSL Manager".
  edit->setAccessibleName(QString(caption).trimmed());
  if (patternHint) edit->setToolTip(kPatternHint);
  bindText(edit, field, useNumber);
  auto* layout = new QHBoxLayout(box);
  layout->addWidget(group.use);
  layout->addWidget(edit, 1);
  return box;
}

QGroupBox* MainWindow::buildQsoCountGroup() {
  auto* box = new QGroupBox(" Number of QSOs with 1 station ", this);
  FilterGroup& group = addGroup(25, box, "Use filter", &FilterSettings::useQsoNumbersFilter);
  m_qsoNumbers = new QSpinBox(box);
  m_qsoNumbers->setObjectName("SpinEdit1");
  // Set before the signal is connected: a new spin box holds 0, and this range moves it to 1,
  // which would otherwise be stored as if the user had chosen it.
  m_qsoNumbers->setRange(1, 10);
  QFont larger = m_qsoNumbers->font();
  // Scaled from the current size, so 10 points become 12.5 and the number stays larger than the
  // text around it whatever the font.
  larger.setPointSizeF(larger.pointSizeF() * 1.25);
  m_qsoNumbers->setFont(larger);
  // Only the arrows (and the cursor keys) change the number.
  if (auto* text = m_qsoNumbers->findChild<QLineEdit*>()) text->setReadOnly(true);
  // Connected to the value and not to the text, so the arrows and the cursor keys end up in the
  // same handler.
  connect(m_qsoNumbers, &QSpinBox::valueChanged, this, [this](int value) {
    if (m_showing) return;
    m_settings.qsoNumbers = value;
    autoTick(25);
  });
  QLabel* title = label("Number of QSO(s)", box);
  title->setBuddy(m_qsoNumbers);
  auto* layout = new QHBoxLayout(box);
  layout->addWidget(group.use);
  layout->addStretch();
  layout->addWidget(title);
  layout->addWidget(m_qsoNumbers);
  return box;
}

// Column 0 holds the "Use" box with the "underUse" text beneath it, which together read as one
// caption, so the flags must start at column 1. A flag placed at column 0 would share a cell with
// one of them.
QGroupBox* MainWindow::flagGridGroup(int useNumber, const char* caption, const char* useCaption,
                                     Flag use, const char* underUse,
                                     std::span<const GridFlag> flags) {
  auto* box = new QGroupBox(caption, this);
  FilterGroup& group = addGroup(useNumber, box, useCaption, use);
  auto* grid = new QGridLayout(box);
  grid->addWidget(group.use, 0, 0);
  grid->addWidget(label(underUse, box), 1, 0);
  // Each entry brings its own row and column, so the order of the array sets the tab order, while
  // the numbers in it set the place.
  for (const GridFlag& flag : flags) {
    grid->addWidget(addFlag(box, flag.number, flag.caption, flag.field, useNumber), flag.row,
                    flag.column);
  }
  return box;
}

QGroupBox* MainWindow::buildContinentGroup() {
  // In each entry the last two numbers are the grid row and column: EU with 1, 2 stands in the
  // second row, straight under AS with 0, 2.
  static constexpr GridFlag kContinents[] = {{45, "AF", &FilterSettings::continentAF, 0, 1},
                                             {32, "AS", &FilterSettings::continentAS, 0, 2},
                                             {35, "NA", &FilterSettings::continentNA, 0, 3},
                                             {36, "SA", &FilterSettings::continentSA, 0, 4},
                                             {31, "AN", &FilterSettings::continentAN, 1, 1},
                                             {34, "EU", &FilterSettings::continentEU, 1, 2},
                                             {33, "OC", &FilterSettings::continentOC, 1, 3}};
  return flagGridGroup(27, " Continent ", "Use Cont. Filter", &FilterSettings::useContinentFilter,
                       "Filter", kContinents);
}

QGroupBox* MainWindow::buildTrxManagerGroup() {
  // Two rows of two: L and N above, A and "Blank" below, so the numbers 41, 43, 42, 44 run in
  // reading order and not by size.
  static constexpr GridFlag kPrintFlags[] = {
      {41, "L", &FilterSettings::trxManagerPrintL, 0, 1},
      {43, "N", &FilterSettings::trxManagerPrintN, 0, 2},
      {42, "A", &FilterSettings::trxManagerPrintA, 1, 1},
      {44, "Blank", &FilterSettings::trxManagerPrintBlank, 1, 2}};
  return flagGridGroup(40, "QSL Print - TRX-Manager ", "Use QSL",
                       &FilterSettings::useTrxManagerPrintFilter, "Print Filter", kPrintFlags);
}

QGroupBox* MainWindow::buildCountryGroup() {
  auto* box = new QGroupBox(" Country", this);
  FilterGroup& group = addGroup(30, box, "Use Country Filter", &FilterSettings::useCountryFilter);
  m_country = typedChoiceBox("ComboBox1", box);
  // lineEdit() exists only for an editable box, which typedChoiceBox has made it; for a plain list
  // it would be null.
  m_country->lineEdit()->setPlaceholderText("Select Country");
  m_country->setAccessibleName("Country");
  // In a fixed-width font, characters at the same position in different entries stand under each
  // other.
  m_country->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The width follows the minimum of 24 characters set next and not the longest entry, so a long
  // country name cannot widen the whole window.
  m_country->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_country->setMinimumContentsLength(24);
  m_adifOrder = new QRadioButton("Countries in ADIF Number Order", box);
  m_adifOrder->setObjectName("RadioButton1");
  m_adifOrder->setChecked(true);
  m_alphabeticalOrder = new QRadioButton("Countries in Alphabetical Order", box);
  m_alphabeticalOrder->setObjectName("RadioButton2");
  // Filled before bindCountryBox connects anything, so that adding the entries and clearing the
  // selection do not count as choices.
  for (const std::string& entry : m_settings.shownCountries(m_state.lists))
    m_country->addItem(displayText(entry));
  // No entry is selected at first, which leaves the text empty and lets the placeholder show.
  m_country->setCurrentIndex(-1);
  bindCountryBox();
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(group.use);
  layout->addWidget(m_country);
  layout->addWidget(m_adifOrder);
  layout->addWidget(m_alphabeticalOrder);
  return box;
}

QGroupBox* MainWindow::buildUserFieldGroup() {
  auto* box = new QGroupBox(" User defined field ", this);
  FilterGroup& group = addGroup(13, box, "Use User defined Field", &FilterSettings::useUserFilter);
  m_userField = new QComboBox(box);
  m_userField->setObjectName("ComboBox2");
  auto* content = new QLineEdit(box);
  content->setObjectName("Edit6");
  content->setToolTip(kPatternHint);
  // Bound with 0 and not with 13, so the contents are not tied to the number of this group; it is
  // the field name's handler that calls autoTick(13).
  bindText(content, &FilterSettings::content, 0);
  bindChoice(m_userField, m_userFields, &FilterSettings::userField);
  // activated is sent only when the user picks an entry, not when code changes the selection, so
  // no test of m_showing is needed here.
  connect(m_userField, &QComboBox::activated, this, [this] { autoTick(13); });
  auto* layout = new QHBoxLayout(box);
  layout->addWidget(group.use);
  layout->addLayout(titled("Field Name", m_userField, box), 1);
  layout->addLayout(titled("Contents", content, box), 1);
  return box;
}

QGroupBox* MainWindow::buildUniqueGroup() {
  auto* box = new QGroupBox("Unique value in field ", this);
  FilterGroup& group =
      addGroup(47, box, "Records with unique value", &FilterSettings::useUniqueValueFilter);
  group.use->setToolTip(kUniqueHint);
  // An editable box, unlike the list of user defined fields, so a field name that is not in the
  // list can be typed.
  m_uniqueField = typedChoiceBox("ComboBox3", box);
  bindChoice(m_uniqueField, m_uniqueFields, &FilterSettings::uniqueField);
  auto* layout = new QHBoxLayout(box);
  layout->addWidget(group.use);
  layout->addLayout(titled("Field Name", m_uniqueField, box), 1);
  return box;
}

QGroupBox* MainWindow::buildExternalGroup() {
  auto* box = new QGroupBox("External data", this);
  // The check box has no text, because its caption is a separate label. That label is kept in
  // group.caption, so code that works on the group can reach it, and its text is repeated as the
  // accessible name of the box.
  FilterGroup& group = addGroup(19, box, "", &FilterSettings::useFileDataFilter);
  group.use->setToolTip(kUniqueHint);
  group.caption = label("Records compliant with external data", box);
  group.caption->setObjectName("Label19");
  group.use->setAccessibleName(group.caption->text());
  m_fileField = typedChoiceBox("ComboBox6", box);
  bindChoice(m_fileField, m_fileFields, &FilterSettings::fileField);
  m_fileWithData = new QLineEdit(box);
  // browseExternalData finds the box by this name; if it is changed here only, that search returns
  // null.
  m_fileWithData->setObjectName("Edit5");
  // textChanged is sent for typing and for setText alike, so a file chosen with "Browse" is stored
  // by this handler as well. No autoTick follows, so naming a file does not by itself touch the
  // "Use" box.
  connect(m_fileWithData, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!m_showing) m_settings.fileWithData = pathBytes(text);
  });
  QPushButton* browseData = button("Button11", "Browse", box);
  connect(browseData, &QPushButton::clicked, this, &MainWindow::browseExternalData);

  auto* grid = new QGridLayout(box);
  auto* title = new QHBoxLayout;
  title->addWidget(group.use);
  title->addWidget(group.caption, 1);
  grid->addLayout(title, 0, 0, 1, 3);
  grid->addLayout(titled("Field Name", m_fileField, box), 1, 0);
  grid->addLayout(titled("File name with external data", m_fileWithData, box), 1, 1);
  // Aligned to the bottom, so the button is level with the two boxes and not with the headings
  // above them.
  grid->addWidget(browseData, 1, 2, Qt::AlignBottom);
  // The file name column takes the spare width, since paths are usually longer than field names.
  grid->setColumnStretch(1, 1);
  return box;
}

QWidget* MainWindow::buildOutputs() {
  auto* outputs = new QWidget(this);
  auto* checks = new QVBoxLayout;
  // These options belong to no filter group, so addFlag gets no group number for them.
  checks->addWidget(
      addFlag(outputs, 49, "Save filtered file as text file", &FilterSettings::saveAsText));
  checks->addWidget(
      addFlag(outputs, 50, "Save filtered file as CSV file", &FilterSettings::saveAsCsv));
  checks->addWidget(
      addFlag(outputs, 48, "Display search results", &FilterSettings::displayResults));
  // The group box is the parent of both radio buttons, which makes them exclude each other and
  // nothing else.
  auto* separator = new QGroupBox("CSV separator", outputs);
  separator->setObjectName("GroupBoxCsvSeparator");
  m_semicolon = new QRadioButton("semicolon", separator);
  m_semicolon->setObjectName("RadioButton6");
  m_semicolon->setChecked(true);
  m_comma = new QRadioButton("comma", separator);
  m_comma->setObjectName("RadioButton5");
  // One connection covers both: choosing the semicolon switches the comma off, and false stores
  // ';'.
  connect(m_comma, &QRadioButton::toggled, this, [this](bool on) {
    if (!m_showing) m_settings.csvSeparator = on ? ',' : ';';
  });
  auto* separators = new QVBoxLayout(separator);
  separators->addWidget(m_semicolon);
  separators->addWidget(m_comma);
  auto* layout = new QHBoxLayout(outputs);
  // The plain widget is there only to hold the two parts together; with margins of its own it
  // would stand further in than the groups above it.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(checks);
  layout->addWidget(separator);
  return outputs;
}

QWidget* MainWindow::buildDisplayErrors() {
  auto* row = new QWidget(this);
  // The check box is given no caption, because its text cannot wrap onto a second line; the label
  // beside it can, and this keeps the left column narrow. As the box is then nameless, the label's
  // text becomes its accessible name.
  QCheckBox* hide = addFlag(row, 22, "", &FilterSettings::displayErrors);
  QLabel* text = label("Don't display error message, if there isn't filtered field", row);
  text->setWordWrap(true);
  hide->setAccessibleName(text->text());
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // Kept at the top, so the box stays beside the first line when the label wraps; the label takes
  // the rest of the width.
  layout->addWidget(hide, 0, Qt::AlignTop);
  layout->addWidget(text, 1);
  return row;
}

}  // namespace logsieve::ui
