// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_path.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/files.h"

namespace logsieve::settings {
namespace {

// An unset variable and an empty one both come back as empty. The value is copied because a later
// change of the environment may invalidate getenv's pointer.
std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// Stops at one character so the root folder stays "/", while "/usr/bin//" becomes "/usr/bin".
std::string withoutTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// A program installed with the system's own (root may write there, but settings do not belong
// there).
bool isSystemProgramFolder(const std::string& executableFolder,
                           const std::string& installedFolder) {
  const std::string folder = withoutTrailingSlashes(executableFolder);
  if (!installedFolder.empty() && folder == withoutTrailingSlashes(installedFolder)) return true;
  // The slash in "/usr/" matters: "/usr/local/bin" matches, "/usrdata" does not. Paths are
  // compared as text, without resolving links.
  return folder == "/usr" || folder.starts_with("/usr/") || folder == "/bin" || folder == "/sbin";
}

}  // namespace

PathEnvironment PathEnvironment::fromProcess() {
  PathEnvironment environment;
  environment.xdgConfigHome = environmentValue("XDG_CONFIG_HOME");
  environment.home = environmentValue("HOME");
  if (environment.home.empty()) {
    // HOME may be unset, so the user database is asked for the home folder.
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
      environment.home = user->pw_dir;
    }
  }
  return environment;
}

std::string settingsFilePath(const std::string& executableFolder,
                             const PathEnvironment& environment,
                             const std::string& installedFolder) {
  if (!isSystemProgramFolder(executableFolder, installedFolder)) {
    const std::string beside = base::joinPath(executableFolder, kSettingsFileName);
    struct stat info {};
    // An existing file beside the program is taken even when its folder is not writable.
    if (::stat(beside.c_str(), &info) == 0) return beside;
    // access() fails on an empty path, so an empty folder is tested as the current one.
    const std::string folder = executableFolder.empty() ? "." : executableFolder;
    if (::access(folder.c_str(), W_OK) == 0) return beside;
  }
  // Relative values are to be ignored, as the XDG base directory rules say.
  const std::string configHome =
      !environment.xdgConfigHome.empty() && environment.xdgConfigHome.front() == '/'
          ? environment.xdgConfigHome
          : base::joinPath(environment.home, ".config");
  // With home "/home/op" and no usable XDG value, the folder is "/home/op/.config/logsieve".
  // Nothing is created here; createParentFolder does that.
  return base::joinPath(base::joinPath(configHome, "logsieve"), kSettingsFileName);
}

std::optional<std::string> createParentFolder(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent and needs no folder.
  if (parent.empty()) return std::nullopt;
  std::error_code error;
  // The error_code form reports failure without throwing, and a folder that already exists is no
  // error.
  std::filesystem::create_directories(parent, error);
  if (error) return error.message();
  return std::nullopt;
}

}  // namespace logsieve::settings
