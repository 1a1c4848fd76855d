// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/duplicates.h"

#include <algorithm>
#include <limits>

#include "adif/band_from_frequency.h"
#include "adif/field_readers.h"
#include "adif/record_reader.h"
#include "adif/record_rule.h"
#include "base/numbers.h"
#include "base/text.h"
#include "filter/calendar_date.h"

namespace logsieve::filter {
namespace {

// Each record with a call and a usable date becomes a small entry of hash, minute and position;
// sorting the entries brings repeats together, and the positions of the surplus ones are kept for
// lookup. findDuplicates reads from the top while, in a log that can be split, readPart reads from
// the split point on another thread. The two lists are joined only when the first reader arrives
// exactly at the split; otherwise it reads on by itself. Grouping waits until the whole log is
// read, since a group may span both parts.
constexpr std::uint64_t kToTheEnd = std::numeric_limits<std::uint64_t>::max();

// Days from 1900-01-01 to the date (a valid one).
std::int64_t daysSince1900(const CalendarDate& date) {
  // The days before the date's year, counted from year 0, then the days of its year before it.
  const auto daysBeforeYear = [](std::int64_t year) {
    // The leap days counted are those of earlier years, so a leap year's own day is left to
    // kBeforeMonth. Whatever the formula says about year 0 cancels out, because only differences
    // of two results are used.
    const std::int64_t y = year - 1;
    return year * 365 + y / 4 - y / 100 + y / 400;
  };
  static constexpr int kBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
  // The table is for a common year and the date must be valid, as the month is its index. For
  // 2000-03-01 this gives 59 + 1 + 1 - 1 = 60 days before it in the year.
  const std::int64_t inYear =
      kBeforeMonth[date.month - 1] + (leap && date.month > 2) + date.day - 1;
  return daysBeforeYear(date.year) + inYear - daysBeforeYear(1900);
}

// The QSO's minute since 1900: QSO_DATE's eight digits and TIME_ON's first four (0000 when
// TIME_ON is missing or does not start with four digits).
std::optional<std::uint32_t> minuteOf(const adif::Record& record) {
  const auto date = adif::presentFieldPrefix(record, "QSO_DATE", 8);
  if (!date || date->size() != 8 || !base::allDigits(*date)) return std::nullopt;
  const auto number = [](std::string_view digits) {
    return static_cast<int>(base::parseDecimal(digits).value_or(0));
  };
  const CalendarDate day{number(date->substr(0, 4)), number(date->substr(4, 2)),
                         number(date->substr(6, 2))};
  // An earlier year would give a negative count, which the unsigned result cannot hold.
  if (!day.isValid() || day.year < 1900) return std::nullopt;
  std::int64_t minute = daysSince1900(day) * 24 * 60;
  if (const auto time = adif::presentFieldPrefix(record, "TIME_ON", 4);
      time && time->size() == 4 && base::allDigits(*time)) {
    // 1900-01-02 at 0130 comes to 1440 + 90 = 1530.
    minute += number(time->substr(0, 2)) * 60 + number(time->substr(2, 2));
  }
  // The end of the year 9999 still fits in 32 bits: about 4.26 billion minutes, with room for
  // about 4.29 billion.
  return static_cast<std::uint32_t>(minute);
}

// A single "Y" among the three is enough. It never affects whether records match, only which one
// of a group is kept.
bool confirmed(const adif::Record& record) {
  for (const char* field : {"QSL_RCVD", "LOTW_QSL_RCVD", "EQSL_QSL_RCVD"}) {
    if (adif::presentFieldPrefix(record, field, 1) == "Y") return true;
  }
  return false;
}

// The entries of the records of one part of the log.
struct PartEntries {
  std::vector<DuplicateEntry> entries;
  // Stays false after a failed open, a failed read or a stop; the entries are then not used.
  bool complete = false;  // read to its end
  std::string error;
};

// Takes the key and time of each complete record the reader holds.
void takeRecords(adif::RecordReader& reader, const DuplicateKeys& keys,
                 std::vector<DuplicateEntry>& entries) {
  // One batch of lines can complete several records. The entry is taken before finishRecord, which
  // moves the reader past the record.
  while (reader.recordComplete()) {
    if (auto entry = keys.entryOf(reader.record())) entries.push_back(*entry);
    reader.finishRecord();
  }
}

PartEntries readPart(const std::string& path, std::uint64_t split, const DuplicateKeys& keys,
                     base::ScanWidth width, const std::stop_token& stop,
                     base::LinesRead& linesRead) {
  PartEntries part;
  adif::RecordReader reader;
  reader.setScanWidth(width);
  if (auto error = reader.openRecords(path, split, kToTheEnd)) return part;
  std::int64_t lines = 0;
  while (!stop.stop_requested()) {
    std::int64_t read = 0;
    const adif::RecordReader::Step step = reader.readLines(adif::kLinesPerRead, read);
    if (step == adif::RecordReader::Step::Failed) break;  // read again by the first part
    if (step == adif::RecordReader::Step::End) {
      part.complete = true;
      break;
    }
    lines += read;
    linesRead.update(lines);
    takeRecords(reader, keys, part.entries);
  }
  linesRead.publish(lines);
  return part;
}

}  // namespace

DuplicateRule DuplicateRule::of(const FilterSettings& settings) {
  return {settings.duplicateMinutes, settings.duplicatesSameBand, settings.duplicatesSameMode,
          settings.matchSubmode};
}

// The lists are held by reference and positions from the band index are used on them later, so
// they must outlive this object unchanged.
DuplicateKeys::DuplicateKeys(const DuplicateRule& rule, const lists::ReferenceLists& lists)
    : m_rule(rule), m_lists(lists), m_bands(lists.bands), m_modes(lists.modes) {}

std::optional<DuplicateEntry> DuplicateKeys::entryOf(const adif::Record& record) const {
  const auto call = adif::fieldValue(record, "CALL");
  if (!call || call->empty()) return std::nullopt;
  const std::optional<std::uint32_t> minute = minuteOf(record);
  if (!minute) return std::nullopt;
  std::string key(*call);
  if (m_rule.sameBand) {
    // The separator goes in even when no band follows, so the parts cannot run together: "N0CALL",
    // "20M" and "CW" give three distinct fields.
    key += '\x1f';
    const auto band = adif::fieldValue(record, "BAND");
    const int listed = band ? m_bands.find(*band) : -1;
    // A listed band wins over FREQ, and an unlisted one is ignored in its favour. With neither,
    // the band part stays empty and matches other records whose part is empty.
    if (listed >= 0) {
      key += m_lists.bands[static_cast<std::size_t>(listed)];
    } else if (const auto frequency = adif::fieldValue(record, "FREQ")) {
      key += adif::bandFromFrequency(*frequency);
    }
  }
  if (m_rule.sameMode) {
    key += '\x1f';
    const auto submode = m_rule.matchSubmode ? adif::fieldValue(record, "SUBMODE") : std::nullopt;
    // A listed submode replaces the mode: if FT4 is listed, MODE MFSK with SUBMODE FT4 matches
    // MODE FT4. MODE itself goes in unchecked.
    if (submode && m_modes.find(*submode) >= 0) {
      key += *submode;
    } else if (const auto mode = adif::fieldValue(record, "MODE")) {
      key += *mode;
    }
  }
  // Letter case does not count: the values read are upper case, the list entries may not be.
  base::toUpperInto(std::string(key), key);
  // The key's text is dropped here, so grouping compares hashes alone.
  return DuplicateEntry{std::hash<std::string>{}(key), record.position, *minute, confirmed(record)};
}

DuplicateSet DuplicateSet::of(std::vector<DuplicateEntry> entries, int minutes) {
  // Grouping relies on this order: equal keys become neighbours and minutes rise within a key, so
  // the unsigned subtraction below cannot wrap.
  std::sort(entries.begin(), entries.end(), [](const DuplicateEntry& a, const DuplicateEntry& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.minute != b.minute) return a.minute < b.minute;
    return a.position < b.position;
  });
  DuplicateSet set;
  // A negative setting counts as 0, which groups only records of the same minute.
  const auto gap = static_cast<std::uint32_t>(std::max(minutes, 0));
  for (std::size_t begin = 0; begin < entries.size();) {
    std::size_t end = begin + 1;
    // The gap is measured from the previous entry, not from the group's first. With 10 minutes,
    // records at 0, 8 and 16 form one group, and one at 27 starts another.
    while (end < entries.size() && entries[end].key == entries[begin].key &&
           entries[end].minute - entries[end - 1].minute <= gap) {
      ++end;
    }
    if (end - begin >= 2) {
      // The first confirmed record in the log stays, else the first one.
      const auto kept = std::min_element(entries.begin() + static_cast<std::ptrdiff_t>(begin),
                                         entries.begin() + static_cast<std::ptrdiff_t>(end),
                                         [](const DuplicateEntry& a, const DuplicateEntry& b) {
                                           // With an unconfirmed record at position 100 and
                                           // confirmed ones at 200 and 300, 200 stays and the
                                           // other two are duplicates.
                                           if (a.confirmed != b.confirmed) return a.confirmed;
                                           return a.position < b.position;
                                         });
      for (std::size_t i = begin; i < end; ++i) {
        if (&entries[i] != &*kept) set.m_positions.push_back(entries[i].position);
      }
    }
    begin = end;
  }
  // Positions were added group by group; contains needs them in ascending order for its binary
  // search.
  std::sort(set.m_positions.begin(), set.m_positions.end());
  return set;
}

bool DuplicateSet::contains(std::uint64_t position) const {
  return std::binary_search(m_positions.begin(), m_positions.end(), position);
}

DuplicateSearch findDuplicates(const std::string& path, const DuplicateKeys& keys, int minutes,
                               const std::function<bool(std::int64_t lines)>& keepGoing,
                               const base::SplitOptions& options) {
  DuplicateSearch search;
  // Moves the search result out, so a call must be returned at once.
  const auto failed = [&](std::string error) {
    search.outcome = DuplicateSearch::Outcome::Failed;
    search.error = std::move(error);
    return std::move(search);
  };
  adif::RecordReader reader;
  reader.setScanWidth(options.scanWidth);
  if (auto error = reader.open(path)) return failed("Cannot read " + path + ": " + *error);

  const std::uint64_t split = base::findSplitPoint(path, options, 0.5, adif::recordSplitPlace);
  std::optional<base::SecondHalf<PartEntries>> second;
  if (split != 0) {
    // The thread uses the path, keys and options by reference, and both threads call the same
    // keys, so entryOf must change nothing in them.
    second.emplace(
        [&path, split, &keys, &options](const std::stop_token& stop, base::LinesRead& lines) {
          return readPart(path, split, keys, options.scanWidth, stop, lines);
        },
        options.startThread);
  }
  const auto linesSoFar = [&](std::int64_t own) {
    return own + (second ? second->linesRead() : 0);
  };

  std::vector<DuplicateEntry> entries;
  std::int64_t lines = 0;
  while (true) {
    std::int64_t read = 0;
    const adif::RecordReader::Step step = reader.readLines(adif::kLinesPerRead, read);
    if (step == adif::RecordReader::Step::Failed) return failed(reader.error());
    // If the log ends before the split point is met, the second part's entries are left out.
    if (step == adif::RecordReader::Step::End) break;
    lines += read;
    if (!keepGoing(linesSoFar(lines))) {
      search.outcome = DuplicateSearch::Outcome::Stopped;
      return search;
    }
    takeRecords(reader, keys, entries);
    if (!second) continue;
    // Joining anywhere else would count records twice or cut one in two.
    if (reader.betweenRecords() && reader.endsAt(split)) {
      // The wait goes on calling keepGoing, so progress and a stop still work while this thread
      // has nothing to read.
      const bool finished = second->wait([&] { return keepGoing(linesSoFar(lines)); });
      if (!finished) {
        search.outcome = DuplicateSearch::Outcome::Stopped;
        return search;
      }
      PartEntries& part = second->result();
      if (part.complete) {
        // The order of joining does not matter, as the entries are sorted later.
        entries.insert(entries.end(), part.entries.begin(), part.entries.end());
        second.reset();
        break;
      }
      second.reset();  // the part failed: read on here, so a message names the right line
    } else if (reader.passed(split)) {
      second.reset();  // a record runs across the split point: read on alone
    }
  }
  search.duplicates = DuplicateSet::of(std::move(entries), minutes);
  return search;
}

}  // namespace logsieve::filter
