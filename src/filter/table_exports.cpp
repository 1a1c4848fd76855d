// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/table_exports.h"

namespace logsieve::filter {

bool writeTableExports(const std::string&, const FilterSettings&, FrontEnd&) { return true; }

}  // namespace logsieve::filter
