// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace logsieve::settings {

// Replaces the file at `path` with `bytes` as one step: a temporary file in the same folder is
// written and flushed, then renamed over the old one, which stays whole when anything fails. A
// symbolic link is followed, so the link itself stays. The system's reason on failure.
std::optional<std::string> replaceFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace logsieve::settings
