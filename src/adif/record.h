// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "adif/text.h"

namespace logsieve::adif {

// One complete record as gathered from the source, with an upper-cased copy made once so that
// every reader searches the same copy instead of upper-casing the record again.
struct Record {
  std::string text;   // source letter case; "@@" marks the line breaks of a multi-line NOTES
  std::string upper;  // same length as text, a..z upper-cased

  Record() = default;
  explicit Record(std::string recordText) : text(std::move(recordText)) { toUpperInto(text, upper); }
  void assign(std::string_view recordText) {
    text.assign(recordText);
    toUpperInto(text, upper);
  }
};

}  // namespace logsieve::adif
