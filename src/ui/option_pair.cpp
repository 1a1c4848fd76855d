// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/option_pair.h"

#include <QRadioButton>
#include <QSignalBlocker>

namespace logsieve::ui {

void showOptionPair(QRadioButton* first, QRadioButton* second, bool firstOn, bool secondOn) {
  const QSignalBlocker blockFirst(first);
  const QSignalBlocker blockSecond(second);
  // While auto-exclusive, checking one button unchecks the other, and a checked one cannot simply
  // be unchecked.
  first->setAutoExclusive(false);
  second->setAutoExclusive(false);
  first->setChecked(firstOn);
  second->setChecked(secondOn);
  first->setAutoExclusive(true);
  second->setAutoExclusive(true);
}

// Only this option changes: with its exclusivity lifted, checking it leaves another checked option
// of the group as it is.
void showOption(QRadioButton* option, bool on) {
  const QSignalBlocker block(option);
  option->setAutoExclusive(false);
  option->setChecked(on);
  option->setAutoExclusive(true);
}

}  // namespace logsieve::ui
