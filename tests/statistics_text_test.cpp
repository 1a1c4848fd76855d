// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/statistics_text.h"

#include <gtest/gtest.h>

namespace logsieve::stats {
namespace {

// Pins the text side of the statistics with tables of inputs and expected results: a percentage
// made from two counts, text right-aligned to a given width, and a cell read back as whole tenths.
// Each table row is traced by its name or input, so a failure shows which row broke.
TEST(StatisticsText, PercentagesRoundTheEighteenDigitStringHalfUp) {
  struct Case {
    const char* name;
    std::int64_t count;
    std::int64_t total;
    const char* text;
  };
  // A second decimal of 5 goes up: 1 of 16 is 6.25 and gives 6.3, while 9995 of 10000 is 99.95 and
  // carries into 100.0. Results are not capped, as 300 of 2 gives 15000.0.
  const Case cases[] = {
      {"6.25 goes up", 1, 16, "6.3"},
      {"a third", 1, 3, "33.3"},
      {"two thirds", 2, 3, "66.7"},
      {"0.15 goes up where double gives 0.1", 15, 10000, "0.2"},
      {"0.05 goes up from below the first decimal", 1, 2000, "0.1"},
      {"0.02 stays 0.0", 1, 5000, "0.0"},
      {"zero", 0, 7, "0.0"},
      {"999 of 1000", 999, 1000, "99.9"},
      {"carry through every digit", 9995, 10000, "100.0"},
      {"whole", 1, 1, "100.0"},
      {"above a hundred", 300, 2, "15000.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(percentageText(c.count, c.total, '.'), c.text);
  }
  EXPECT_EQ(percentageText(1, 16, ','), "6,3");
}

TEST(StatisticsText, RightAlignKeepsTheLastCharacters) {
  struct Case {
    const char* text;
    std::size_t width;
    const char* aligned;
  };
  // Text that is too long loses its front: 8PSK125FL has nine characters, so width 6 leaves
  // K125FL.
  const Case cases[] = {
      {"5", 7, "      5"},        {"123", 7, "    123"},      {"1234567", 7, "1234567"},
      {"12345678", 7, "2345678"}, {"12.5", 6, "  12.5"},      {"PKT", 6, "   PKT"},
      {"23CM", 6, "  23CM"},      {"8PSK125FL", 6, "K125FL"}, {"", 6, "      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rightAlign(c.text, c.width), c.aligned);
  }
}

TEST(StatisticsText, FixedTextsFollowTheDecimalSeparator) {
  EXPECT_EQ(zeroPercentageText('.'), "   0.0");
  EXPECT_EQ(totalPercentageText('.'), " 100.0");
  EXPECT_EQ(zeroPercentageText(','), "   0,0");
  EXPECT_EQ(totalPercentageText(','), " 100,0");
}

TEST(StatisticsText, PercentageCellsReadBackExactlyInTenths) {
  struct Case {
    const char* cell;
    char separator;
    std::int64_t tenths;
  };
  // A cell without a separator counts as whole percent, so 7 gives 70 tenths; one without digits
  // gives 0.
  const Case cases[] = {
      {"  12.3", '.', 123}, {" 100.0", '.', 1000}, {"   0.1", '.', 1}, {"  99,9", ',', 999},
      {"  --  ", '.', 0},   {"", '.', 0},          {"   7", '.', 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(percentageTenths(c.cell, c.separator), c.tenths);
  }
}

}  // namespace
}  // namespace logsieve::stats
