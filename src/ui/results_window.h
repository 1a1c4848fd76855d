// SPDX-License-Identifier: GPL-3.0-or-later
// "Search results": the filtered records (or their text table) after a run, editable, never
// saved. A very large result is shown in its first part only, so the window never hangs.
#pragma once

#include <QDialog>
#include <cstddef>
#include <string>

class QPlainTextEdit;

namespace logsieve::ui {

class ResultsWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr std::size_t kShownBytes = std::size_t{16} << 20;

  explicit ResultsWindow(QWidget* parent = nullptr);

  // Empties the text and loads the file at `path` into it.
  void load(const std::string& path);
  QPlainTextEdit* text() const { return m_text; }

 private:
  QPlainTextEdit* m_text;
};

}  // namespace logsieve::ui
