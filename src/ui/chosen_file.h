// SPDX-License-Identifier: GPL-3.0-or-later
// Files the user names in a save dialog (a picture, a table): written whole or not at all, a
// failure told in a box that belongs to the window that asked.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace logsieve::ui {

class Prompter;

// A save dialog of `owner` for one kind of file: "Save as PNG" with the filter
// "PNG pictures (*.png)", the suffix "png" and `suggested` as the name offered. The path chosen,
// or nothing when the user cancelled.
std::optional<QString> askSavePath(QWidget* owner, const QString& caption, const QString& filter,
                                   const QString& suffix, const QString& suggested);

// Replaces the file at `path` with `bytes`: true, or false after cannotWrite().
bool writeChosenFile(Prompter& prompter, QWidget* owner, const QString& path,
                     std::string_view bytes);
// Says "Cannot write PATH: REASON" in an error box of `owner`.
void cannotWrite(Prompter& prompter, QWidget* owner, const QString& path,
                 const std::string& reason);

}  // namespace logsieve::ui
