// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/calendar_date.h"

#include <cstdio>
#include <ctime>

namespace logsieve::filter {

CalendarDate CalendarDate::today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 109 and 0 mean January 2009.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool CalendarDate::isValid() const {
  // The month must be checked before it indexes kDays below.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Century years are leap only when divisible by 400: 2000 has a 29 February, 1900 has none.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= days;
}

std::string CalendarDate::compactText() const {
  char text[32];
  std::snprintf(text, sizeof text, "%d%02d%02d", year, month, day);
  return text;
}

}  // namespace logsieve::filter
