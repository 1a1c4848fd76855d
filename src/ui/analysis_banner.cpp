// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis_banner.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace logsieve::ui {

// Builds a blue panel that says an analysis is running and turns a mouse press on it into the
// clicked signal. The constructor leaves it hidden, and showCentred() sizes, places and shows it.
// Both read the parent, so it must not be null. The position is worked out at that call, so a
// parent resized later needs another one.
AnalysisBanner::AnalysisBanner(QWidget* parent) : QFrame(parent) {
  setObjectName("Form7");
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::blue);
  setPalette(colours);
  setCursor(Qt::PointingHandCursor);

  auto* wait = new QLabel("Please wait, ADIF file is analysing... ", this);
  wait->setObjectName("Label1");
  QFont large("Arial", 16, QFont::Bold);
  wait->setFont(large);
  wait->setWordWrap(true);
  wait->setAlignment(Qt::AlignCenter);
  QPalette white = wait->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  wait->setPalette(white);

  auto* stop = new QLabel("Click to stop", this);
  stop->setObjectName("Label2");
  stop->setAlignment(Qt::AlignCenter);
  QPalette windowColour = stop->palette();
  windowColour.setColor(QPalette::WindowText, parent->palette().color(QPalette::Window));
  stop->setPalette(windowColour);

  // A click on either text is a click on the banner.
  for (QLabel* label : {wait, stop}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(wait);
  layout->addWidget(stop);
  setMinimumWidth(fontMetrics().averageCharWidth() * 80);
  hide();
}

void AnalysisBanner::showCentred() {
  resize(sizeHint().expandedTo(minimumSize()));
  const QWidget* parent = parentWidget();
  // Coordinates are relative to the parent: a parent 1000 wide and a panel 400 wide give x = 300.
  move((parent->width() - width()) / 2, (parent->height() - height()) / 2);
  raise();
  show();
}

void AnalysisBanner::mousePressEvent(QMouseEvent* event) {
  // An accepted press is not passed on to the parent's own mouse handling.
  event->accept();
  emit clicked();
}

}  // namespace logsieve::ui
