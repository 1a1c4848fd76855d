// SPDX-License-Identifier: GPL-3.0-or-later
// Realistic ADIF logs for measuring: the fields loggers export, a fraction in lower case and
// with data types, stations that come back, some multi-line NOTES, some records without BAND but
// with FREQ. The same seed always gives the same bytes.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace logsieve::bench {

enum class Layout {
  RecordPerLine,  // one record per line, CR LF
  FieldPerLine,   // one field per line, LF, "<EOR>" on its own line
};

class LogGenerator {
 public:
  // `distinctCalls` stations (up to 3.5 million), the first 500 of them in 30 % of the QSOs.
  explicit LogGenerator(Layout layout, std::uint64_t seed = 20240501,
                        std::size_t distinctCalls = 60000);

  // From now on `percent` of the records repeat the QSO before them a few minutes later (the
  // same call, band and mode), as merged logs do.
  void setNearCopies(unsigned percent) { m_nearCopyPercent = percent; }

  // The header, up to and including the "<EOH>" line.
  std::string header() const;
  // Appends the next record, with its line endings, to `out`.
  void appendRecord(std::string& out);
  // A whole log of `qsos` records in memory (for small benchmarks).
  std::string log(std::size_t qsos);

  // A lone record with its lines trimmed and joined by blanks behind a leading blank, as the
  // record stream gathers one, for benchmarks that read fields.
  std::string gatheredRecord();

 private:
  std::string pickCall();
  void appendField(std::string& out, const char* name, const std::string& value, char type);

  Layout m_layout;
  std::mt19937_64 m_random;
  std::vector<std::string> m_calls;
  std::uint64_t m_serial = 0;
  bool m_lowerCase = false;
  bool m_typed = false;
  unsigned m_nearCopyPercent = 0;
  // The QSO before, for a near copy of it.
  struct Last {
    std::string call;
    std::size_t band = 0;
    std::size_t mode = 0;
    long long seconds = 0;
  };
  Last m_last;
};

}  // namespace logsieve::bench
