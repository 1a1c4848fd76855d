// SPDX-License-Identifier: GPL-3.0-or-later
// Controls made from rows of the settings table: each is named and captioned as its row says,
// shows its row's value, and changes it through the settings model, where the rules that tie
// settings together apply. When the model says what changed, the controls of that change show
// the settings anew, without reacting.
#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "filter/settings_table.h"
#include "settings/settings_model.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace logsieve::ui {

enum class TextKind {
  Plain,     // any case
  Capitals,  // a..z shown and kept as capitals, blanks around dropped on leaving the box
  Call,      // capitals, and only "/", digits and letters can be typed
  Path,      // a file's path
};

class SettingControls : public QObject {
  Q_OBJECT
 public:
  SettingControls(settings::SettingsModel& model, QObject* parent);

  QCheckBox* flag(const filter::Binding& member, QWidget* parent);
  QLineEdit* text(const filter::Binding& member, TextKind kind, QWidget* parent);
  // `arrowsOnly`: the number cannot be typed, only stepped.
  QSpinBox* number(const filter::Binding& member, QWidget* parent, bool arrowsOnly);
  QDateEdit* date(const filter::Binding& member, QWidget* parent);
  // A field name box: it offers the field names of its list (the model's field boxes).
  QComboBox* fieldBox(const filter::Binding& member, QWidget* parent);
  // The country box and its two orders.
  QComboBox* countryBox(QWidget* parent);
  QRadioButton* countryOrder(bool alphabetical, QWidget* parent);
  // The two options of the CSV separator, and of AND / OR between paper QSL and LoTW.
  QRadioButton* separator(char separator, QWidget* parent);
  QRadioButton* qslLotwJoin(bool orJoined, QWidget* parent);

  // Runs `show` whenever the settings of `criterion` may have changed (and after a load).
  void onShow(filter::Criterion criterion, std::function<void()> show);
  // Shows what `change` says has changed.
  void show(const settings::Change& change);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Shower {
    filter::Criterion criterion;
    bool fieldBox;  // shows what the field boxes offer, too
    std::function<void()> show;
  };

  settings::SettingsModel& m_model;
  std::vector<Shower> m_showers;
};

}  // namespace logsieve::ui
