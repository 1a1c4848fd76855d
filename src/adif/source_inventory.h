// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace logsieve::adif {

// What the analysis of a source file found: the field names of its records and, for every
// call, in how many records it occurs.
struct SourceInventory {
  std::vector<std::string> fieldNames;  // upper case, alphabetical, each once
  bool headerFound = false;

  // Whether `call` stands in call list n (1..11): met in exactly n records, or in 11 or more
  // for n = 11. Letter case is ignored; an empty call is never found.
  bool callInList(std::string_view call, int n) const;

  // One more record with this call: the call moves up from list n to list n + 1, and stays in
  // list 11 once there. An empty call is never found afterwards, so it is not kept.
  void countCall(std::string_view call);
  void clearCalls();

 private:
  // An open-addressed table counted once per record of logs with millions of QSOs: the calls
  // lie upper-cased one after another in m_callText, so a look-up touches one slot and one
  // key, and counting allocates nothing but the growth of the two arrays.
  struct CallSlot {
    std::uint64_t hash = 0;
    std::size_t offset = 0;  // of the call in m_callText
    std::size_t length = 0;  // 0: a free slot (an empty call is never kept)
    std::uint8_t count = 0;  // saturates at 11, the number of the last list
  };
  // The slot holding the call, or the free slot where it belongs.
  std::size_t findSlot(std::string_view upperCall, std::uint64_t hash) const;
  void grow();

  std::vector<CallSlot> m_callSlots;  // a power of two in size, or empty
  std::size_t m_callCount = 0;
  std::string m_callText;
  std::string m_key;  // the call being counted, upper-cased
};

}  // namespace logsieve::adif
