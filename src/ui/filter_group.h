// SPDX-License-Identifier: GPL-3.0-or-later
// One filter group of the main window: the group box and the use box that switches its
// criterion on. A group whose criterion is on is shown silver, its use box's caption red.
#pragma once

class QCheckBox;
class QGroupBox;
class QLabel;

namespace logsieve::ui {

struct FilterGroup {
  QGroupBox* box = nullptr;
  QCheckBox* use = nullptr;
  // The text coloured with the use box; the use box itself unless it has no caption.
  QLabel* caption = nullptr;
};

// Colours the group as its use box stands.
void paintGroup(const FilterGroup& group);

}  // namespace logsieve::ui
