// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chosen_file.h"

#include <QFile>
#include <QFileDialog>

#include "settings/atomic_file.h"
#include "ui/prompter.h"

namespace logsieve::ui {

// Asks for a path to save to, replaces the file there and tells the user when that fails. Asking
// and writing are separate steps: the dialog only yields a name, and the file changes when
// writeChosenFile() hands the bytes to the atomic replacement. A failure comes back as a reason,
// which cannotWrite() puts in a box.
std::optional<QString> askSavePath(QWidget* owner, const QString& caption, const QString& filter,
                                   const QString& suffix, const QString& suggested) {
  QFileDialog dialog(owner, caption);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(suffix);
  dialog.selectFile(suggested);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

bool writeChosenFile(Prompter& prompter, QWidget* owner, const QString& path,
                     std::string_view bytes) {
  // The optional holds the reason for a failure, so an empty one means the file was written.
  const std::optional<std::string> error =
      settings::replaceFileAtomically(QFile::encodeName(path).toStdString(), bytes);
  if (error) cannotWrite(prompter, owner, path, *error);
  return !error;
}

void cannotWrite(Prompter& prompter, QWidget* owner, const QString& path,
                 const std::string& reason) {
  prompter.ask(BoxKind::Error,
               QStringLiteral("Cannot write %1: %2").arg(path, QString::fromStdString(reason)), {},
               owner);
}

}  // namespace logsieve::ui
