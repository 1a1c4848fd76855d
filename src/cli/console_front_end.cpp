// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console_front_end.h"

namespace logsieve::cli {

Answer ConsoleFrontEnd::showMessage(MessageKind kind, const std::string& text) {
  switch (kind) {
    case MessageKind::Information:
      m_out << text << '\n';
      m_out.flush();
      return Answer::Ok;
    case MessageKind::Confirmation:
      return Answer::Yes;
    case MessageKind::DataErrorOkCancel:
      m_err << text << '\n';
      return m_cancelOnDataError ? Answer::Cancel : Answer::Ok;
    case MessageKind::Error:
    case MessageKind::DataError:
      break;
  }
  m_err << text << '\n';
  return Answer::Ok;
}

}  // namespace logsieve::cli
