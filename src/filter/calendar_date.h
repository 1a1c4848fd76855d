// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <compare>
#include <string>

namespace logsieve::filter {

// A calendar date without time of day.
struct CalendarDate {
  int year = 2000;
  int month = 1;
  int day = 1;

  auto operator<=>(const CalendarDate&) const = default;

  static CalendarDate today();
  // Whether the date exists in the Gregorian calendar.
  bool isValid() const;
  // The year in decimal digits, then month and day in two digits each: 5 January 2009 gives
  // "20090105".
  std::string compactText() const;
};

}  // namespace logsieve::filter
