// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "base/front_end.h"

namespace logsieve::cli {

// Messages on the console: the final information on stdout, everything else on stderr. A data
// error with OK and Cancel is answered by --on-data-error; the stop question is only asked after
// Ctrl+C, so it is answered Yes.
class ConsoleFrontEnd : public FrontEnd {
 public:
  ConsoleFrontEnd(std::ostream& out, std::ostream& err, bool cancelOnDataError)
      : m_out(out), m_err(err), m_cancelOnDataError(cancelOnDataError) {}

  Answer showMessage(MessageKind kind, const std::string& text) override;
  bool showsProgress() const override { return false; }
  // The engine clears its stop flag as a phase starts (a Stop pressed while idle means
  // nothing there); a signal must stop whatever phase it comes before or in, so it is handed
  // on from `signalled`, which only the signal sets, at every look at the events.
  void passStopOn(const StopFlag& signalled, StopFlag& engineStop) {
    m_signalled = &signalled;
    m_engineStop = &engineStop;
  }
  void processEvents() override {
    if (m_signalled != nullptr && *m_signalled) *m_engineStop = true;
  }
  // Writes out what is buffered for stdout; the system's reason when writing it failed at any
  // time (a full disk, a closed pipe).
  std::optional<std::string> flushOut();

 private:
  void noteOutFailure();

  std::ostream& m_out;
  std::ostream& m_err;
  bool m_cancelOnDataError;
  int m_outError = 0;  // the errno of the first failed write to stdout
  const StopFlag* m_signalled = nullptr;
  StopFlag* m_engineStop = nullptr;
};

}  // namespace logsieve::cli
