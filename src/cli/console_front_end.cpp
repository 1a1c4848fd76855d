// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console_front_end.h"

#include <cerrno>
#include <cstring>

namespace logsieve::cli {

Answer ConsoleFrontEnd::showMessage(MessageKind kind, const std::string& text) {
  switch (kind) {
    case MessageKind::Information:
      errno = 0;
      if (!(m_out << text << '\n').flush()) noteOutFailure();
      return Answer::Ok;
    case MessageKind::Confirmation:
      return Answer::Yes;
    case MessageKind::DataErrorOkCancel:
      m_err << text << '\n';
      return m_cancelOnDataError ? Answer::Cancel : Answer::Ok;
    case MessageKind::Error:
    case MessageKind::Warning:
    case MessageKind::DataError:
      break;
  }
  m_err << text << '\n';
  return Answer::Ok;
}

std::optional<std::string> ConsoleFrontEnd::flushOut() {
  errno = 0;
  if (!m_out.flush()) noteOutFailure();
  if (m_outError == 0) return std::nullopt;
  return std::string(std::strerror(m_outError));
}

// Right after the failed write, while errno still holds its reason.
void ConsoleFrontEnd::noteOutFailure() {
  if (m_outError == 0) m_outError = errno != 0 ? errno : EIO;
}

}  // namespace logsieve::cli
