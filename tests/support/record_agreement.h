// SPDX-License-Identifier: GPL-3.0-or-later
// Reads one file as the run reads its records and as the analysis does, and tells where they
// disagree; shared by the tests and the fuzz target.
#pragma once

#include <string>

namespace logsieve::testing {

// Empty when the run's reader and the analysis' gatherer see the same records in the file at
// `path`: as many, each made of the same lines (the run trims them, the analysis keeps them as
// they stand, so only bytes 0-32 may differ), the analysis' call the counted CALL of the run's
// record (of its own text where line ends inside the value are trimmed by the run), the same
// field names, and an inventory that holds exactly those names and calls. Otherwise what differs.
std::string recordDisagreement(const std::string& path);

}  // namespace logsieve::testing
