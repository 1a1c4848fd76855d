// SPDX-License-Identifier: GPL-3.0-or-later
// What several benchmarks need besides a generated log.
#pragma once

#include "lists/reference_lists.h"

namespace logsieve::bench {

// The band, mode and country lists shipped in the source tree's data folder.
const lists::ReferenceLists& shippedLists();

}  // namespace logsieve::bench
