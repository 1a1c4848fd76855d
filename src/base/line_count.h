// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/line_reader.h"
#include "base/two_core_split.h"

namespace logsieve::base {

struct LineCount {
  std::int64_t lines = 0;
  std::optional<std::string> error;  // the system's reason, or the line that is too long
  bool stopped = false;              // `keepGoing` said no: nothing was counted
};

// Counts the lines of a file (a log: a character 26 is an ordinary byte) by the rules of
// LineReader, streaming it without splitting it into lines; a large file is counted in two parts at once (see SplitOptions). A line longer than
// `maxLineLength` is an error, as it is for LineReader. `keepGoing` is called on the calling
// thread every buffer or so, to let events run; when it returns false the count stops.
LineCount countLines(const std::string& path, std::size_t maxLineLength = kMaxLineLength,
                     const SplitOptions& options = {}, const std::function<bool()>& keepGoing = {});

}  // namespace logsieve::base
