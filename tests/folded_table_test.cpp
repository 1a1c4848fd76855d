// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/folded_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "base/text.h"
#include "lists/name_set.h"

namespace logsieve::lists {
namespace {

// The rule of indexOfName: ASCII letters in either case are one key, every other byte is itself,
// and the empty key is never found.
TEST(FoldedTable, FindsKeysIgnoringAsciiLetterCaseOnly) {
  FoldedTable table;
  bool added = false;
  table.insert("dl1abc", added) = 3;
  EXPECT_TRUE(added);
  table.insert("DL1ABC", added);
  EXPECT_FALSE(added);
  const struct {
    std::string_view key;
    bool found;
  } cases[] = {{"DL1ABC", true},  {"Dl1aBc", true},  {"DL1AB", false},
               {"DL1ABC ", false}, {"", false},       {"DL1\xc4" "BC", false},
               {std::string_view("dl1abc\0", 7), false}};
  for (const auto& c : cases) {
    const std::uint8_t* count = table.find(c.key);
    EXPECT_EQ(count != nullptr, c.found) << c.key;
    if (count != nullptr) EXPECT_EQ(*count, 3);
  }
  NameSet set;
  EXPECT_TRUE(set.insert(""));  // never stored, never "already there"
  EXPECT_TRUE(set.insert(""));
  EXPECT_FALSE(set.contains(""));
  EXPECT_EQ(set.size(), 0u);
}

// Many keys of every length (a call, a NOTES value, one larger than the arena's blocks) keep their
// counts through the table's growth, a copy and a listing.
TEST(FoldedTable, KeepsEveryKeyAndCountThroughGrowthAndCopy) {
  std::mt19937 random(7);
  std::map<std::string, std::uint8_t> expected;  // by upper-cased key
  FoldedTable table;
  const std::size_t lengths[] = {1, 5, 8, 16, 17, 127, 128, 300, 5000, (std::size_t{3} << 20) / 2};
  for (int n = 0; n < 200000; ++n) {
    std::string key;
    const std::size_t length = n % 1000 == 0 ? lengths[(n / 1000) % std::size(lengths)]
                                             : 1 + random() % 12;
    for (std::size_t i = 0; i < length; ++i) key += static_cast<char>('a' + random() % 6);
    if (random() % 2 == 0) key = base::toUpper(key);
    bool added = false;
    std::uint8_t& count = table.insert(key, added);
    const std::string upper = base::toUpper(key);
    EXPECT_EQ(added, expected.count(upper) == 0);
    count = static_cast<std::uint8_t>(count + 1);
    expected[upper] = count;
  }
  const FoldedTable copy = table;
  EXPECT_EQ(table.size(), expected.size());
  EXPECT_EQ(copy.size(), expected.size());
  for (const auto& [key, count] : expected) {
    ASSERT_NE(table.find(key), nullptr) << key.substr(0, 20);
    EXPECT_EQ(*table.find(key), count);
    ASSERT_NE(copy.find(key), nullptr);
    EXPECT_EQ(*copy.find(key), count);
  }
  std::map<std::string, std::uint8_t> listed;
  table.forEach([&](std::string_view key, std::uint8_t count) { listed[std::string(key)] = count; });
  EXPECT_TRUE(listed == expected);
  table.clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.find("A"), nullptr);
}

}  // namespace
}  // namespace logsieve::lists
