// SPDX-License-Identifier: GPL-3.0-or-later
// An INI text file edited in place: what the program does not know stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "filter/calendar_date.h"
#include "settings/date_format.h"

namespace logsieve::settings {

// Sections and keys are matched ignoring ASCII letter case. A section that appears twice reads
// as one, the first occurrence of a key winning. Writing a key that exists replaces its line; a
// new key goes after the last key of its section, a new section at the end of the file. Lines
// the program never writes keep their bytes and their line ends.
class IniFile {
 public:
  // At most this many characters of a value are used on reading.
  static constexpr std::size_t kMaxValueLength = 2047;
  // A larger file is not read (no settings file comes near it).
  static constexpr std::size_t kMaxFileSize = std::size_t{1} << 20;

  struct Load;
  // Reads the file at `path`. A missing file gives an empty IniFile; anything but a regular file
  // ("not a regular file") or one larger than kMaxFileSize ("larger than 1 MiB") is not read.
  static Load load(const std::string& path);

  // Takes the text of a file: CR LF, CR and LF each end a line; a character 26 ends the text; a
  // UTF-8 byte-order mark at the start is skipped (and written back by text()).
  void parse(std::string_view text);
  // The whole file as it is to be written.
  std::string text() const;
  // Writes text() to `path` atomically; the system's reason when that fails.
  std::optional<std::string> save(const std::string& path) const;

  bool hasSection(std::string_view section) const;
  bool hasKey(std::string_view section, std::string_view key) const;
  // The value without blanks and tabs around it and cut at kMaxValueLength; nothing when the
  // key is missing.
  std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

  std::string readString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // Decimal, or hexadecimal after "0x"/"0X" (up to 0xFFFFFFFF, read as two's complement);
  // `fallback` when missing or not a 32-bit integer.
  std::int32_t readInt(std::string_view section, std::string_view key, std::int32_t fallback) const;
  // Any non-zero integer is true: "2", "-1" and "0x1" all read as true, "yes" as `fallback`.
  bool readBool(std::string_view section, std::string_view key, bool fallback) const;
  // A real calendar date in `format`, else `fallback`.
  filter::CalendarDate readDate(std::string_view section, std::string_view key,
                                filter::CalendarDate fallback, const DateFormat& format) const;

  // A value holding a line break is cut there, so it cannot add lines of its own.
  void writeString(std::string_view section, std::string_view key, std::string_view value);
  void writeInt(std::string_view section, std::string_view key, std::int64_t value);
  void writeBool(std::string_view section, std::string_view key, bool value);
  void writeDate(std::string_view section, std::string_view key, filter::CalendarDate date,
                 const DateFormat& format);
  // Removes every line of the key in every occurrence of the section.
  void deleteKey(std::string_view section, std::string_view key);
  // Removes every occurrence of the section with all its lines.
  void eraseSection(std::string_view section);

 private:
  struct Line {
    std::string text;    // without its line end
    std::string ending;  // "\r\n", "\n", "\r", or "" for a last line without one
    std::string key;     // folded key name, for key lines
    bool isKey = false;
    bool removed = false;
  };
  struct Section {
    bool hasHeader = false;  // false only for the lines before the first section
    bool removed = false;
    Line header;
    std::vector<Line> body;     // up to and including the last key line
    std::vector<Line> trailer;  // blank lines and the like after the last key
    std::unordered_map<std::string, std::size_t> keys;  // folded key -> first line in body
  };

  const Line* findLine(std::string_view section, std::string_view key) const;
  Section& sectionForWriting(std::string_view section);
  Line makeLine(std::string text) const;

  std::vector<Section> m_sections;
  std::unordered_map<std::string, std::vector<std::size_t>> m_index;  // folded name -> sections
  std::string m_newline = "\n";  // the file's own line end, for the lines the program adds
  bool m_byteOrderMark = false;
};

struct IniFile::Load {
  IniFile file;
  bool found = false;
  std::optional<std::string> error;  // the system's reason when the file exists but is unreadable
};

}  // namespace logsieve::settings
