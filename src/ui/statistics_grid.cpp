// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/statistics_grid.h"

#include <QFontDatabase>
#include <QHeaderView>

#include "ui/list_text.h"

namespace logsieve::ui {
namespace {

// The room the item delegate leaves around a cell's text.
constexpr int kCellPadding = 10;

}  // namespace

// The table starts without rows. The call to setRows at the end makes them, because it needs the
// row height and column widths worked out before it.
StatisticsGridWidget::StatisticsGridWidget(const std::vector<int>& columnCharacters, int rows,
                                           QWidget* parent)
    : QTableWidget(0, static_cast<int>(columnCharacters.size()), parent) {
  // Set before the metrics are taken, otherwise rows and columns would be measured for another
  // font.
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const QFontMetrics metrics(font());
  m_rowHeight = metrics.height() + 4;

  horizontalHeader()->hide();
  verticalHeader()->hide();
  // A style's minimum section size could otherwise make narrow columns and low rows larger than
  // asked.
  horizontalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setMinimumSectionSize(0);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(m_rowHeight);
  for (int column = 0; column < columnCount(); ++column) {
    const int characters = columnCharacters[static_cast<std::size_t>(column)];
    // With digits 8 pixels wide, a column of 7 characters gets 7 * 8 + 10 = 66 pixels.
    setColumnWidth(column, metrics.horizontalAdvance(QString(characters, u'0')) + kCellPadding);
  }

  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFocusPolicy(Qt::NoFocus);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setRows(rows);
}

// Only rows from the old count upwards get new items, so existing rows keep theirs: going from 3
// to 5 fills rows 3 and 4. With fewer rows the loop does not run, and setRowCount deletes the
// surplus items.
void StatisticsGridWidget::setRows(int rows) {
  const int before = rowCount();
  setRowCount(rows);
  const QBrush fixed = palette().button();
  for (int row = before; row < rows; ++row) {
    for (int column = 0; column < columnCount(); ++column) {
      auto* item = new QTableWidgetItem;
      item->setFlags(Qt::ItemIsEnabled);
      if (row == 0 || column == 0) {
        item->setBackground(fixed);
      } else {
        // A finished run's figures are padded to the column's width; those shown while a run
        // goes on are not, and line up on the right all the same.
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      }
      setItem(row, column, item);
    }
  }
  // Kept level with the items: a new row starts with empty strings here and empty cells in the
  // table, so the comparison in showGrid holds from the start.
  m_shown.resize(static_cast<std::size_t>(rows),
                 std::vector<std::string>(static_cast<std::size_t>(columnCount())));

  // The frame counts on both sides: columns of 66, 66 and 58 pixels with a frame of 1 give a width
  // of 192.
  int width = 2 * frameWidth();
  for (int column = 0; column < columnCount(); ++column) width += columnWidth(column);
  setFixedSize(width, rows * m_rowHeight + 2 * frameWidth());
}

void StatisticsGridWidget::showGrid(const stats::StatisticsGrid& grid) {
  if (static_cast<int>(grid.size()) != rowCount()) setRows(static_cast<int>(grid.size()));
  for (std::size_t row = 0; row < grid.size(); ++row) {
    std::vector<std::string>& shown = m_shown[row];
    const std::vector<std::string>& cells = grid[row];
    // Bounded by both widths, so surplus cells in a row are passed over instead of reaching for an
    // item that does not exist.
    for (std::size_t column = 0; column < shown.size() && column < cells.size(); ++column) {
      if (shown[column] == cells[column]) continue;
      shown[column] = cells[column];
      item(static_cast<int>(row), static_cast<int>(column))->setText(textFromBytes(cells[column]));
    }
  }
}

// A position without an item gives an empty string.
QString StatisticsGridWidget::cellText(int row, int column) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell != nullptr ? cell->text() : QString();
}

int StatisticsGridWidget::rowTop(int row) const {
  // With a frame of 1 and rows of 19 pixels, row 2 starts at 1 + 2 * 19 = 39.
  return frameWidth() + row * m_rowHeight;
}

}  // namespace logsieve::ui
