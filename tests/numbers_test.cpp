// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string_view>

namespace logsieve::base {
namespace {

// Checks how decimal text becomes a bounded number, and how refusal differs between the functions.
// parseDecimal takes a whole text or gives nothing, parseNonNegative reads leading digits and
// moves the caller's pointer, and declaredLength turns a text into a size.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// The bound is inclusive: with 40 as largest, "40" passes and "41" does not. A refusal is nullopt,
// so it cannot be taken for a parsed 0.
struct DecimalCase {
  std::string_view text;
  std::uint64_t largest;
  std::optional<std::uint64_t> expected;
};

TEST(Numbers, DecimalTextIsDigitsOnlyAndBounded) {
  const DecimalCase cases[] = {
      {"0", kMax, 0},
      {"05", kMax, 5},
      {"40", 40, 40},
      {"41", 40, std::nullopt},
      {"", kMax, std::nullopt},
      {"5a", kMax, std::nullopt},
      {"-5", kMax, std::nullopt},
      {" 5", kMax, std::nullopt},
      {"18446744073709551615", kMax, kMax},
      {"99999999999999999999999", 1000, std::nullopt},  // overflows long before the end
  };
  for (const DecimalCase& c : cases)
    EXPECT_EQ(parseDecimal(c.text, c.largest), c.expected) << '"' << c.text << '"';
}

TEST(Numbers, ParseStopsAtTheFirstNonDigitAndSaysWhere) {
  constexpr std::string_view text = "123>rest";
  const char* at = text.data();
  EXPECT_EQ(parseNonNegative(at, text.data() + text.size(), 1000), 123);
  EXPECT_EQ(at, text.data() + 3);

  // Starting on ">", the result 0 is the same as for a text "0".
  const char* none = text.data() + 3;
  EXPECT_EQ(parseNonNegative(none, text.data() + text.size(), 1000), 0);
  EXPECT_EQ(none, text.data() + 3);  // no digits: the caller sees it did not move
}

TEST(Numbers, TooLargeGivesTheErrorValueButTakesEveryDigit) {
  constexpr std::string_view text = "1001x";
  const char* at = text.data();
  EXPECT_EQ(parseNonNegative(at, text.data() + text.size(), 1000), 1000);
  EXPECT_EQ(*at, 'x');
  // Too large a length becomes the largest size, while an empty one is 0, unlike in parseDecimal,
  // which refuses it.
  EXPECT_EQ(declaredLength("99999999999999999999999"), std::numeric_limits<std::size_t>::max());
  EXPECT_EQ(declaredLength("0012"), 12u);
  EXPECT_EQ(declaredLength(""), 0u);
}

}  // namespace
}  // namespace logsieve::base
