// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_front_end.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <ctime>
#include <limits>

#include "ui/analysis_banner.h"
#include "ui/display_text.h"
#include "ui/results_window.h"

namespace logsieve::ui {
namespace {

// Passes the engine's messages, progress and counts on to the widgets of the windows. Position and
// found count are only stored when they arrive; showPending() writes them out, called from the
// throttled processEvents() and before message boxes, changes of the bar's visibility and changes
// of the running state. m_lastEvents holds the time of the last event round, and setting it to
// kEventsDue lets the next processEvents() call through at once.
constexpr int kRecordShown = 300;

BoxKind boxFor(MessageKind kind) {
  switch (kind) {
    case MessageKind::Error:
      return BoxKind::Error;
    case MessageKind::Information:
    case MessageKind::Warning:
      return BoxKind::Information;
    case MessageKind::DataError:
      return BoxKind::DataError;
    case MessageKind::DataErrorOkCancel:
      return BoxKind::DataErrorOkCancel;
    case MessageKind::Confirmation:
      break;
  }
  return BoxKind::Confirmation;
}

// The throttle asks the time at every call, once per record in a fast run: the coarse clock
// answers in a few nanoseconds, and its steps of a few milliseconds are fine for 20 ms.
std::int64_t coarseMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

CutMessage cutRecordText(const RecordMessage& message) {
  const QString record = displayText(message.record);
  const QString opening = displayText(message.opening);
  const QString closing = displayText(message.closing);
  // A record of 320 UTF-16 units is still shown whole; one of 321 is cut to 300 units plus the
  // mark, and goes uncut into the details.
  if (record.size() <= kRecordShown + 20) return {opening + record + closing, {}};
  qsizetype cut = kRecordShown;
  // A cut between the two halves of a surrogate pair would leave half a character, so 299 units
  // are kept instead.
  if (record.at(cut - 1).isHighSurrogate()) --cut;
  return {opening + record.left(cut) + " ..." + closing, record};
}

WindowFrontEnd::WindowFrontEnd(Prompter& prompter, const FrontEndWidgets& widgets)
    : m_widgets(widgets), m_prompter(prompter) {}

Answer WindowFrontEnd::showMessage(MessageKind kind, const std::string& text) {
  if (m_closing && kind == MessageKind::Confirmation) return Answer::Yes;
  if (m_closing && kind == MessageKind::DataErrorOkCancel) return Answer::Cancel;
  showPending();
  return m_prompter.ask(boxFor(kind), displayText(text));
}

Answer WindowFrontEnd::showRecordMessage(MessageKind kind, const RecordMessage& message) {
  if (m_closing && kind == MessageKind::DataErrorOkCancel) return Answer::Cancel;
  showPending();
  const CutMessage cut = cutRecordText(message);
  return m_prompter.ask(boxFor(kind), cut.text, cut.details);
}

void WindowFrontEnd::setProgressMaximum(std::int64_t maximum) {
  // Halves the maximum until it fits an int: 3,000,000,000 takes one shift and becomes
  // 1,500,000,000. showPending() shifts the position by the same amount, so the two stay in
  // proportion.
  m_shift = 0;
  while ((maximum >> m_shift) > std::numeric_limits<int>::max()) ++m_shift;
  // A maximum of 0 would turn the bar into a busy indicator.
  m_widgets.progress->setMaximum(std::max(1, static_cast<int>(maximum >> m_shift)));
}

void WindowFrontEnd::setProgressPosition(std::int64_t position) {
  m_position = position;
}

void WindowFrontEnd::setProgressVisible(bool visible) {
  showPending();
  m_widgets.progress->setVisible(visible);
}

void WindowFrontEnd::setRunning(bool running) {
  showPending();
  // The window answers at once when a run starts, and the statistics follow when it ends.
  if (running) m_lastEvents = kEventsDue;
  // This call goes past the throttle, so counts that came after the last event round still reach
  // the listener.
  if (!running && m_onEvents) m_onEvents();
  m_widgets.stop->setEnabled(running);
}

void WindowFrontEnd::showFoundCount(std::int64_t count) {
  m_found = count;
}

void WindowFrontEnd::showPending() {
  QProgressBar* progress = m_widgets.progress;
  // The minimum is taken in 64 bits before the cast, so a position beyond the maximum stops at the
  // end of the bar instead of overflowing int.
  const int position =
      static_cast<int>(std::min<std::int64_t>(m_position >> m_shift, progress->maximum()));
  if (progress->value() != position) progress->setValue(position);
  if (m_found != m_shownFound) {
    m_widgets.foundCount->setText(QString::number(m_found));
    m_shownFound = m_found;
  }
}

void WindowFrontEnd::processEvents() {
  if (coarseMilliseconds() - m_lastEvents < kEventInterval) return;
  showPending();
  if (m_onEvents) m_onEvents();
  QCoreApplication::processEvents();
  // The clock is read again after the events ran: the interval starts at their end, and a slow
  // repaint does not make the next round due at once.
  m_lastEvents = coarseMilliseconds();
}

void WindowFrontEnd::focusStatistics() {
  m_widgets.statistics->setFocus();
}

void WindowFrontEnd::setAnalysisBannerVisible(bool visible) {
  if (visible) {
    m_lastEvents = kEventsDue;
    m_widgets.banner->showCentred();
  } else {
    m_widgets.banner->hide();
  }
}

void WindowFrontEnd::showSearchResults(const std::string& path) {
  m_widgets.results->load(path);
  m_widgets.results->exec();
}

void WindowFrontEnd::showNotice(const std::string& text) {
  QWidget* window = m_widgets.progress->window();
  if (text.empty()) {
    if (!m_titleBeforeNotice.isNull()) window->setWindowTitle(m_titleBeforeNotice);
    m_titleBeforeNotice = QString();
    return;
  }
  // Only the first notice stores the title, so a second one replaces the first instead of being
  // appended to it.
  if (m_titleBeforeNotice.isNull()) m_titleBeforeNotice = window->windowTitle();
  window->setWindowTitle(m_titleBeforeNotice + " - " + displayText(text));
}

}  // namespace logsieve::ui
