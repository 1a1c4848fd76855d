// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/list_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "base/files.h"
#include "base/text.h"

#ifndef LOGSIEVE_DATA_DIR
// Finds the three list files on disk and loads them into one ReferenceLists. defaultListFolders
// sets the search order, ending with the folder defined here; locateListFile walks such an order
// for one file name, and loadReferenceLists passes each resulting path to the matching loader. A
// list that fails stays empty and adds its text to errors, while the others still load.
#define LOGSIEVE_DATA_DIR "/usr/local/share/logsieve"
#endif

namespace logsieve::lists {
namespace {

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::string findIgnoringCase(const std::string& folder, const std::string& fileName) {
  // An empty folder means the current directory. The handle closes on every return, and a folder
  // that cannot be opened counts as one without the file.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                          ::closedir);
  if (!dir) return {};
  while (const dirent* entry = ::readdir(dir.get())) {
    if (base::equalsNoCase(entry->d_name, fileName)) return base::joinPath(folder, entry->d_name);
  }
  return {};
}

}  // namespace

std::string executableDirectory() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return ".";
  path.resize(static_cast<std::size_t>(length));
  const auto slash = path.rfind('/');
  // "/usr/bin/logsieve" gives "/usr/bin"; for "/logsieve" the slash is at 0 and is kept, since
  // cutting it would leave an empty path.
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

std::string userListFolder() {
  // As the XDG base directory rules say: an unset, empty or relative value is ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return base::joinPath(dataHome, "logsieve");
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return {};
  return base::joinPath(home, ".local/share/logsieve");
}

std::vector<std::string> defaultListFolders() {
  // The data folder of an installed tree, wherever it was moved to, then where it was built for.
  const std::string folder = executableDirectory();
  std::vector<std::string> folders{folder};
  // An empty result means no user folder is known; pushed as it is, it would make the search scan
  // the current directory.
  if (std::string user = userListFolder(); !user.empty()) folders.push_back(std::move(user));
  folders.push_back(base::joinPath(folder, "../share/logsieve"));
  folders.push_back(LOGSIEVE_DATA_DIR);
  return folders;
}

std::string locateListFile(const std::vector<std::string>& folders, const std::string& fileName) {
  for (const std::string& folder : folders) {
    const std::string exact = base::joinPath(folder, fileName);
    if (exists(exact)) return exact;
    // The scan comes before the next folder is tried, so a name differing in case here wins over
    // an exact one further on.
    const std::string other = findIgnoringCase(folder, fileName);
    if (!other.empty()) return other;
  }
  // A path is returned even so, which lets the loader report the file as missing.
  return folders.empty() ? fileName : base::joinPath(folders.front(), fileName);
}

ListsLoad loadReferenceLists(const std::vector<std::string>& folders) {
  ListsLoad load;
  CountryLoad countries = loadCountryList(locateListFile(folders, kCountryFileName));
  if (countries.error) load.errors.push_back(*countries.error);
  load.lists.countriesByNumber = std::move(countries.byNumber);
  load.lists.countriesByName = std::move(countries.byName);

  ListLoad bands = loadBandList(locateListFile(folders, kBandFileName));
  if (bands.error) load.errors.push_back(*bands.error);
  load.lists.bands = std::move(bands.entries);

  ListLoad modes = loadModeList(locateListFile(folders, kModeFileName));
  if (modes.error) {
    load.errors.push_back(*modes.error);
    load.errors.push_back(*modes.error);
  }
  load.lists.modes = std::move(modes.entries);
  return load;
}

}  // namespace logsieve::lists
