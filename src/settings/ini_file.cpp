// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>

#include "base/files.h"
#include "base/text.h"
#include "settings/atomic_file.h"

namespace logsieve::settings {
namespace {

// Keeps an INI file as a list of sections made of its original lines, so that edits touch only the
// lines they concern. parse() splits the text and builds two lookups, from folded section name to
// section positions and from folded key to a position in the body. Reads and writes go through
// these lookups, and text() joins the lines again for save(). Because the lookups hold positions,
// deletions mark lines and sections as removed instead of taking them out of their vectors.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kTooLargeReason = "larger than 1 MiB";

std::string_view trimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Both the stored names and the names asked for must pass through here, or the lookups would miss
// on letter case.
std::string folded(std::string_view name) {
  std::string result(name);
  for (char& c : result) c = base::lowerAscii(c);
  return result;
}

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> sectionName(std::string_view line) {
  // Blanks inside the brackets are dropped and text after them is ignored: " [ Main ] x" gives
  // "Main". A "[Main" without its closing bracket is an ordinary line.
  const std::string_view text = trimBlanks(line);
  if (text.empty() || text.front() != '[') return std::nullopt;
  const auto close = text.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trimBlanks(text.substr(1, close - 1));
}

std::optional<std::int32_t> parseInt32(std::string_view text) {
  // A bare "0x" is too short for this branch; the decimal reading then stops at the "x" and
  // refuses it.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // Read as unsigned so that all 32 bits fit: "0xFFFFFFFF" becomes -1, which a signed reading
    // would refuse as out of range.
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data() + 2, end, value, 16);
    if (error != std::errc{} || next != end) return std::nullopt;
    return static_cast<std::int32_t>(value);
  }
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(text.data(), end, value);
  // The number must fill the whole text, so "12abc" and an empty text give nothing, as does a
  // value beyond 32 bits.
  if (error != std::errc{} || next != end) return std::nullopt;
  return value;
}

// Cuts a value at a line break or a character 26, which would end or split its line.
std::string_view oneLine(std::string_view value) {
  // Without such a character the search gives npos, and substr then keeps the whole value.
  return value.substr(0, value.find_first_of(std::string_view("\r\n\x1a", 3)));
}

}  // namespace

IniFile::Load IniFile::load(const std::string& path) {
  Load load;
  const int fd = base::openForReading(path);
  if (fd < 0) {
    // A missing file is no error: `found` stays false and the caller gets an empty file to work
    // with. Any other failure reports the file as found but unreadable.
    if (errno != ENOENT) {
      load.found = true;
      load.error = std::strerror(errno);
    }
    return load;
  }
  load.found = true;
  // A device or FIFO could give data without end; a huge file would take as much memory.
  struct stat info {};
  // The check is made on the open descriptor, so it concerns the very file that is read below,
  // even if the path is replaced meanwhile.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    load.error = "not a regular file";
  } else if (static_cast<std::uint64_t>(info.st_size) > kMaxFileSize) {
    load.error = kTooLargeReason;
  }
  std::string text;
  char buffer[65536];
  while (!load.error) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      // A signal interrupted the call before any data came, so the read is tried again.
      if (errno == EINTR) continue;
      load.error = std::strerror(errno);
      break;
    }
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > kMaxFileSize) load.error = kTooLargeReason;  // it grew while being read
  }
  ::close(fd);
  // After an error nothing is parsed, so a partly read text never reaches the caller as if it were
  // the file.
  if (!load.error) load.file.parse(text);
  return load;
}

void IniFile::parse(std::string_view text) {
  m_sections.clear();
  m_index.clear();
  m_newline = "\n";
  m_byteOrderMark = false;
  text = text.substr(0, text.find('\x1a'));
  // A UTF-8 byte-order mark (as some editors write) is not part of the first line.
  if (text.starts_with(kByteOrderMark)) {
    m_byteOrderMark = true;
    text.remove_prefix(kByteOrderMark.size());
  }
  // This section is not entered in m_index, so lookups by name do not reach its lines. It also
  // ensures that m_sections.back() exists for the first line.
  m_sections.emplace_back();  // the lines before the first section

  const auto closeSection = [this] {
    // Lines after the last key stay after the keys added later.
    Section& section = m_sections.back();
    // For the lines "a=1", "" and "; note", `keep` ends at 1: the last two move to the trailer,
    // and a key added later lands directly below "a=1". Positions stored in `keys` stay valid,
    // since only lines after the last key leave the body.
    std::size_t keep = section.body.size();
    while (keep > 0 && !section.body[keep - 1].isKey) --keep;
    section.trailer.assign(
        std::make_move_iterator(section.body.begin() + static_cast<std::ptrdiff_t>(keep)),
        std::make_move_iterator(section.body.end()));
    section.body.resize(keep);
  };

  bool newlineKnown = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto end = text.find_first_of("\r\n", pos);
    Line line;
    if (end == std::string_view::npos) {
      line.text = text.substr(pos);
      pos = text.size();
    } else {
      line.text = text.substr(pos, end - pos);
      // CR LF must count as one ending; taken as two, it would add an empty line after each line.
      const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
      line.ending = text.substr(end, crlf ? 2 : 1);
      pos = end + line.ending.size();
      // The first line end found decides the one used for added lines, even in a file that mixes
      // them. Without any, "\n" stays.
      if (!newlineKnown) {
        m_newline = line.ending;
        newlineKnown = true;
      }
    }

    if (const auto name = sectionName(line.text)) {
      closeSection();
      // The size before emplace_back is the position the new section will get. A repeated name
      // adds a second position, in file order, which makes the first occurrence win on reading.
      m_index[folded(*name)].push_back(m_sections.size());
      Section& section = m_sections.emplace_back();
      section.hasHeader = true;
      section.header = std::move(line);
      continue;
    }
    Section& section = m_sections.back();
    const auto equals = line.text.find('=');
    // The first "=" splits the line, so "a=b=c" has the key "a" and the value "b=c". A line such
    // as ";a=1" also counts as a key line, with the key ";a".
    if (equals != std::string::npos) {
      line.isKey = true;
      line.key = folded(trimBlanks(std::string_view(line.text).substr(0, equals)));
      // try_emplace keeps the first position when a key is repeated. The later line stays in the
      // body, marked as a key line, so it is written back and deleteKey can find it.
      section.keys.try_emplace(line.key, section.body.size());
    }
    section.body.push_back(std::move(line));
  }
  closeSection();
}

std::string IniFile::text() const {
  // The lines that remain are gathered first, because whether a line needs an ending depends on
  // whether another one follows it.
  std::vector<const Line*> lines;
  for (const Section& section : m_sections) {
    if (section.removed) continue;
    if (section.hasHeader) lines.push_back(&section.header);
    for (const Line& line : section.body) {
      if (!line.removed) lines.push_back(&line);
    }
    for (const Line& line : section.trailer) lines.push_back(&line);
  }
  std::string result(m_byteOrderMark ? kByteOrderMark : std::string_view());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    result += lines[i]->text;
    // A last line read without an ending gets one when lines follow it.
    result += lines[i]->ending.empty() && i + 1 < lines.size() ? m_newline : lines[i]->ending;
  }
  return result;
}

std::optional<std::string> IniFile::save(const std::string& path) const {
  return replaceFileAtomically(path, text());
}

bool IniFile::hasSection(std::string_view section) const {
  return m_index.find(folded(section)) != m_index.end();
}

bool IniFile::hasKey(std::string_view section, std::string_view key) const {
  return findLine(section, key) != nullptr;
}

// Tries the occurrences in file order, so a key missing from the first [Main] is still found in a
// second one. The pointer refers into m_sections and holds only until the file is next changed.
const IniFile::Line* IniFile::findLine(std::string_view section, std::string_view key) const {
  const auto found = m_index.find(folded(section));
  if (found == m_index.end()) return nullptr;
  const std::string foldedKey = folded(key);
  for (const std::size_t index : found->second) {
    const Section& occurrence = m_sections[index];
    const auto line = occurrence.keys.find(foldedKey);
    if (line != occurrence.keys.end()) return &occurrence.body[line->second];
  }
  return nullptr;
}

std::optional<std::string_view> IniFile::value(std::string_view section,
                                               std::string_view key) const {
  const Line* line = findLine(section, key);
  if (line == nullptr) return std::nullopt;
  const std::string_view text = line->text;
  // The view points into the stored line, so copy it before editing the file. Blanks are trimmed
  // before the cut, so they do not count towards the length.
  return trimBlanks(text.substr(text.find('=') + 1)).substr(0, kMaxValueLength);
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  return std::string(value(section, key).value_or(fallback));
}

std::int32_t IniFile::readInt(std::string_view section, std::string_view key,
                              std::int32_t fallback) const {
  const auto text = value(section, key);
  if (!text) return fallback;
  return parseInt32(*text).value_or(fallback);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool fallback) const {
  // The fallback travels as 1 or 0, so a missing or unreadable number gives it back unchanged.
  return readInt(section, key, fallback ? 1 : 0) != 0;
}

filter::CalendarDate IniFile::readDate(std::string_view section, std::string_view key,
                                       filter::CalendarDate fallback,
                                       const DateFormat& format) const {
  const auto text = value(section, key);
  if (!text || text->empty()) return fallback;
  return format.parse(*text).value_or(fallback);
}

IniFile::Line IniFile::makeLine(std::string text) const {
  Line line;
  line.text = std::move(text);
  line.ending = m_newline;
  return line;
}

// Finds the section that takes a new key: the first occurrence when there are several, otherwise a
// new one at the end.
IniFile::Section& IniFile::sectionForWriting(std::string_view section) {
  const std::string name = folded(section);
  const auto found = m_index.find(name);
  if (found != m_index.end()) return m_sections[found->second.front()];
  // An IniFile that was never parsed has no sections. Adding the one without a header keeps the
  // layout parse() makes, with named sections from position 1.
  if (m_sections.empty()) m_sections.emplace_back();
  m_index[name].push_back(m_sections.size());
  Section& added = m_sections.emplace_back();
  added.hasHeader = true;
  added.header = makeLine("[" + std::string(oneLine(section)) + "]");
  return added;
}

// An existing key is looked for in all occurrences of the section before a line is added;
// otherwise a key held by the second occurrence would be written again into the first. The key
// takes the caller's spelling.
void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
  std::string text = std::string(key) + "=" + std::string(oneLine(value));
  const std::string foldedKey = folded(key);
  const auto found = m_index.find(folded(section));
  if (found != m_index.end()) {
    for (const std::size_t index : found->second) {
      Section& occurrence = m_sections[index];
      const auto line = occurrence.keys.find(foldedKey);
      if (line != occurrence.keys.end()) {
        // Only the text changes, so the line keeps its place and its ending. Later duplicates are
        // left alone, since reading takes the first.
        occurrence.body[line->second].text = std::move(text);
        return;
      }
    }
  }
  Section& target = sectionForWriting(section);
  Line line = makeLine(std::move(text));
  line.isKey = true;
  line.key = foldedKey;
  // The position must be taken before push_back. The body ends at the last key line, so the new
  // key goes before the trailer.
  target.keys.emplace(foldedKey, target.body.size());
  target.body.push_back(std::move(line));
}

void IniFile::writeInt(std::string_view section, std::string_view key, std::int64_t value) {
  writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
  writeString(section, key, value ? "1" : "0");
}

void IniFile::writeDate(std::string_view section, std::string_view key, filter::CalendarDate date,
                        const DateFormat& format) {
  writeString(section, key, format.format(date));
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
  const auto found = m_index.find(folded(section));
  if (found == m_index.end()) return;
  const std::string foldedKey = folded(key);
  for (const std::size_t index : found->second) {
    Section& occurrence = m_sections[index];
    // Dropping the key from the map hides it from lookups, and writing it again adds a fresh line.
    // An occurrence whose map lacks the key has no lines of it to mark.
    if (occurrence.keys.erase(foldedKey) == 0) continue;
    for (Line& line : occurrence.body) {
      // Marked, not erased: taking a line out would shift the positions that `keys` holds for the
      // lines after it.
      if (line.isKey && line.key == foldedKey) line.removed = true;
    }
  }
}

void IniFile::eraseSection(std::string_view section) {
  const auto found = m_index.find(folded(section));
  if (found == m_index.end()) return;
  // The sections stay in place because m_index holds positions of others behind them. With the
  // name gone from the index, a later write starts a new section at the end.
  for (const std::size_t index : found->second) m_sections[index].removed = true;
  m_index.erase(found);
}

}  // namespace logsieve::settings
