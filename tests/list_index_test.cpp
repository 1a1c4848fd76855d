// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/list_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/reference_lists.h"
#include "support/test_support.h"

namespace logsieve::lists {
namespace {

using Entries = std::vector<std::string>;

// Every lookup must give what the linear search gives, for the index and for the cached form.
void expectSameAsIndexOfName(const Entries& list, const std::vector<std::string>& names) {
  const ListIndex index(list);
  for (const auto& name : names) {
    SCOPED_TRACE("name '" + name + "'");
    EXPECT_EQ(index.find(name), indexOfName(list, name));
    EXPECT_EQ(cachedIndexOfName(list, name), indexOfName(list, name));
  }
}

TEST(ListIndex, AgreesWithIndexOfName) {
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
  std::vector<std::string> names = shipped.modes;
  names.insert(names.end(), shipped.bands.begin(), shipped.bands.end());
  names.push_back("NOT-A-MODE");
  expectSameAsIndexOfName(shipped.modes, names);
  expectSameAsIndexOfName(shipped.bands, names);
}

// The cache knows a list by where it lives; a list changed in place, or another list of the
// same size in the same storage, must still be looked up as it is now.
TEST(CachedIndexOfName, FollowsAListChangedInPlace) {
  Entries list{"CW", "SSB", "FT8"};
  ASSERT_EQ(cachedIndexOfName(list, "ssb"), 1);

  list[1] = "RTTY";  // same storage, same size
  EXPECT_EQ(cachedIndexOfName(list, "ssb"), -1);
  EXPECT_EQ(cachedIndexOfName(list, "rtty"), 1);

  list[2] = "PSK";  // a name that was absent appears
  EXPECT_EQ(cachedIndexOfName(list, "psk"), 2);
  EXPECT_EQ(cachedIndexOfName(list, "FT8"), -1);

  list.assign({"FT8", "CW", "SSB"});  // reordered within the same storage
  EXPECT_EQ(cachedIndexOfName(list, "cw"), 1);
  EXPECT_EQ(cachedIndexOfName(list, "FT8"), 0);
}

TEST(CachedIndexOfName, KeepsListsSideBySideApart) {
  const Entries bands{"160M", "80M", "40M"};
  const Entries modes{"AM", "CW", "40M", "SSB"};
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(cachedIndexOfName(bands, "40m"), 2);
    EXPECT_EQ(cachedIndexOfName(modes, "40m"), 2);
    EXPECT_EQ(cachedIndexOfName(modes, "ssb"), 3);
    EXPECT_EQ(cachedIndexOfName(bands, "ssb"), -1);
  }
}

}  // namespace
}  // namespace logsieve::lists
