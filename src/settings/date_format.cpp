// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/date_format.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <ctime>

#include "base/numbers.h"

namespace logsieve::settings {
namespace {

// Turns calendar dates into text and back, either with a locale's strftime pattern or in the fixed
// ISO form. A DateFormat pairs a pattern with a locale handle when it is built, and both
// directions pass that pair to the C library. The ISO functions use neither. Both parsers check
// the shape of the text first and then let CalendarDate::isValid reject days that do not exist.
constexpr const char* kCShortDate = "%m/%d/%y";

}  // namespace

// Owns the handle and frees it once. Copying is deleted because two owners would free it twice;
// copies of a DateFormat share one Locale through the shared_ptr instead.
struct DateFormat::Locale {
  explicit Locale(locale_t locale) : handle(locale) {}
  ~Locale() { freelocale(handle); }
  Locale(const Locale&) = delete;
  Locale& operator=(const Locale&) = delete;

  locale_t handle;
};

DateFormat::DateFormat(std::shared_ptr<Locale> locale, std::string pattern)
    : m_locale(std::move(locale)), m_pattern(std::move(pattern)) {}

DateFormat::DateFormat(std::string pattern)
    : DateFormat(std::make_shared<Locale>(newlocale(LC_TIME_MASK, "C", locale_t{})),
                 std::move(pattern)) {}

DateFormat DateFormat::fromEnvironment() {
  // A locale the environment names but the system lacks leaves the C locale, as setlocale does.
  locale_t locale = newlocale(LC_TIME_MASK, "", locale_t{});
  if (locale == locale_t{}) locale = newlocale(LC_TIME_MASK, "C", locale_t{});
  auto shared = std::make_shared<Locale>(locale);
  // The C library owns the returned text, so it is copied into a string at once.
  std::string pattern = nl_langinfo_l(D_FMT, locale);
  if (pattern.empty()) pattern = kCShortDate;
  return DateFormat(std::move(shared), std::move(pattern));
}

std::string DateFormat::format(filter::CalendarDate date) const {
  std::tm time{};
  // std::tm counts years from 1900 and months from 0: 5 January 2009 becomes 109, 0 and 5. parse()
  // adds the same offsets back.
  time.tm_year = date.year - 1900;
  time.tm_mon = date.month - 1;
  time.tm_mday = date.day;
  time.tm_hour = 12;
  // Fills the weekday and day of the year for patterns that show them.
  std::tm normalised = time;
  // -1 is also the valid time one second before 1970, but noon never falls on it, so here it can
  // only mean failure.
  if (timegm(&normalised) != static_cast<std::time_t>(-1)) time = normalised;
  char text[256];
  const std::size_t length =
      strftime_l(text, sizeof text, m_pattern.c_str(), &time, m_locale->handle);
  // A result that does not fit the buffer has length 0 and so gives an empty string.
  return std::string(text, length);
}

std::optional<filter::CalendarDate> DateFormat::parse(std::string_view text) const {
  // strptime_l needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  std::tm time{};
  const char* end = strptime_l(copy.c_str(), m_pattern.c_str(), &time, m_locale->handle);
  // The match must reach the end of the text: under %m/%d/%y, "01/05/09x" stops before the "x" and
  // is refused.
  if (end == nullptr || end != copy.c_str() + copy.size()) return std::nullopt;
  const filter::CalendarDate date{time.tm_year + 1900, time.tm_mon + 1, time.tm_mday};
  if (!date.isValid()) return std::nullopt;
  return date;
}

std::string isoDateText(filter::CalendarDate date) {
  char text[32];
  const int length =
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return std::string(text, static_cast<std::size_t>(length));
}

std::optional<filter::CalendarDate> parseIsoDate(std::string_view text) {
  // With the length and both dashes checked, the fixed substr positions below are in range.
  // "2009-1-05" has nine characters and ends here.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = base::parseDecimal(text.substr(0, 4));
  const auto month = base::parseDecimal(text.substr(5, 2));
  const auto day = base::parseDecimal(text.substr(8, 2));
  if (!year || !month || !day) return std::nullopt;
  const filter::CalendarDate date{static_cast<int>(*year), static_cast<int>(*month),
                                  static_cast<int>(*day)};
  if (!date.isValid()) return std::nullopt;
  return date;
}

}  // namespace logsieve::settings
