// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>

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

 private:
  std::ostream& m_out;
  std::ostream& m_err;
  bool m_cancelOnDataError;
};

}  // namespace logsieve::cli
