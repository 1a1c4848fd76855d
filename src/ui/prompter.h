// SPDX-License-Identifier: GPL-3.0-or-later
// Every message box of the desktop program goes through a Prompter, so that tests can answer
// from a script and never block on a modal box.
#pragma once

#include <QString>

class QWidget;

#include "base/front_end.h"

namespace logsieve::ui {

enum class BoxKind {
  Error,              // caption "Error", one OK button
  Information,        // caption "Information", information icon, OK
  DataError,          // caption "Data Error", no icon, OK
  DataErrorOkCancel,  // caption "Data Error", no icon, OK and Cancel
  Confirmation,       // caption "Confirmation", question icon, Yes and No
  OpenError,          // caption "Open Error", one OK button (a missing list file)
};

class Prompter {
 public:
  virtual ~Prompter() = default;
  // Shows a modal box and returns the button pressed; Escape answers Cancel or No.
  // `details`: text for the box's details area (a long record shown cut in `text`).
  // `owner`: the window the box belongs to, which stays in front of the others (none: the main
  // window).
  virtual Answer ask(BoxKind kind, const QString& text, const QString& details = {},
                     QWidget* owner = nullptr) = 0;
};

}  // namespace logsieve::ui
