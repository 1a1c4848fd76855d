// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "lists/folded_table.h"

namespace logsieve::adif {

// What the analysis of a source file found: the field names of its records and, for every
// call, in how many records it occurs.
struct SourceInventory {
  std::vector<std::string> fieldNames;  // upper case, alphabetical, each once
  bool headerFound = false;

  // The lines counted for the progress bar, and the file as it stood before they were counted.
  struct CountedLines {
    base::FileState file;
    std::int64_t lines = 0;
  };
  std::optional<CountedLines> countedLines;
  // The lines counted, while the file at `path` is the one counted and unchanged since: a run
  // need not read the whole file once more only to count them.
  std::optional<std::int64_t> linesIfUnchanged(const std::string& path) const;

  // Whether `call` stands in call list n (1..11): met in exactly n records, or in 11 or more
  // for n = 11. Letter case is ignored; an empty call is never found.
  bool callInList(std::string_view call, int n) const;

  // One more record with this call: the call moves up from list n to list n + 1, and stays in
  // list 11 once there. An empty call is never found afterwards, so it is not kept.
  void countCall(std::string_view call) { countCall(call, callHash(call)); }
  // The same in steps, so that the memory it touches is fetched while other work goes on (a log
  // with many calls keeps them in more memory than the caches hold): prefetchCall, a while later
  // prefetchCallEntry, a while later still countCall, each with the call's callHash.
  static std::uint64_t callHash(std::string_view call) { return lists::FoldedTable::hashOf(call); }
  void prefetchCall(std::uint64_t hash) const { m_calls.prefetch(hash); }
  void prefetchCallEntry(std::uint64_t hash) const { m_calls.prefetchEntry(hash); }
  void countCall(std::string_view call, std::uint64_t hash);
  void clearCalls() { m_calls.clear(); }
  // Adds the calls counted in `other` (another part of the same file) to these.
  void addCalls(const SourceInventory& other);

 private:
  lists::FoldedTable m_calls;  // the count saturates at 11, the number of the last list
};

}  // namespace logsieve::adif
