// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's front end in the windows. The run and the analysis call it from the window
// thread; it lets window events run at most every 20 ms, and shows the progress and the found
// count at those moments only, so a fast run is not slowed by painting.
#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>

#include "base/front_end.h"
#include "ui/prompter.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace logsieve::ui {

class AnalysisBanner;
class ResultsWindow;

// What the front end shows things with; all owned by the windows. "Go!" is the main window's:
// it stays disabled until the whole run, final message included, is over.
struct FrontEndWidgets {
  QProgressBar* progress = nullptr;
  QPushButton* stop = nullptr;
  QLabel* foundCount = nullptr;
  QPushButton* statistics = nullptr;
  AnalysisBanner* banner = nullptr;
  ResultsWindow* results = nullptr;
};

class WindowFrontEnd : public FrontEnd {
 public:
  static constexpr int kEventInterval = 20;  // milliseconds between two rounds of window events

  WindowFrontEnd(Prompter& prompter, const FrontEndWidgets& widgets);

  // Called at every round of window events and when a run ends: the statistics window follows
  // the run there.
  void setOnEvents(std::function<void()> onEvents) { m_onEvents = std::move(onEvents); }
  // While the main window waits to close, a stop needs no confirmation and a data error that
  // offers Cancel ends the run.
  void setClosing(bool closing) { m_closing = closing; }

  Answer showMessage(MessageKind kind, const std::string& text) override;
  Answer showRecordMessage(MessageKind kind, const RecordMessage& message) override;
  void setProgressMaximum(std::int64_t maximum) override;
  void setProgressPosition(std::int64_t position) override;
  void setProgressVisible(bool visible) override;
  void setRunning(bool running) override;
  void showFoundCount(std::int64_t count) override;
  void processEvents() override;
  void focusStatistics() override;
  void setAnalysisBannerVisible(bool visible) override;
  void showSearchResults(const std::string& path) override;
  // In the main window's title, after the title it had.
  void showNotice(const std::string& text) override;

  // Shows the progress and the found count as they stand.
  void showPending();

 private:
  // The next call lets events run.
  static constexpr std::int64_t kEventsDue = std::numeric_limits<std::int64_t>::min() / 2;

  FrontEndWidgets m_widgets;
  Prompter& m_prompter;
  std::function<void()> m_onEvents;
  std::int64_t m_lastEvents = kEventsDue;  // milliseconds of the coarse clock
  std::int64_t m_position = 0;
  std::int64_t m_found = -1;
  std::int64_t m_shownFound = -1;
  int m_shift = 0;  // the progress bar counts in int: large counts are scaled down
  bool m_closing = false;
  QString m_titleBeforeNotice;  // null while no notice is shown
};

// A data-error text with its record cut to about 300 characters, and the whole record for the
// box's details area (empty when nothing was cut).
struct CutMessage {
  QString text;
  QString details;
};
CutMessage cutRecordText(const RecordMessage& message);

}  // namespace logsieve::ui
