// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace logsieve::settings {

inline constexpr const char* kSettingsFileName = "logsieve.ini";

// What the choice of the settings folder reads from the environment.
struct PathEnvironment {
  std::string xdgConfigHome;  // $XDG_CONFIG_HOME, empty when unset
  std::string home;           // $HOME, or the user's home folder from the password database

  static PathEnvironment fromProcess();
};

// logsieve.ini beside the executable when that folder is writable or the file is already there,
// unless the executable is installed among the system's programs (under /usr, in /bin or /sbin,
// or in `installedFolder`); otherwise in the user's configuration folder:
// $XDG_CONFIG_HOME/logsieve/logsieve.ini, with ~/.config when XDG_CONFIG_HOME is unset, empty or
// not absolute.
std::string settingsFilePath(const std::string& executableFolder,
                             const PathEnvironment& environment,
                             const std::string& installedFolder = {});

// Creates the folder that is to hold `path` (and its parents) when it is missing. The system's
// reason when that fails.
std::optional<std::string> createParentFolder(const std::string& path);

}  // namespace logsieve::settings
