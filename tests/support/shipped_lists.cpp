// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/shipped_lists.h"

#include <stdexcept>

#include "lists/list_files.h"

namespace logsieve::testing {

// Loads the reference lists from the data folder on first use and shares that one copy with every
// later caller.
std::string dataFolder() {
  return LOGSIEVE_DATA_FOLDER;
}

const lists::ReferenceLists& shippedLists() {
  static const lists::ReferenceLists lists = [] {
    auto loaded = lists::loadReferenceLists({dataFolder()});
    // A throw leaves the static unset, so the next call loads again.
    if (!loaded.errors.empty()) throw std::runtime_error(loaded.errors.front());
    return loaded.lists;
  }();
  return lists;
}

}  // namespace logsieve::testing
