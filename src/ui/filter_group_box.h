// SPDX-License-Identifier: GPL-3.0-or-later
// One filter group of the main window: a group box with the use box that switches its criterion
// on. A group whose criterion is on is shown silver, its use box's caption red.
#pragma once

#include <QGroupBox>

#include "filter/settings_table.h"

class QCheckBox;
class QLabel;

namespace logsieve::ui {

class SettingControls;

class FilterGroupBox : public QGroupBox {
  Q_OBJECT
 public:
  enum class Caption { OnUseBox, BesideUseBox };
  // The use box is captioned as the criterion's use row says, or has no caption of its own and
  // a label beside it (which then takes the colour).
  FilterGroupBox(filter::Criterion criterion, const QString& title, SettingControls& controls,
                 QWidget* parent, Caption caption = Caption::OnUseBox);

  QCheckBox* use() const { return m_use; }
  // The label beside the use box, or nullptr.
  QLabel* captionLabel() const { return m_captionLabel; }

 private:
  void paint();

  QCheckBox* m_use;
  QLabel* m_captionLabel = nullptr;
};

}  // namespace logsieve::ui
