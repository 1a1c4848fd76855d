// SPDX-License-Identifier: GPL-3.0-or-later
// The filter groups of the main window, each made of its rows of the settings table and laid
// out with layouts, so no text is clipped whatever the font and the scaling.
#pragma once

#include <QString>
#include <span>

#include "filter/settings_table.h"
#include "ui/filter_group_box.h"
#include "ui/setting_controls.h"

class QPushButton;

namespace logsieve::ui {

class FilterGroups {
 public:
  FilterGroups(SettingControls& controls, QWidget* parent)
      : m_controls(controls), m_parent(parent) {}

  FilterGroupBox* date();
  // The fields the filtered output keeps: usable once a source with a header was analysed.
  FilterGroupBox* fields(QPushButton*& button);
  // A use box and a button that opens the group's dialog (named `buttonName`).
  FilterGroupBox* withDialog(filter::Criterion criterion, const QString& title,
                             const char* buttonName, const QString& buttonCaption,
                             QPushButton*& button);
  // A use box and the rows "Sent:" and "RCVD:" of "Y" and "N or Blank".
  FilterGroupBox* confirmation(filter::Criterion criterion, const QString& title);
  // The two options joining paper QSL and LoTW, under "AND" and "OR".
  QWidget* qslLotwJoin();
  FilterGroupBox* logger32Print();
  FilterGroupBox* trxManagerPrint();
  FilterGroupBox* continent();
  // A use box and a pattern (or the call) to match.
  FilterGroupBox* text(filter::Criterion criterion, const QString& title, TextKind kind);
  FilterGroupBox* qsoCount();
  FilterGroupBox* country();
  FilterGroupBox* userField();
  FilterGroupBox* uniqueValue();
  FilterGroupBox* externalData(QPushButton*& browse);
  // Records that repeat another within some minutes (same band and mode where asked).
  FilterGroupBox* duplicates();
  // The text and CSV exports, the results window and the CSV separator.
  QWidget* outputs();
  QWidget* displayErrors();

 private:
  struct GridPlace {
    bool filter::FilterSettings::*member;
    int row;
    int column;
  };
  // The use box with a text under it, the detail boxes in a grid beside them.
  FilterGroupBox* flagGrid(filter::Criterion criterion, const QString& title,
                           const QString& underUse, std::span<const GridPlace> places);

  SettingControls& m_controls;
  QWidget* m_parent;
};

}  // namespace logsieve::ui
