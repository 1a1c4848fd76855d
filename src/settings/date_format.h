// SPDX-License-Identifier: GPL-3.0-or-later
// The short date form of the user's locale, used for the dates of the settings file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "filter/calendar_date.h"

namespace logsieve::settings {

// Formats and parses dates with one strftime pattern under one LC_TIME locale, without touching
// the process's global locale. Under the C locale the form is %m/%d/%y, two-digit years 69..99
// meaning 19xx and 00..68 meaning 20xx.
class DateFormat {
 public:
  // The short date form (D_FMT) of LC_TIME as the environment sets it; the C locale when that
  // locale is not available.
  static DateFormat fromEnvironment();
  // `pattern` under the C locale.
  explicit DateFormat(std::string pattern);

  const std::string& pattern() const { return m_pattern; }
  std::string format(filter::CalendarDate date) const;
  // Nothing unless the whole text matches the pattern and names a real calendar date.
  std::optional<filter::CalendarDate> parse(std::string_view text) const;

 private:
  struct Locale;
  DateFormat(std::shared_ptr<Locale> locale, std::string pattern);

  std::shared_ptr<Locale> m_locale;
  std::string m_pattern;
};

// The date as yyyy-MM-dd, the same under every locale: 5 January 2009 gives "2009-01-05".
std::string isoDateText(filter::CalendarDate date);
// Nothing unless the text is exactly four digits, "-", two digits, "-", two digits, and names a
// real calendar date.
std::optional<filter::CalendarDate> parseIsoDate(std::string_view text);

}  // namespace logsieve::settings
