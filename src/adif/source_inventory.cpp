// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/source_inventory.h"

namespace logsieve::adif {

bool SourceInventory::callInList(std::string_view, int) const { return false; }

}  // namespace logsieve::adif
