// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "lists/reference_lists.h"

namespace logsieve::lists {

// The folder of the running executable (from /proc/self/exe), without a trailing '/'.
std::string executableDirectory();

// The user's own list folder: $XDG_DATA_HOME/logsieve, else ~/.local/share/logsieve; empty when
// neither is known.
std::string userListFolder();

// Where the list files are looked for, each file on its own, in order: beside the executable,
// the user's own list folder, the data folder of the installed tree the executable lies in, the
// data folder the build was configured for.
std::vector<std::string> defaultListFolders();

// The path of `fileName` in the first folder that has it; on a case-sensitive file system a
// name differing only in letter case is accepted. When no folder has it, the path in the first
// folder (which does not exist).
std::string locateListFile(const std::vector<std::string>& folders, const std::string& fileName);

// Loads the three lists from the folders. Every missing or unreadable file is reported, in the
// order country, band, mode, and mode again (the digital modes take their own copy).
struct ListsLoad {
  ReferenceLists lists;
  std::vector<std::string> errors;
};
ListsLoad loadReferenceLists(const std::vector<std::string>& folders);

}  // namespace logsieve::lists
