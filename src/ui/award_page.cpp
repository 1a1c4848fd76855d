// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/award_page.h"

#include <QAbstractTableModel>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/chosen_file.h"
#include "ui/list_text.h"

namespace logsieve::ui {
namespace {

// Light enough for black letters on them, apart enough to tell at a glance.
const QColor kConfirmedColour(0x7F, 0xCC, 0x7F);
const QColor kWorkedColour(0xF5, 0xCE, 0x62);

// The rows and band columns a page shows at least, as high and wide as the other pages. A
// longer title is cut short (its tooltip holds it whole), so that the bands keep the room.
constexpr int kRowsInView = 12;
constexpr int kColumnsInView = 6;
// Counted in widths of the digit 0: the cap on the title column in fitTitles() and the room kept
// for it in the minimum width.
constexpr int kTitleCharacters = 26;
// The room the header and item delegate leave around a text.
constexpr int kTitlePadding = 16;

// The boxes in the order of the page's row.
const struct {
  const char* caption;
  const char* suffix;  // of the object name
  // A pointer to member lets one loop and one slot read and write whichever option a box stands
  // for.
  bool stats::StatisticsOptions::*option;
} kBoxes[] = {{"Paper", "PaperBox", &stats::StatisticsOptions::awardPaper},
              {"LoTW", "LotwBox", &stats::StatisticsOptions::awardLotw},
              {"eQSL", "EqslBox", &stats::StatisticsOptions::awardEqsl},
              {"Needed only", "NeededOnlyBox", &stats::StatisticsOptions::awardNeededOnly}};

stats::AwardViewOptions viewOptions(const stats::StatisticsOptions& options) {
  return {.paper = options.awardPaper,
          .lotw = options.awardLotw,
          .eqsl = options.awardEqsl,
          .neededOnly = options.awardNeededOnly};
}

}  // namespace

// One award view as a table: its rows with their marks, or its Worked and Confirmed counts.
class AwardModel : public QAbstractTableModel {
 public:
  // Both parts are fed the same view: Rows has one table row per award row, Totals has two fixed
  // rows, worked above confirmed.
  enum class Part { Rows, Totals };

  AwardModel(stats::AwardPage page, Part part, QObject* parent)
      : QAbstractTableModel(parent), m_page(page), m_part(part) {}

  // Takes `view`, telling the tables only what changed: a view that keeps its rows and columns
  // repaints the cells, any other lays the table out anew (and answers true).
  bool show(const stats::AwardView& view) {
    if (view.columns == m_view.columns && sameRows(view)) {
      // Equal content emits no signal, so nothing is repainted. The view's `without` count is not
      // compared, since refresh() takes it from its own view and not from the model.
      if (view.rows == m_view.rows && view.worked == m_view.worked &&
          view.confirmed == m_view.confirmed)
        return false;
      m_view = view;
      // With no rows there is no valid corner index to report, hence the guard.
      if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
      return false;
    }
    // The view must change between the begin and end calls: the attached table drops its old
    // indexes and reads the new row and column counts afterwards.
    beginResetModel();
    m_view = view;
    endResetModel();
    return true;
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    // Cells have no children, so a valid parent has no rows; the same holds for the columns.
    if (parent.isValid()) return 0;
    return m_part == Part::Rows ? static_cast<int>(m_view.rows.size()) : 2;
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_view.columns.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (m_part == Part::Totals) {
      if (role != Qt::DisplayRole) return {};
      // Both count lists are indexed by band column, so each needs an entry for every column of
      // the view.
      const auto& counts = row == 0 ? m_view.worked : m_view.confirmed;
      return QString::number(counts[column]);
    }
    const stats::AwardMark mark = m_view.rows[row].marks[column];
    switch (role) {
      case Qt::DisplayRole:
        return textFromBytes(stats::markText(mark));
      case Qt::BackgroundRole:
        if (mark == stats::AwardMark::Confirmed) return kConfirmedColour;
        if (mark == stats::AwardMark::Worked) return kWorkedColour;
        return {};
      case Qt::ForegroundRole:
        // Black is forced on the coloured cells alone, so that a dark theme's light text does not
        // end up on them. An empty QVariant leaves the palette's colour.
        return mark == stats::AwardMark::None ? QVariant() : QVariant(QColor(Qt::black));
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role == Qt::TextAlignmentRole && orientation == Qt::Vertical)
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    // The tooltip repeats the full title, because fitTitles() may have made the column too narrow
    // for it.
    if (role == Qt::ToolTipRole && orientation == Qt::Vertical && m_part == Part::Rows)
      return headerData(section, orientation, Qt::DisplayRole);
    if (role != Qt::DisplayRole) return {};
    const auto at = static_cast<std::size_t>(section);
    if (orientation == Qt::Horizontal) return textFromBytes(m_view.columns[at]);
    if (m_part == Part::Totals) return section == 0 ? "Worked" : "Confirmed";
    return rowTitle(m_view.rows[at]);
  }

  // "291  UNITED STATES OF AMERICA"; a zone by its number alone.
  QString rowTitle(const stats::AwardViewRow& row) const {
    // Padded on the left to three characters, so 5 gives two blanks and 5. In the fixed font the
    // names then start level.
    const QString number = QStringLiteral("%1").arg(row.number, 3);
    if (m_page == stats::AwardPage::CqZones) return number;
    return number + "  " + textFromBytes(row.name);
  }

 private:
  bool sameRows(const stats::AwardView& view) const {
    // The two total rows never change, so a change of columns alone can force a new layout here.
    if (m_part == Part::Totals) return true;
    // Only the numbers and the length are compared, so changed marks keep the layout. Rows 1, 5, 6
    // against 1, 6 differ and lead to a reset.
    return std::equal(view.rows.begin(), view.rows.end(), m_view.rows.begin(), m_view.rows.end(),
                      [](const auto& a, const auto& b) { return a.number == b.number; });
  }

  stats::AwardPage m_page;
  Part m_part;
  stats::AwardView m_view;
};

// The tables, options and prompter are kept by reference and must outlive the page. createTables()
// has to run before fitTitles() and before the layout takes the two tables. The models start with
// an empty view, and it is refresh() that fills them.
AwardPageWidget::AwardPageWidget(stats::AwardPage page, const QString& name,
                                 const stats::AwardTables& tables,
                                 stats::StatisticsOptions& options, Prompter& prompter,
                                 QWidget* parent)
    : QWidget(parent),
      m_page(page),
      m_tables(tables),
      m_options(options),
      m_prompter(prompter),
      m_rowsModel(new AwardModel(page, AwardModel::Part::Rows, this)),
      m_totalsModel(new AwardModel(page, AwardModel::Part::Totals, this)) {
  setObjectName(name + "Page");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(createBoxes(name));
  createTables(name);
  fitTitles();
  layout->addWidget(m_rows, 1);
  // Short of the rows' scroll bar, so that the columns of both stay level.
  auto* totals = new QHBoxLayout;
  totals->setSpacing(0);
  totals->addWidget(m_totals, 1);
  totals->addSpacing(m_rows->verticalScrollBar()->sizeHint().width());
  layout->addLayout(totals);

  m_csvButton = new QPushButton("Save as CSV...", this);
  m_csvButton->setObjectName(name + "CsvButton");
  m_csvButton->setAutoDefault(false);
  connect(m_csvButton, &QPushButton::clicked, this, &AwardPageWidget::askCsvPath);
  showOptionControls();
}

AwardPageWidget::~AwardPageWidget() = default;

QWidget* AwardPageWidget::createBoxes(const QString& name) {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel("Confirmed by:", row));
  // m_boxes and kBoxes are walked with one index, so the two must have the same length and order.
  for (std::size_t i = 0; i < m_boxes.size(); ++i) {
    auto* box = new QCheckBox(kBoxes[i].caption, row);
    box->setObjectName(name + kBoxes[i].suffix);
    const auto option = kBoxes[i].option;
    connect(box, &QCheckBox::toggled, this, [this, option](bool on) { pickOption(option, on); });
    // The last box filters the rows instead of naming a source of confirmation, so a gap sets it
    // apart from the others.
    if (i + 1 == m_boxes.size()) layout->addSpacing(fontMetrics().averageCharWidth() * 4);
    layout->addWidget(box);
    m_boxes[i] = box;
  }
  layout->addStretch();
  m_without = new QLabel(row);
  m_without->setObjectName(name + "Without");
  layout->addWidget(m_without);
  return row;
}

void AwardPageWidget::createTables(const QString& name) {
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  const QFontMetrics metrics(fixed);
  const int rowHeight = metrics.height() + 4;
  // Wide enough for "2190M" and six-figure counts.
  const int columnWidth = metrics.horizontalAdvance("000000") + kTitlePadding;

  // Both tables come from the same settings, because their columns must line up one above the
  // other.
  const auto table = [&](AwardModel* model, const QString& objectName) {
    auto* view = new QTableView(this);
    view->setObjectName(objectName);
    view->setModel(model);
    view->setFont(fixed);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFocusPolicy(Qt::NoFocus);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    for (QHeaderView* header : {view->horizontalHeader(), view->verticalHeader()}) {
      // Columns the user could drag in one table would no longer match those of the other.
      header->setSectionResizeMode(QHeaderView::Fixed);
      // Lifts the style's lower bound, so that the section sizes set below hold as given.
      header->setMinimumSectionSize(0);
      header->setFont(fixed);
      header->setHighlightSections(false);
    }
    view->horizontalHeader()->setDefaultSectionSize(columnWidth);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    return view;
  };
  m_rows = table(m_rowsModel, name + "Table");
  m_totals = table(m_totalsModel, name + "Totals");
  m_totals->horizontalHeader()->hide();
  m_totals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_totals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Exactly two rows and the frame above and below: rows of 20 with a frame of 1 give 42, so the
  // totals have nothing to scroll vertically.
  m_totals->setFixedHeight(2 * rowHeight + 2 * m_totals->frameWidth());
  // Always there, so that the room it takes is always the same.
  m_rows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  const int headerHeight = rowHeight + 4;
  m_rows->horizontalHeader()->setFixedHeight(headerHeight);
  // With digits 8 wide and rows 20 high, a column is 6 * 8 + 16 = 64 wide, so the minimum is 26 *
  // 8 + 6 * 64 = 592 by 24 + 12 * 20 = 264.
  m_rows->setMinimumSize(
      metrics.horizontalAdvance(QString(kTitleCharacters, u'0')) + kColumnsInView * columnWidth,
      headerHeight + kRowsInView * rowHeight);
  // The bars drive each other, so either table scrolled sideways takes the other along. This does
  // not loop, because a bar set to the value it already has emits nothing.
  connect(m_rows->horizontalScrollBar(), &QScrollBar::valueChanged, m_totals->horizontalScrollBar(),
          &QScrollBar::setValue);
  connect(m_totals->horizontalScrollBar(), &QScrollBar::valueChanged, m_rows->horizontalScrollBar(),
          &QScrollBar::setValue);
}

void AwardPageWidget::showOptionControls() {
  for (std::size_t i = 0; i < m_boxes.size(); ++i) {
    // Without the blocker, setChecked() would reach pickOption() and announce a change that the
    // user did not make.
    const QSignalBlocker block(m_boxes[i]);
    m_boxes[i]->setChecked(m_options.*kBoxes[i].option);
  }
}

// Writes to the shared options first, so that whoever handles the signal reads the new value. The
// page does not redraw itself here; that takes a call of showAwards().
void AwardPageWidget::pickOption(bool stats::StatisticsOptions::*option, bool on) {
  m_options.*option = on;
  emit optionsChanged();
}

// Computed afresh at each call from the current tables and options, so a CSV file holds the
// present counts even if the page has not been repainted.
stats::AwardView AwardPageWidget::shownView() const {
  return stats::awardView(m_tables, m_page, viewOptions(m_options));
}

// A hidden page is just marked, and showEvent() catches up later. Ten calls while it is hidden
// cost one refresh.
void AwardPageWidget::showAwards() {
  m_stale = true;
  if (isVisible()) refresh();
}

void AwardPageWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_stale) refresh();
}

void AwardPageWidget::refresh() {
  m_stale = false;
  const stats::AwardView view = shownView();
  // A new layout of the rows would scroll back to the top: the place is kept.
  const int across = m_rows->horizontalScrollBar()->value();
  // Both positions must be read before show(), since a model reset may move them.
  const int down = m_rows->verticalScrollBar()->value();
  // Titles need measuring again only after a new layout; changed marks leave them as they were.
  if (m_rowsModel->show(view)) fitTitles();
  m_totalsModel->show(view);
  // The scroll bar limits the value to its range, so a place beyond a shortened table becomes its
  // end. The link between the bars moves the totals along.
  m_rows->horizontalScrollBar()->setValue(across);
  m_rows->verticalScrollBar()->setValue(down);
  m_without->setText(QStringLiteral("%1: %2").arg(
      m_page == stats::AwardPage::Dxcc ? "Without DXCC" : "Without CQ zone",
      QString::number(view.without)));
}

void AwardPageWidget::fitTitles() {
  const QFontMetrics metrics(m_rows->verticalHeader()->font());
  // The longer of the two total titles sets the least width, which also serves when there are no
  // rows.
  int width = metrics.horizontalAdvance("Confirmed");
  for (int row = 0; row < m_rowsModel->rowCount(); ++row) {
    const QString title = m_rowsModel->headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
    width = std::max(width, metrics.horizontalAdvance(title));
  }
  // With digits 8 wide, a title of 40 characters measures 320 and is cut to 26 * 8 = 208; the
  // padding then makes it 224.
  width = std::min(width, metrics.horizontalAdvance(QString(kTitleCharacters, u'0')));
  width += kTitlePadding;
  // Both title columns get the same width, otherwise the bands of the totals would start at
  // another place than those of the rows.
  m_rows->verticalHeader()->setFixedWidth(width);
  m_totals->verticalHeader()->setFixedWidth(width);
}

bool AwardPageWidget::saveCsv(const QString& path) {
  return writeChosenFile(m_prompter, this, path, stats::awardCsv(shownView(), m_page));
}

void AwardPageWidget::askCsvPath() {
  // The title becomes part of the suggested file name, with hyphens for blanks and in lower case:
  // "Some Page" would give awards-some-page.csv.
  const QString page = textFromBytes(stats::awardPageTitle(m_page)).replace(' ', '-');
  // No path means there is nothing to write, and the page stays as it is.
  if (const auto path = askSavePath(this, "Save as CSV", "CSV files (*.csv)", "csv",
                                    "awards-" + page.toLower() + ".csv")) {
    saveCsv(*path);
  }
}

}  // namespace logsieve::ui
