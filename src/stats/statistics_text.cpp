// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/statistics_text.h"

#include <charconv>
#include <cstdlib>

#include "base/numbers.h"
#include "base/text.h"

namespace logsieve::stats {

std::string rightAlign(std::string_view text, std::size_t n) {
  if (text.size() >= n) return std::string(text.substr(text.size() - n));
  std::string aligned(n - text.size(), ' ');
  aligned += text;
  return aligned;
}

std::string percentageText(std::int64_t count, std::int64_t total, char decimalSeparator) {
  // long double keeps enough digits for the 18-digit string to be exact where double is not.
  const long double quotient =
      static_cast<long double>(count) * 100.0L / static_cast<long double>(total);
  // to_chars, not printf: the decimal point of LC_NUMERIC (set by the desktop's toolkit) must
  // not reach the digits.
  char buffer[64];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, quotient, std::chars_format::scientific, 17);
  *written.ptr = '\0';  // d.ddddddddddddddddde+XX
  std::string digits;
  digits += buffer[0];
  digits.append(buffer + 2, 17);
  const long exponent = std::strtol(buffer + 20, nullptr, 10);

  // Digit i stands for 10^(exponent - i); keep down to the tenths, i <= exponent + 1.
  const long kept = exponent + 2;
  std::string tenths;
  if (kept > 0) {
    tenths = digits.substr(0, static_cast<std::size_t>(std::min<long>(kept, 18)));
    if (kept > 18) tenths.append(static_cast<std::size_t>(kept - 18), '0');
  }
  const char firstDropped = (kept >= 0 && kept < 18) ? digits[static_cast<std::size_t>(kept)] : '0';
  if (firstDropped >= '5') {
    std::size_t i = tenths.size();
    while (i > 0 && tenths[i - 1] == '9') tenths[--i] = '0';
    if (i == 0) {
      tenths.insert(tenths.begin(), '1');
    } else {
      ++tenths[i - 1];
    }
  }
  if (tenths.size() < 2) tenths.insert(0, 2 - tenths.size(), '0');
  std::string text = tenths.substr(0, tenths.size() - 1);
  text += decimalSeparator;
  text += tenths.back();
  return text;
}

std::string zeroPercentageText(char decimalSeparator) {
  return std::string("   0") + decimalSeparator + '0';
}

std::string totalPercentageText(char decimalSeparator) {
  return std::string(" 100") + decimalSeparator + '0';
}

std::int64_t percentageTenths(std::string_view cell, char decimalSeparator) {
  const std::string_view text = base::trim(cell);
  const char* digits = text.data();
  const char* const end = digits + text.size();
  const std::int64_t whole =
      base::parseNonNegative(digits, end, std::numeric_limits<std::int64_t>::max() / 10);
  if (digits == text.data()) return 0;
  const char* tenth = digits + 1;
  if (digits == end || *digits != decimalSeparator || tenth == end || !base::isDigit(*tenth))
    return whole * 10;
  return whole * 10 + (*tenth - '0');
}

}  // namespace logsieve::stats
