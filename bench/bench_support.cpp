// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_support.h"

#include <stdexcept>

#include "lists/list_files.h"

namespace logsieve::bench {

// Loads the lists on the first call and hands out that one object afterwards; a load error throws
// its first message.
const lists::ReferenceLists& shippedLists() {
  static const lists::ReferenceLists lists = [] {
    auto loaded = lists::loadReferenceLists({LOGSIEVE_BENCH_DATA_FOLDER});
    if (!loaded.errors.empty()) throw std::runtime_error(loaded.errors.front());
    return loaded.lists;
  }();
  return lists;
}

}  // namespace logsieve::bench
