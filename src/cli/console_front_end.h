// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "base/front_end.h"

namespace logsieve::cli {

// A progress line on stderr, redrawn in place. Only worth it on a terminal: without it the lines
// are not counted before the run.
struct ProgressLine {
  bool enabled = false;
  std::chrono::milliseconds interval{250};
};

// Messages on the console: the final information on stdout, everything else on stderr. A data
// error with OK and Cancel is answered by --on-data-error; the stop question is only asked after
// Ctrl+C, so it is answered Yes.
class ConsoleFrontEnd : public FrontEnd {
 public:
  ConsoleFrontEnd(std::ostream& out, std::ostream& err, bool cancelOnDataError,
                  ProgressLine progress = {})
      : m_out(out), m_err(err), m_cancelOnDataError(cancelOnDataError), m_progress(progress) {}

  Answer showMessage(MessageKind kind, const std::string& text) override;
  bool showsProgress() const override { return m_progress.enabled; }
  void setProgressMaximum(std::int64_t maximum) override { m_maximum = maximum; }
  void setProgressPosition(std::int64_t position) override { m_position = position; }
  void setProgressVisible(bool visible) override;
  void setAnalysisBannerVisible(bool visible) override { m_analysing = visible; }
  // The engine clears its stop flag as a phase starts (a Stop pressed while idle means
  // nothing there); a signal must stop whatever phase it comes before or in, so it is handed
  // on from `signalled`, which only the signal sets, at every look at the events.
  void passStopOn(const StopFlag& signalled, StopFlag& engineStop) {
    m_signalled = &signalled;
    m_engineStop = &engineStop;
  }
  void processEvents() override;
  void showNotice(const std::string& text) override;
  // Writes out what is buffered for stdout; the system's reason when writing it failed at any
  // time (a full disk, a closed pipe).
  std::optional<std::string> flushOut();

 private:
  void noteOutFailure();
  void drawProgress();
  void eraseProgress();

  std::ostream& m_out;
  std::ostream& m_err;
  bool m_cancelOnDataError;
  int m_outError = 0;  // the errno of the first failed write to stdout

  ProgressLine m_progress;
  bool m_visible = false;
  bool m_analysing = false;
  std::int64_t m_maximum = 0;
  std::int64_t m_position = 0;
  std::size_t m_drawnWidth = 0;  // of the line on screen; 0 when none is
  std::chrono::steady_clock::time_point m_lastDrawn;

  const StopFlag* m_signalled = nullptr;
  StopFlag* m_engineStop = nullptr;
};

}  // namespace logsieve::cli
