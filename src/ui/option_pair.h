// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QRadioButton;

namespace logsieve::ui {

// Sets two options of one group as a settings file holds them: both may be off, which
// exclusive buttons do not allow by themselves. Sends no signals.
void showOptionPair(QRadioButton* first, QRadioButton* second, bool firstOn, bool secondOn);
// The same for one option of such a group.
void showOption(QRadioButton* option, bool on);

}  // namespace logsieve::ui
