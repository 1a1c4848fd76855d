// SPDX-License-Identifier: GPL-3.0-or-later
// A bar or a pie showing value / maximum of its size in whole percent.
#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "stats/statistics_tables.h"

namespace logsieve::ui {

class GaugeWidget : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qint64 maximum READ maximum)
  Q_PROPERTY(qint64 value READ value)
  Q_PROPERTY(int percent READ percent)

 public:
  enum class Shape { Bar, Pie };

  GaugeWidget(Shape shape, QColor fill, QColor background, QWidget* parent = nullptr);

  // Takes maximum, value and visibility; repaints only when something changed.
  void showGauge(const stats::Gauge& gauge);
  qint64 maximum() const { return m_gauge.maximum; }
  qint64 value() const { return m_gauge.value; }
  // The filled part in whole percent (cut): 0 when the maximum is 0, 100 when the value exceeds it.
  int percent() const;

  // The tool tip text is made when the pointer rests on the gauge, so showing costs nothing.
  void setDescription(std::function<QString()> describe) { m_describe = std::move(describe); }
  QString description() const { return m_describe ? m_describe() : QString(); }

  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Shape m_shape;
  QColor m_fill;
  QColor m_background;
  stats::Gauge m_gauge;
  std::function<QString()> m_describe;
};

}  // namespace logsieve::ui
