// SPDX-License-Identifier: GPL-3.0-or-later
// The sunken panel beside "Browse": "Records found:" and the count of the last analysis or run.
// A click on its caption is "Browse" again.
#pragma once

#include <QFrame>

class QLabel;

namespace logsieve::ui {

class RecordsFoundPanel : public QFrame {
  Q_OBJECT
 public:
  explicit RecordsFoundPanel(QWidget* parent = nullptr);

  // Where the front end writes the count.
  QLabel* count() const { return m_count; }

 signals:
  void captionClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* m_caption;
  QLabel* m_count;
};

// The small blue version line above the panel; the help text ends with the same words.
QLabel* versionLabel(const QString& text, QWidget* parent);

}  // namespace logsieve::ui
