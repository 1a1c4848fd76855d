// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qsl_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/list_text.h"

namespace logsieve::ui {
namespace {

// Builds the confirmation page once, in the constructor, and afterwards changes only its texts,
// visibility and gauge values through showQsl. The grid has to exist before the notes, which take
// their positions from its rows. Pies lie row by row in one array, index = row * 3 + column, and
// each gets a callback that reads its description from the grid and the gauge. The three colours
// below serve both the pies and the separate legend, which keeps the two in step.
const QColor kSentColour = Qt::yellow;
const QColor kReceivedColour = Qt::blue;
const QColor kTotalColour = Qt::green;  // lime

constexpr const char* kColumnNames[] = {"Paper QSLs", "LOTW", "eQSL"};
constexpr const char* kColumnObjects[] = {"paperCaption", "lotwCaption", "eqslCaption"};
constexpr const char* kRowObjects[] = {"ratioRowCaption", "sentTotalCaption",
                                       "receivedTotalCaption"};

// A percentage cell as a tool tip shows it: "37.5 %", or "--" where there is no ratio.
QString share(const QString& cell) {
  // The cell is trimmed before the comparison; a padded "--" would otherwise get a percent sign.
  const QString text = cell.trimmed();
  return text == "--" ? text : text + " %";
}

QLabel* swatch(const QColor& colour, QWidget* parent) {
  auto* box = new QLabel(parent);
  // The side follows the font, two pixels less than its height, so the swatch grows with the text
  // beside it.
  const int side = box->fontMetrics().height() - 2;
  box->setFixedSize(side, side);
  // A child widget does not paint its Window colour by itself; without this the colour set below
  // would not show.
  box->setAutoFillBackground(true);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, colour);
  box->setPalette(palette);
  box->setFrameShape(QFrame::Box);
  return box;
}

}  // namespace

QslPage::QslPage(QWidget* parent) : QWidget(parent) {
  m_total = new QLabel("Total QSOs filtered: 0", this);
  m_total->setObjectName("totalFilteredLabel");
  QFont bold = m_total->font();
  bold.setBold(true);
  m_total->setFont(bold);

  // One row more than kQslRows, for the headings in row 0. describePie counts on Paper, LOTW and
  // eQSL being rows 1 to 3.
  m_grid = new StatisticsGridWidget({7, 7, 7, 7, 7, 7}, stats::kQslRows + 1, this);
  m_grid->setObjectName("qslGrid");

  auto* table = new QHBoxLayout;
  // No gap here, and both parts aligned at the top: the notes use the grid's own row positions, so
  // a vertical offset between the two would put them beside the wrong rows.
  table->setSpacing(0);
  table->addWidget(m_grid, 0, Qt::AlignTop);
  table->addWidget(createNotes(), 0, Qt::AlignTop);
  table->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_total);
  layout->addLayout(table);
  layout->addWidget(createPies(), 0, Qt::AlignLeft);
}

// "Logger32 only" level with the LOTW and eQSL rows.
QWidget* QslPage::createNotes() {
  auto* notes = new QWidget(this);
  int width = 0;
  for (int row : {2, 3}) {
    auto* note = new QLabel("Logger32 only", notes);
    QFont italic = note->font();
    italic.setItalic(true);
    note->setFont(italic);
    const QSize size = note->sizeHint();
    const int gap = note->fontMetrics().averageCharWidth();
    // Centres the note on its grid row: with a row 20 high at y 40 and a label 14 high, the top is
    // 40 + (20 - 14) / 2 = 43.
    note->setGeometry(gap, m_grid->rowTop(row) + (m_grid->rowHeight() - size.height()) / 2,
                      size.width(), size.height());
    width = std::max(width, gap + size.width());
  }
  // The notes are placed by hand, without a layout to work out a size, so the container is given
  // one: the widest note with its gap, by the height of the grid.
  notes->setFixedSize(width, m_grid->height());
  return notes;
}

QWidget* QslPage::createPies() {
  auto* area = new QWidget(this);
  auto* layout = new QGridLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  const QString rowNames[] = {"Received/Send", "Sent/Total", "Received/Total"};
  // Read together with rowNames and fills: the fill is the part, the background the whole, so
  // "Sent/Total" is the sent colour on the total colour.
  const QColor backgrounds[] = {kSentColour, kTotalColour, kTotalColour};
  const QColor fills[] = {kReceivedColour, kSentColour, kReceivedColour};
  for (int column = 0; column < 3; ++column) {
    auto* caption = new QLabel(kColumnNames[column], area);
    caption->setObjectName(kColumnObjects[column]);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // Captions stay hidden until showQsl says which of them apply.
    caption->hide();
    m_columnCaptions[static_cast<std::size_t>(column)] = caption;
    layout->addWidget(caption, 0, column + 1);
  }
  for (int row = 0; row < 3; ++row) {
    auto* caption = new QLabel(rowNames[row], area);
    caption->setObjectName(kRowObjects[row]);
    caption->hide();
    m_rowCaptions[static_cast<std::size_t>(row)] = caption;
    layout->addWidget(caption, row + 1, 0);
    for (int column = 0; column < 3; ++column) {
      // Row 1, column 2 gives index 5 and the object name "pie6"; describePie takes the index
      // apart again.
      const int index = row * 3 + column;
      auto* pie = new GaugeWidget(GaugeWidget::Shape::Pie, fills[row], backgrounds[row], area);
      pie->setObjectName(QStringLiteral("pie%1").arg(index + 1));
      pie->setFixedSize(pie->sizeHint());
      // The callback holds only the index, so the text reflects the figures at the time it is
      // called.
      pie->setDescription([this, index] { return describePie(index); });
      m_pies[static_cast<std::size_t>(index)] = pie;
      layout->addWidget(pie, row + 1, column + 1, Qt::AlignCenter);
    }
  }
  // Hidden pies and captions keep their room: the page neither moves nor shrinks.
  for (QWidget* child : area->findChildren<QWidget*>()) {
    QSizePolicy policy = child->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    child->setSizePolicy(policy);
  }
  return area;
}

// The pies must come in the order of pie(). The span's fixed length equals that of m_pies, so the
// loop index fits both. Of the row captions only the ratio one changes its text; the others just
// appear or vanish.
void QslPage::showQsl(const stats::StatisticsGrid& grid, std::span<const stats::Gauge, 9> pies,
                      const stats::QslCaptions& captions) {
  m_grid->showGrid(grid);
  const QString total = textFromBytes(captions.totalFiltered);
  if (m_total->text() != total) m_total->setText(total);
  const QString ratioRow = textFromBytes(captions.ratioRow);
  if (m_rowCaptions[0]->text() != ratioRow) m_rowCaptions[0]->setText(ratioRow);
  m_rowCaptions[0]->setVisible(captions.ratioRowVisible);
  m_rowCaptions[1]->setVisible(captions.sentTotalVisible);
  m_rowCaptions[2]->setVisible(captions.receivedTotalVisible);
  m_columnCaptions[0]->setVisible(captions.paperVisible);
  m_columnCaptions[1]->setVisible(captions.lotwVisible);
  m_columnCaptions[2]->setVisible(captions.eqslVisible);
  for (std::size_t i = 0; i < pies.size(); ++i) m_pies[i]->showGauge(pies[i]);
}

// "Paper QSLs: 10 sent, 4 received, R/S 40.0 %", "LOTW sent: 45 of 120 QSOs, 37.5 %".
QString QslPage::describePie(int index) const {
  // Index 5 gives row 1 (sent of total) and column 2 (eQSL), hence grid row 3, as the headings
  // take row 0.
  const int row = index / 3;
  const int qslRow = index % 3 + 1;
  const QString name = kColumnNames[index % 3];
  // For Paper the ratio's name comes from the grid's heading, less its first two characters.
  if (row == 0) {
    // The Paper ratio follows its heading; the others are always received / sent.
    const QString ratio = qslRow == 1 ? m_grid->cellText(0, 3).trimmed().mid(2) : "R/S";
    return QStringLiteral("%1: %2 sent, %3 received, %4 %5")
        .arg(name, m_grid->cellText(qslRow, 1).trimmed(), m_grid->cellText(qslRow, 2).trimmed(),
             ratio, share(m_grid->cellText(qslRow, 3)));
  }
  // In the two total rows the counts come from the gauge and only the percentage from the grid:
  // column 4 for sent, 5 for received.
  const GaugeWidget* pie = m_pies[static_cast<std::size_t>(index)];
  return QStringLiteral("%1 %2: %3 of %4 QSOs, %5")
      .arg(name, row == 1 ? "sent" : "received", QString::number(pie->value()),
           QString::number(pie->maximum()), share(m_grid->cellText(qslRow, row == 1 ? 4 : 5)));
}

QWidget* createQslLegend(QWidget* parent) {
  auto* legend = new QWidget(parent);
  legend->setObjectName("qslLegend");
  auto* layout = new QGridLayout(legend);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setVerticalSpacing(2);
  const std::pair<QColor, const char*> entries[] = {
      {kSentColour, "QSLs Sent"}, {kReceivedColour, "QSLs Received"}, {kTotalColour, "Total QSOs"}};
  int row = 0;
  for (const auto& [colour, text] : entries) {
    layout->addWidget(swatch(colour, legend), row, 0);
    layout->addWidget(new QLabel(text, legend), row++, 1);
  }
  return legend;
}

}  // namespace logsieve::ui
