// SPDX-License-Identifier: GPL-3.0-or-later
// Duplicate QSOs: records that repeat another record of the log, the same call (on the same band
// and mode, where asked) within a few minutes. One pass over the log finds them before the run;
// the criterion then only looks its record up.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adif/record.h"
#include "base/two_core_split.h"
#include "filter/filter_settings.h"
#include "lists/list_index.h"
#include "lists/reference_lists.h"

namespace logsieve::filter {

// How records are compared, from section "Duplicates" (and "Match SUBMODE").
struct DuplicateRule {
  int minutes = 10;
  bool sameBand = true;
  bool sameMode = true;
  bool matchSubmode = false;

  static DuplicateRule of(const FilterSettings& settings);
};

// What the search keeps of one record: the hash of its key (call, band, mode), its time in
// minutes since 1900, where it stands in the log and whether a QSL confirmed it.
struct DuplicateEntry {
  std::uint64_t key = 0;
  std::uint64_t position = 0;
  std::uint32_t minute = 0;
  bool confirmed = false;
};

// Reads what the rule compares from records, with the lists looked up by hash.
class DuplicateKeys {
 public:
  DuplicateKeys(const DuplicateRule& rule, const lists::ReferenceLists& lists);
  // Nothing for a record without CALL or without a QSO_DATE that is a date from 1900 on: such a
  // record is no duplicate and counts for no other record.
  std::optional<DuplicateEntry> entryOf(const adif::Record& record) const;

 private:
  DuplicateRule m_rule;
  const lists::ReferenceLists& m_lists;
  lists::ListIndex m_bands;
  lists::ListIndex m_modes;
};

// The records that are duplicates, by their position in the log.
class DuplicateSet {
 public:
  // Groups the entries: records with the same key form one group while each is at most
  // `minutes` after the one before it. Of a group of two or more, the first confirmed record in
  // the log is kept, else the first; every other one is a duplicate.
  static DuplicateSet of(std::vector<DuplicateEntry> entries, int minutes);

  bool contains(std::uint64_t position) const;
  std::size_t size() const { return m_positions.size(); }

 private:
  std::vector<std::uint64_t> m_positions;  // sorted
};

// The search over the whole log, before a run.
struct DuplicateSearch {
  enum class Outcome { Found, Stopped, Failed };
  Outcome outcome = Outcome::Found;
  DuplicateSet duplicates;
  std::string error;  // "Cannot read PATH: reason"
};

// Reads every record of the log at `path` once (a large log on two cores). `keepGoing` is called
// between batches with the lines read so far by both parts; false stops the search.
DuplicateSearch findDuplicates(const std::string& path, const DuplicateKeys& keys, int minutes,
                               const std::function<bool(std::int64_t lines)>& keepGoing,
                               const base::SplitOptions& options = {});

}  // namespace logsieve::filter
