// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/prompter.h"

namespace logsieve::ui {

// The real boxes: QMessageBox with the program's captions, buttons and icons.
class MessageBoxPrompter : public Prompter {
 public:
  // Boxes are centred on `parent` once it is set (the main window, created after the prompter).
  void setParent(QWidget* parent) { m_parent = parent; }
  Answer ask(BoxKind kind, const QString& text, const QString& details = {},
             QWidget* owner = nullptr) override;

 private:
  QPointer<QWidget> m_parent;
};

}  // namespace logsieve::ui
