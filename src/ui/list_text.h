// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes from logs and list files as the windows show them.
#pragma once

#include <QString>
#include <string_view>

namespace logsieve::ui {

// UTF-8 when the bytes are valid UTF-8, else Latin-1 byte for byte; the bytes are never changed.
QString textFromBytes(std::string_view bytes);

}  // namespace logsieve::ui
