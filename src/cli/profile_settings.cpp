// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/profile.h"

namespace logsieve::cli {

std::optional<std::string> loadProfile(const std::string& profilePath, settings::IniFile& profile) {
  settings::IniFile::Load loaded = settings::IniFile::load(profilePath);
  // A missing file gets its own fixed text, apart from a read error; both early returns leave the
  // caller's profile as it was.
  if (!loaded.found) return "Cannot read " + profilePath + ": No such file or directory";
  if (loaded.error) return "Cannot read " + profilePath + ": " + *loaded.error;
  profile = std::move(loaded.file);
  return std::nullopt;
}

}  // namespace logsieve::cli
