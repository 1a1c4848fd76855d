// SPDX-License-Identifier: GPL-3.0-or-later
// The ways a field is read out of a record. Names are given in upper case; tags are found in the
// upper-cased record as "<" NAME ":" (first occurrence), so CALL is never found inside
// STATION_CALLSIGN. Results are views into the record passed in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adif/record.h"

namespace logsieve::adif {

// Position of the "<" of the first "<" NAME ":" in the upper-cased record, or npos.
std::size_t findFieldTag(std::string_view upperRecord, std::string_view name);

bool hasField(const Record& record, std::string_view name);

// Reads the text between the tag and the next '<', trimmed; the declared length is ignored,
// so <CALL:4>DL1AB reads DL1AB.
std::optional<std::string_view> fieldValue(const Record& record, std::string_view name);

// The first n characters after the closing '>' of the tag, untrimmed. Without the tag they come
// from the record's first field: <CALL:5>DL1AB <EOR> gives "DL1AB <E" for n = 8.
std::string_view fieldPrefix(const Record& record, std::string_view name, std::size_t n);
// As fieldPrefix for a record that has the tag, nothing without it: one search where hasField
// and fieldPrefix would take two.
std::optional<std::string_view> presentFieldPrefix(const Record& record, std::string_view name,
                                                   std::size_t n);

// The value read by its declared length, untrimmed. A data type after the length is skipped
// (<CALL:6:S>DL1ABC reads DL1ABC); a length that is not all digits reads the empty text.
std::string_view countedFieldValue(std::string_view upperRecord, std::string_view name);
// The same reading for the tag whose "<" NAME ":" ends just before `afterColon`, in any case.
std::string_view countedValueAt(std::string_view text, std::size_t afterColon);

// A new record with only the listed fields, in list order, each rebuilt from its declared
// length and followed by one blank, then "<EOR>". Data types are dropped, the length text keeps
// leading zeros, and a field whose length is not a number is left out.
std::string extractRecordFields(const Record& record, const std::vector<std::string>& names);

struct TableCell {
  std::string name;   // upper case
  std::string value;  // as in the source, untrimmed
};

// The fields of one record by their declared lengths, in record order. Text before a tag (a
// comment line) is skipped; a length that is not a number ends the row.
std::vector<TableCell> parseTableRow(std::string_view record);

}  // namespace logsieve::adif
