// SPDX-License-Identifier: GPL-3.0-or-later
// Declared lengths that a reader going by them would run past. Records are gathered line by
// line, so a value that held a line break in the source, or a length that was too long, leaves
// a length reaching into the next tag or past the record's end:
//   <ADDRESS:15>United States <QSO_DATE:8>...   reads "United States <" and loses QSO_DATE.
#pragma once

#include <string>
#include <string_view>

namespace logsieve::adif {

// For a record about to be written ("@@" standing for its line breaks). The window of a field tag
// <NAME:L> or <NAME:L:T> is the L bytes after its '>'; a tag begins where "<" NAME ":" and a
// digit, or "<EOR>" in any case, stands. A length whose window holds a tag and either runs past
// the end of the record or ends inside its last such tag is fitted: it counts the value only up
// to the first tag in the window, less the bytes up to 32 just before it. False when no length
// needs that; otherwise true, with `fitted` set to the record as written ("@@" as CR LF) with
// the new lengths: only their digits differ.
bool fitDeclaredLengths(std::string_view record, std::string& fitted);

// The same, without the quick pass that clears nearly every record before the full reading of
// its tags: both give the same answer for every record.
bool fitDeclaredLengthsFully(std::string_view record, std::string& fitted);

}  // namespace logsieve::adif
