// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes of logs, lists and paths as the windows show them, and typed text as bytes again.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace logsieve::ui {

// UTF-8 when the bytes are valid UTF-8, else Latin-1 byte for byte, so no byte is ever lost
// from view: a Latin-1 "é" shows as "é", not as a replacement character.
QString displayText(std::string_view bytes);

// Text the user typed, as the bytes the engine compares: UTF-8.
std::string typedBytes(const QString& text);

// A path from a file dialog or a drop, in the file system's own encoding.
std::string pathBytes(const QString& path);

}  // namespace logsieve::ui
