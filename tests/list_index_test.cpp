// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/list_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/reference_lists.h"
#include "support/shipped_lists.h"

namespace logsieve::lists {
namespace {

using Entries = std::vector<std::string>;

// Every lookup must give what the linear search gives.
void expectSameAsIndexOfName(const Entries& list, const std::vector<std::string>& names) {
  // One index serves the whole run of names, and indexOfName gives the expected value, so the
  // result for a name that is not in the list need not be spelled out.
  const ListIndex index(list);
  for (const auto& name : names) {
    SCOPED_TRACE("name '" + name + "'");
    EXPECT_EQ(index.find(name), indexOfName(list, name));
  }
}

TEST(ListIndex, AgreesWithIndexOfName) {
  // In the first case "20M" and "20m" stand at positions 0 and 3, so an index that let a later
  // entry replace an earlier one would give 3 where the search gives 0. The last case uses bytes
  // 0xE4 and 0xC4, which differ by 0x20 just as "a" and "A" do; folding by that bit alone would
  // match them.
  const struct {
    const char* name;
    Entries list;
    std::vector<std::string> lookups;
  } cases[] = {
      {"first of entries equal but for case",
       {"20M", "", "40m", "20m"},
       {"20m", "20M", "40M", "", "80M", "20M "}},
      {"empty entries are never found", {"", ""}, {"", " "}},
      {"empty list", {}, {"CW", ""}},
      {"letters only fold, not other bytes", {"\xE4x", "A-B"}, {"\xC4X", "a-b", "A_B"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectSameAsIndexOfName(c.list, c.lookups);
  }
}

TEST(ListIndex, ShippedListsGiveTheFirstPosition) {
  const ReferenceLists& shipped = testing::shippedLists();
  // A copy, since the bands are added to it.
  std::vector<std::string> names = shipped.modes;
  names.insert(names.end(), shipped.bands.begin(), shipped.bands.end());
  names.push_back("NOT-A-MODE");
  expectSameAsIndexOfName(shipped.modes, names);
  expectSameAsIndexOfName(shipped.bands, names);
}

}  // namespace
}  // namespace logsieve::lists
