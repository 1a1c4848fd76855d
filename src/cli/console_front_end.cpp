// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console_front_end.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace logsieve::cli {

Answer ConsoleFrontEnd::showMessage(MessageKind kind, const std::string& text) {
  eraseProgress();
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

// On stderr, as the errors are; there is nothing to take away.
void ConsoleFrontEnd::showNotice(const std::string& text) {
  if (text.empty()) return;
  eraseProgress();
  m_err << text << std::endl;
}

// A phase shorter than the interval shows no line at all.
void ConsoleFrontEnd::setProgressVisible(bool visible) {
  visible = visible && m_progress.enabled;
  if (visible && !m_visible) m_lastDrawn = std::chrono::steady_clock::now();
  if (!visible) eraseProgress();
  m_visible = visible;
}

// Called between batches of lines, so the clock is read far less often than once per line.
void ConsoleFrontEnd::processEvents() {
  if (m_signalled != nullptr && *m_signalled) *m_engineStop = true;
  if (!m_visible) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - m_lastDrawn < m_progress.interval) return;
  m_lastDrawn = now;
  drawProgress();
}

void ConsoleFrontEnd::drawProgress() {
  const std::int64_t percent =
      m_maximum > 0 ? std::clamp<std::int64_t>(m_position * 100 / m_maximum, 0, 100) : 0;
  const std::string line =
      std::string(m_analysing ? "Reading" : "Filtering") + ": " + std::to_string(percent) + "%";
  // Blanks over what is left of a longer line before.
  const std::size_t width = std::max(line.size(), m_drawnWidth);
  m_err << '\r' << line << std::string(width - line.size(), ' ') << std::flush;
  m_drawnWidth = width;
}

void ConsoleFrontEnd::eraseProgress() {
  if (m_drawnWidth == 0) return;
  m_err << '\r' << std::string(m_drawnWidth, ' ') << '\r' << std::flush;
  m_drawnWidth = 0;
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
