// SPDX-License-Identifier: GPL-3.0-or-later
// The one boundary between the engine and whatever shows it: the desktop windows, the console
// of logsieve-cli, or a scripted fake in the tests.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace logsieve {

enum class MessageKind {
  Error,              // caption "Error", one OK button
  Information,        // caption "Information", information icon, OK
  Warning,            // shown as Information; the console writes it with the errors
  DataError,          // caption "Data Error", no icon, OK
  DataErrorOkCancel,  // caption "Data Error", no icon, OK and Cancel
  Confirmation,       // caption "Confirmation", question icon, Yes and No
};

enum class Answer { Ok, Cancel, Yes, No };

// A message about one record's data: the record's text stands between an opening and a
// closing text, so that a front end can show a long record apart from the words around it.
struct RecordMessage {
  std::string opening;
  std::string record;
  std::string closing;

  std::string text() const { return opening + record + closing; }
  bool operator==(const RecordMessage&) const = default;
};

// Set by "Stop" (or a click on the analysis banner, or Ctrl+C); read where events run.
using StopFlag = std::atomic<bool>;

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Shows a modal message and returns the button pressed.
  virtual Answer showMessage(MessageKind kind, const std::string& text) = 0;
  // The same for a message about a record (a data error): its text is message.text().
  virtual Answer showRecordMessage(MessageKind kind, const RecordMessage& message) {
    return showMessage(kind, message.text());
  }

  // Whether a progress bar is shown at all; without one the lines need not be counted first.
  virtual bool showsProgress() const { return true; }
  virtual void setProgressMaximum(std::int64_t /*maximum*/) {}
  virtual void setProgressPosition(std::int64_t /*position*/) {}
  virtual void setProgressVisible(bool /*visible*/) {}
  // While running, "Go!" is disabled and "Stop" enabled; the other way round otherwise.
  virtual void setRunning(bool /*running*/) {}
  virtual void showFoundCount(std::int64_t /*count*/) {}
  // Lets pending events run. Called between batches of lines and every few milliseconds in
  // every long phase (line count, analysis, run, merge, exports, external values); an
  // implementation should return at once unless some time has passed since it last did (a
  // throttle).
  virtual void processEvents() {}
  virtual void focusStatistics() {}
  // The analysis banner.
  virtual void setAnalysisBannerVisible(bool /*visible*/) {}
  // The results window with the file it shows; returns when the window is closed.
  virtual void showSearchResults(const std::string& /*path*/) {}
  // A short notice of what the program waits for, shown without a box (where the window shows
  // its status); an empty text takes it away again.
  virtual void showNotice(const std::string& /*text*/) {}
};

}  // namespace logsieve
