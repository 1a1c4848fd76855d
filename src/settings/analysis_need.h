// SPDX-License-Identifier: GPL-3.0-or-later
// Which settings take something from the analysis of the source. A run with none of them on can
// start without it: logsieve-cli then reads the log once, looking only for the header end first.
#pragma once

#include <vector>

#include "filter/settings_table.h"
#include "settings/ini_file.h"

namespace logsieve::settings {

// Whether `criterion`, switched on, takes something from the analysis: the QSO-count filter the
// calls counted by number of QSOs; the user field, unique value and external data filters their
// field, chosen from the analysed names (a stored name the source lacks chooses none, and the
// run refuses to start); the fields filter the stored names the source has.
bool takesFromAnalysis(filter::Criterion criterion);

// The criteria `profile` switches on that take something from the analysis, in the order
// "Switch-off all filters" goes; none without a profile (every criterion off).
std::vector<filter::Criterion> criteriaNeedingAnalysis(const IniFile* profile);

}  // namespace logsieve::settings
