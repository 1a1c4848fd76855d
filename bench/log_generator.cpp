// SPDX-License-Identifier: GPL-3.0-or-later
#include "log_generator.h"

#include <array>
#include <cstdio>

namespace logsieve::bench {
namespace {

// Produces synthetic ADIF logs from small tables and one seeded random stream, so equal arguments
// and an equal order of calls give equal text. The constructor fills a pool of calls; appendRecord
// then draws a station, band and mode and writes the fields through appendField. Each draw moves
// the stream on, so a draw added, dropped or moved changes what follows it. The letter case and
// type marks are chosen once per record and kept in members that appendField reads. The last QSO
// is kept too, for near copies.
struct Entity {
  const char* dxcc;
  const char* name;
  const char* prefix;
  const char* cqz;
  const char* ituz;
  const char* cont;
};

// The order matters: appendRecord keeps the last row whose prefix fits, so UA9 has to come after
// UA. The call UA9AAA, made from the UA row with digit 9, therefore counts as Asiatic Russia. The
// number of rows also decides which calls the pool gets.
constexpr std::array<Entity, 20> kEntities{{
    {"230", "Fed. Rep. of Germany", "DL", "14", "28", "EU"},
    {"291", "United States of America", "K", "5", "8", "NA"},
    {"269", "Poland", "SP", "15", "28", "EU"},
    {"281", "Spain", "EA", "14", "37", "EU"},
    {"339", "Japan", "JA", "25", "45", "AS"},
    {"223", "England", "G", "14", "27", "EU"},
    {"227", "France", "F", "14", "27", "EU"},
    {"248", "Italy", "I", "15", "28", "EU"},
    {"54", "European Russia", "UA", "16", "29", "EU"},
    {"15", "Asiatic Russia", "UA9", "17", "30", "AS"},
    {"150", "Australia", "VK", "30", "59", "OC"},
    {"108", "Brazil", "PY", "11", "15", "SA"},
    {"1", "Canada", "VE", "5", "9", "NA"},
    {"318", "China", "BY", "24", "44", "AS"},
    {"462", "South Africa", "ZS", "38", "57", "AF"},
    {"170", "New Zealand", "ZL", "32", "60", "OC"},
    {"288", "Ukraine", "UR", "16", "29", "EU"},
    {"503", "Czech Republic", "OK", "15", "28", "EU"},
    {"497", "Croatia", "9A", "15", "28", "EU"},
    {"100", "Argentina", "LU", "13", "14", "SA"},
}};

// A frequency is low plus a fraction of width, both in MHz, so 20m gives 14.000 up to just under
// 14.350.
struct Band {
  const char* name;
  double low;
  double width;
  int weight;
};

// The weights add up to 100 and so read as percentages, but weighted() sums them itself and needs
// no fixed total.
constexpr std::array<Band, 11> kBands{{
    {"160m", 1.810, 0.05, 3},
    {"80m", 3.500, 0.3, 8},
    {"40m", 7.000, 0.2, 20},
    {"30m", 10.100, 0.05, 8},
    {"20m", 14.000, 0.35, 30},
    {"17m", 18.068, 0.1, 8},
    {"15m", 21.000, 0.45, 10},
    {"12m", 24.890, 0.1, 4},
    {"10m", 28.000, 1.7, 6},
    {"6m", 50.000, 4.0, 2},
    {"2m", 144.000, 4.0, 1},
}};

// The one report serves as both RST_SENT and RST_RCVD. The submode must not be null, as its first
// character is tested.
struct Mode {
  const char* mode;
  const char* submode;  // "" when none
  const char* report;
  int weight;
};

constexpr std::array<Mode, 8> kModes{{
    {"FT8", "", "-10", 40},
    {"CW", "", "599", 20},
    {"SSB", "USB", "59", 18},
    {"RTTY", "", "599", 5},
    {"MFSK", "FT4", "-08", 8},
    {"PSK", "PSK31", "599", 4},
    {"JT65", "", "-18", 3},
    {"FM", "", "59", 2},
}};

constexpr std::array<const char*, 12> kNames{"Hans",  "John", "Marek", "Jose", "Taro", "Pierre",
                                             "Luigi", "Ivan", "Bruce", "Joao", "Mike", "Petr"};
constexpr std::array<const char*, 10> kPlaces{"Berlin", "Boston", "Krakow", "Madrid", "Osaka",
                                              "Lyon",   "Milano", "Moscow", "Sydney", "Recife"};
constexpr std::array<const char*, 6> kComments{"tnx fer QSO", "nice signal", "first QSO",
                                               "contest",     "pse QSL",     "73 es gl"};
constexpr std::array<const char*, 4> kNoteLines{
    "Worked during the evening opening,", "signal peaked S9+10 then faded out",
    "QSL card requested via bureau", "see the photo in the album"};

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(long long days, int& year, int& month, int& day) {
  // Moves day zero to 1 March of year 0. With years starting in March the leap day comes last and
  // does not shift the other months.
  days += 719468;
  // An era is 400 years, or 146097 days. The negative case is adjusted because integer division
  // rounds towards zero.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const auto doe = static_cast<unsigned>(days - era * 146097);
  // Takes out the leap days so that a division by 365 gives the year within the era. For
  // 1970-01-01, doe is 135080 and yoe 369.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and five of them in a row from there have 153 days. Day 306
  // gives mp 10, which becomes January, day 1.
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March year before, hence the extra one: 369 + 1600 + 1 =
  // 1970.
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

template <std::size_t N, typename T>
const T& weighted(const std::array<T, N>& items, std::mt19937_64& random) {
  // The draw lies between 0 and total - 1, and each row takes its weight off until the rest fits.
  // In kBands a draw of 25 becomes 22, then 14, which is below 20 and picks 40m. The total must be
  // above zero. The result refers into the table itself, which appendRecord needs to work out its
  // index.
  int total = 0;
  for (const T& item : items) total += item.weight;
  int pick = static_cast<int>(random() % static_cast<unsigned>(total));
  for (const T& item : items) {
    if (pick < item.weight) return item;
    pick -= item.weight;
  }
  return items.back();
}

}  // namespace

LogGenerator::LogGenerator(Layout layout, std::uint64_t seed, std::size_t distinctCalls)
    : m_layout(layout), m_random(seed) {
  // Stations met again and again: a pool of distinct calls, a few of them very often.
  m_calls.reserve(distinctCalls);
  // The longest call is UA9 with a digit and three letters, seven characters and the ending zero.
  char text[16];
  for (std::size_t i = 0; i < distinctCalls; ++i) {
    // The prefix changes fastest, then the digit, then the letters. Call 225 takes row 5 (G),
    // digit 1 and suffix 1, which gives G1BAA. Calls stay distinct up to 20 * 10 * 17576 =
    // 3,515,200.
    const Entity& entity = kEntities[i % kEntities.size()];
    const auto digit = static_cast<int>(i / kEntities.size() % 10);
    const std::size_t suffix = i / (kEntities.size() * 10);  // three letters: 17576 per prefix
    std::snprintf(text, sizeof text, "%s%d%c%c%c", entity.prefix, digit,
                  static_cast<char>('A' + suffix % 26), static_cast<char>('A' + suffix / 26 % 26),
                  static_cast<char>('A' + suffix / 676 % 26));
    m_calls.emplace_back(text);
  }
}

// The lengths in these tags are written by hand and must change with their values. The fixed
// timestamp keeps the header the same for each log.
std::string LogGenerator::header() const {
  const char* end = m_layout == Layout::RecordPerLine ? "\r\n" : "\n";
  std::string text = "Log exported for measuring Logsieve";
  text += end;
  text += "<ADIF_VER:5>3.1.4";
  text += end;
  text += "<PROGRAMID:15>logsieve-genlog";
  text += end;
  text += "<CREATED_TIMESTAMP:15>20240501 120000";
  text += end;
  text += "<EOH>";
  text += end;
  return text;
}

std::string LogGenerator::pickCall() {
  const auto roll = m_random() % 100;
  // The first 500 calls share 30 % of the picks besides their part of the rest. In a pool of 60000
  // each comes up about fifty times as often as another call.
  if (roll < 30) return m_calls[m_random() % 500];  // the regulars
  return m_calls[m_random() % m_calls.size()];
}

// Writes the length from the value's size in bytes, so it fits whatever is passed. A type of 0
// leaves the type out even in a typed record. A lower-case typed BAND of 20m gets the tag text
// band:3:e.
void LogGenerator::appendField(std::string& out, const char* name, const std::string& value,
                               char type) {
  out += '<';
  for (const char* c = name; *c != '\0'; ++c) {
    // Adding 32 turns an ASCII capital into its small letter; digits and underscores pass
    // unchanged.
    out += m_lowerCase && *c >= 'A' && *c <= 'Z' ? static_cast<char>(*c + 32) : *c;
  }
  out += ':';
  out += std::to_string(value.size());
  if (m_typed && type != 0) {
    out += ':';
    out += m_lowerCase ? static_cast<char>(type + 32) : type;
  }
  out += '>';
  out += value;
  // The separator follows the value and is not counted in its length.
  out += m_layout == Layout::RecordPerLine ? " " : "\n";
}

void LogGenerator::appendRecord(std::string& out) {
  const auto percent = [this] { return m_random() % 100; };
  // Both choices hold for the whole record and must be made before the first appendField.
  m_lowerCase = percent() < 15;
  m_typed = percent() < 30;
  ++m_serial;

  // About 15 minutes between QSOs on average, from 1995 on; a near copy a few minutes after the
  // QSO before.
  // No roll without near copies: the logs generated so stay as they were.
  const bool nearCopy = m_nearCopyPercent > 0 && m_serial > 1 && percent() < m_nearCopyPercent;
  // 788918400 is the start of 1995 in UTC. The first record has serial 1 and falls between
  // 00:15:00 and 00:24:59. The random part stays under the 900-second step, so ordinary records
  // keep their time order among themselves. A near copy comes 60 to 479 seconds after the QSO
  // before.
  const long long seconds = nearCopy
                                ? m_last.seconds + 60 + static_cast<long long>(m_random() % 420)
                                : 788918400LL + static_cast<long long>(m_serial) * 900 +
                                      static_cast<long long>(m_random() % 600);
  int year = 0, month = 0, day = 0;
  civilFromDays(seconds / 86400, year, month, day);
  const int second = static_cast<int>(seconds % 86400);
  char date[16], timeOn[16], frequency[32];
  std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
  std::snprintf(timeOn, sizeof timeOn, "%02d%02d%02d", second / 3600, second / 60 % 60,
                second % 60);

  // A near copy keeps the call, band and mode; frequency, name, place and grid are drawn anew.
  const std::string call = nearCopy ? m_last.call : pickCall();
  const Entity* entity = &kEntities.front();
  for (const Entity& candidate : kEntities) {
    if (call.rfind(candidate.prefix, 0) == 0) entity = &candidate;  // longest prefix wins last
  }
  const Band& band = nearCopy ? kBands[m_last.band] : weighted(kBands, m_random);
  const Mode& mode = nearCopy ? kModes[m_last.mode] : weighted(kModes, m_random);
  // Set for near copies as well, so a chain of them moves on from the latest one. The pointer
  // differences are valid indexes because band and mode refer into the tables.
  m_last = {call, static_cast<std::size_t>(&band - kBands.data()),
            static_cast<std::size_t>(&mode - kModes.data()), seconds};
  const double offset = band.width * static_cast<double>(m_random() % 10000) / 10000.0;
  std::snprintf(frequency, sizeof frequency, "%.6f", band.low + offset);
  const auto pick = [this](const auto& items) {
    return std::string(items[m_random() % items.size()]);
  };
  // The argument is the share of Y in percent: status(40) gives Y for rolls 0 to 39.
  const auto status = [this](int yesPercent) {
    return std::string(m_random() % 100 < static_cast<unsigned>(yesPercent) ? "Y" : "N");
  };

  appendField(out, "CALL", call, 0);
  appendField(out, "QSO_DATE", date, 'D');
  appendField(out, "TIME_ON", timeOn, 'T');
  if (percent() >= 5) appendField(out, "BAND", band.name, 'E');  // some loggers give FREQ only
  appendField(out, "FREQ", frequency, 'N');
  appendField(out, "MODE", mode.mode, 'E');
  if (mode.submode[0] != '\0') appendField(out, "SUBMODE", mode.submode, 'S');
  appendField(out, "RST_SENT", mode.report, 'S');
  appendField(out, "RST_RCVD", mode.report, 'S');
  appendField(out, "NAME", pick(kNames), 'S');
  appendField(out, "QTH", pick(kPlaces), 'S');
  std::string grid = "JO00";
  // Grid fields use the 18 letters A to R. The square is random and has no tie to the entity's
  // location.
  grid[0] = static_cast<char>('A' + m_random() % 18);
  grid[1] = static_cast<char>('A' + m_random() % 18);
  grid[2] = static_cast<char>('0' + m_random() % 10);
  grid[3] = static_cast<char>('0' + m_random() % 10);
  appendField(out, "GRIDSQUARE", grid, 0);
  appendField(out, "DXCC", entity->dxcc, 'N');
  appendField(out, "COUNTRY", entity->name, 'S');
  appendField(out, "CQZ", entity->cqz, 'N');
  appendField(out, "ITUZ", entity->ituz, 'N');
  appendField(out, "CONT", entity->cont, 'E');
  appendField(out, "QSL_SENT", status(40), 'E');
  appendField(out, "QSL_RCVD", status(25), 'E');
  if (percent() < 10) appendField(out, "QSL_VIA", pickCall(), 'S');
  appendField(out, "LOTW_QSL_SENT", status(70), 'E');
  appendField(out, "LOTW_QSL_RCVD", status(35), 'E');
  appendField(out, "EQSL_QSL_SENT", status(50), 'E');
  appendField(out, "EQSL_QSL_RCVD", status(30), 'E');
  if (percent() < 5) appendField(out, "APP_LOGGER32_QSL", "Y", 0);
  // Two separate rolls: half of the records get a power, and 70 % of those say 100.
  if (percent() < 50) appendField(out, "TX_PWR", percent() < 70 ? "100" : "5", 'N');
  appendField(out, "OPERATOR", "SP9XYZ", 'S');
  appendField(out, "STATION_CALLSIGN", "SP9XYZ", 'S');
  if (percent() < 60) appendField(out, "COMMENT", pick(kComments), 'S');

  const char* lineEnd = m_layout == Layout::RecordPerLine ? "\r\n" : "\n";
  if (percent() < 2) {
    // A NOTES value over two or three lines; its length counts the line breaks it holds.
    const std::size_t lines = 2 + m_random() % 2;
    std::string value;
    for (std::size_t i = 0; i < lines; ++i) {
      if (i > 0) value += lineEnd;
      // Takes neighbouring lines from a start that moves with the serial: serial 5 with two lines
      // uses entries 1 and 2.
      value += kNoteLines[(m_serial + i) % kNoteLines.size()];
    }
    appendField(out, "NOTES", value, 'M');
  }
  out += m_lowerCase ? "<eor>" : "<EOR>";
  out += lineEnd;
  // The extra break leaves a blank line between records in this layout.
  if (m_layout == Layout::FieldPerLine) out += lineEnd;
}

// Goes on from the generator's present state, so a second call gives a new header but later QSOs.
std::string LogGenerator::log(std::size_t qsos) {
  std::string text = header();
  for (std::size_t i = 0; i < qsos; ++i) appendRecord(text);
  return text;
}

// Draws the next record and joins its non-empty lines, each with a space in front, so the result
// starts with a space and has no line breaks.
std::string LogGenerator::gatheredRecord() {
  std::string raw;
  appendRecord(raw);
  std::string record;
  std::size_t start = 0;
  while (start < raw.size()) {
    auto end = raw.find_first_of("\r\n", start);
    if (end == std::string::npos) end = raw.size();
    const std::string line = raw.substr(start, end - start);
    if (!line.empty()) {
      record += ' ';
      record += line;
    }
    // Skips the whole run of break characters, so CR LF and blank lines add nothing. At the end of
    // the text there is no next start and the loop stops.
    start = raw.find_first_not_of("\r\n", end);
    if (start == std::string::npos) break;
  }
  return record;
}

}  // namespace logsieve::bench
