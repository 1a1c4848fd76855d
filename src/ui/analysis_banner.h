// SPDX-License-Identifier: GPL-3.0-or-later
// "Please wait, ADIF file is analysing... ": a blue panel laid over the middle of the main window
// while a source file is analysed. A click anywhere on it asks the analysis to stop. A child of
// the main window rather than a window of its own, so that it shows where the main window is on
// every platform.
#pragma once

#include <QFrame>

namespace logsieve::ui {

class AnalysisBanner : public QFrame {
  Q_OBJECT
 public:
  explicit AnalysisBanner(QWidget* parent);

  // Shown over the middle of the parent, above its controls.
  void showCentred();

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace logsieve::ui
