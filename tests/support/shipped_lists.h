// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "lists/reference_lists.h"

namespace logsieve::testing {

// The list files shipped in data/.
const lists::ReferenceLists& shippedLists();
std::string dataFolder();

}  // namespace logsieve::testing
