// SPDX-License-Identifier: GPL-3.0-or-later
// The groups of modes the mode dialog adds to the selection at once.
#pragma once

#include <string_view>

namespace logsieve::filter {

enum class ModeGroup { Cw, Phone, Digital };

// Whether a mode (any letter case) belongs to the group. Digital is every mode that is neither
// CW nor phone, but for the picture modes ATV, SSTV and FAX.
bool inModeGroup(ModeGroup group, std::string_view mode);

}  // namespace logsieve::filter
