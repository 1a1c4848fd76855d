// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gauge_widget.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace logsieve::ui {

// Shows a gauge as a bar or a pie filled to percent(). showGauge() stores a copy and asks for a
// repaint, and paintEvent() later draws from that copy; the tool tip text is fetched only on
// demand. The widget stays hidden until a gauge marked visible arrives.
GaugeWidget::GaugeWidget(Shape shape, QColor fill, QColor background, QWidget* parent)
    : QWidget(parent), m_shape(shape), m_fill(fill), m_background(background) {
  setVisible(false);
}

void GaugeWidget::showGauge(const stats::Gauge& gauge) {
  // The comparison must come before the assignment. update() only schedules the painting, so the
  // new values are in place by then.
  if (gauge.maximum != m_gauge.maximum || gauge.value != m_gauge.value) update();
  m_gauge = gauge;
  setVisible(gauge.visible);
}

int GaugeWidget::percent() const {
  // This also keeps a zero maximum out of the division below.
  if (m_gauge.maximum <= 0 || m_gauge.value <= 0) return 0;
  // Because the result is cut, 999 of 1000 gives 99: 100 means the maximum was reached.
  if (m_gauge.value >= m_gauge.maximum) return 100;
  // long double holds every 64-bit count exactly, so the cut is the exact quotient's.
  return static_cast<int>(static_cast<long double>(m_gauge.value) * 100 /
                          static_cast<long double>(m_gauge.maximum));
}

QSize GaugeWidget::sizeHint() const {
  const int line = fontMetrics().height();
  return m_shape == Shape::Bar ? QSize(line * 16, line) : QSize(line * 4, line * 4);
}

bool GaugeWidget::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const QString text = description();
    if (text.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, this);
    }
    return true;
  }
  return QWidget::event(event);
}

void GaugeWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, m_shape == Shape::Pie);
  const QColor edge = palette().color(QPalette::Dark);
  const int filled = percent();
  if (m_shape == Shape::Bar) {
    const QRect track = rect().adjusted(0, 0, -1, -1);
    painter.setPen(edge);
    painter.setBrush(m_background);
    painter.drawRect(track);
    // The fill stays inside the one-pixel frame: a widget 102 wide leaves 100, so 45 percent fills
    // 45 pixels.
    const int width = (track.width() - 1) * filled / 100;
    if (width > 0)
      painter.fillRect(track.left() + 1, track.top() + 1, width, track.height() - 1, m_fill);
    return;
  }
  const int side = std::min(width(), height()) - 2;
  const QRectF disc((width() - side) / 2.0, (height() - side) / 2.0, side, side);
  painter.setPen(QPen(edge, 1));
  painter.setBrush(m_background);
  painter.drawEllipse(disc);
  if (filled == 0) return;
  painter.setBrush(m_fill);
  // From twelve o'clock clockwise; Qt counts sixteenths of a degree anticlockwise from three.
  if (filled == 100) {
    // A full pie would still show its radius line, so a plain disc is drawn.
    painter.drawEllipse(disc);
  } else {
    // A negative span runs clockwise: 25 percent gives -1440, a quarter turn.
    painter.drawPie(disc, 90 * 16, -filled * 360 * 16 / 100);
  }
}

}  // namespace logsieve::ui
