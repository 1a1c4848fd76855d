// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/source_analysis.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <limits>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "adif/field_readers.h"
#include "adif/line_reader.h"
#include "adif/text.h"
#include "lists/reference_lists.h"

namespace logsieve::adif {
namespace {

constexpr auto npos = std::string_view::npos;

bool isFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::uint64_t fileSize(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

// Position of the first "<" of a field tag in the text ("<", a name, ":" and a digit), or npos.
std::size_t firstFieldTag(std::string_view text) {
  for (std::size_t lt = text.find('<'); lt != npos; lt = text.find('<', lt + 1)) {
    std::size_t i = lt + 1;
    while (i < text.size() && text[i] != ':' && text[i] != '<' && text[i] != '>') ++i;
    if (i > lt + 1 && i + 1 < text.size() && text[i] == ':' && isDigit(text[i + 1])) return lt;
  }
  return npos;
}

// Where "<EOR>" and "<EOH>" (in any case) first stand at or after `from`, found in one pass.
struct EndTags {
  std::size_t eor = npos;
  std::size_t eoh = npos;
};
EndTags findEndTags(std::string_view text, std::size_t from, bool wantEoh) {
  EndTags found;
  const std::string_view rest = text.substr(from);
  for (ByteScanner lt(rest, '<'); lt.next();) {
    const std::size_t i = lt.position();
    if (i + 5 > rest.size() || upperAscii(rest[i + 1]) != 'E' || upperAscii(rest[i + 2]) != 'O' ||
        rest[i + 4] != '>') {
      continue;
    }
    const char letter = upperAscii(rest[i + 3]);
    if (letter == 'R' && found.eor == npos) found.eor = from + i;
    if (letter == 'H' && found.eoh == npos) found.eoh = from + i;
    if (found.eor != npos && (!wantEoh || found.eoh != npos)) break;
  }
  return found;
}

// Gathers the inventory line by line. The record text keeps its letter case: names and calls are
// upper-cased as they are taken, tags found in any case. The record being gathered is m_record from
// m_start on; records ended on a line are passed over, not erased, so a log on one line stays
// linear.
class Analyser {
 public:
  explicit Analyser(SourceInventory& inventory) : m_inventory(inventory) {}

  void addLine(std::string_view line) {
    if (m_record.empty() && addRecordLine(line)) return;
    if (m_start > 0) {
      m_record.erase(0, m_start);
      m_start = 0;
    }
    const std::size_t lineStart = m_record.size();
    m_record += ' ';
    m_record += line;
    // The header's line never reaches a record, not even a record that ends on it.
    const EndTags tags = findEndTags(m_record, lineStart, true);
    if (tags.eoh != npos) {
      m_record.clear();
      m_inventory.headerFound = true;
      return;
    }
    std::size_t eor = tags.eor;
    // Where the first field tag after the last <EOR> stands: the next <EOR> lies before it
    // more often than not, and then the same tag answers again.
    std::size_t nextTag = npos;
    while (eor != npos) {
      const std::size_t restStart = eor + 5;
      if (nextTag == npos || nextTag < restStart) {
        const std::size_t found = firstFieldTag(std::string_view(m_record).substr(restStart));
        nextTag = found == npos ? npos : restStart + found;
      }
      if (nextTag == npos) {
        analyseRecord(std::string_view(m_record).substr(m_start));
        m_record.clear();
        m_start = 0;
        return;
      }
      // Another record follows on the same line: it starts afresh from one blank.
      analyseRecord(std::string_view(m_record).substr(m_start, restStart - m_start));
      const std::string_view next = trim(std::string_view(m_record).substr(restStart));
      const auto from = static_cast<std::size_t>(next.data() - m_record.data());
      m_record.resize(from + next.size());
      m_start = from - 1;
      m_record[m_start] = ' ';
      eor = findEndTags(m_record, m_start, false).eor;
    }
  }

  // Adds the names gathered from another part of the file that these lack.
  void takeNames(const std::vector<std::string>& upperNames) {
    for (const std::string& name : upperNames) internName(name);
  }

  // Field names in alphabetical order, letter case ignored.
  void sortNames() {
    std::sort(
        m_inventory.fieldNames.begin(), m_inventory.fieldNames.end(),
        [](const std::string& a, const std::string& b) { return lists::lessIgnoringCase(a, b); });
  }

 private:
  static constexpr std::size_t kNoName = static_cast<std::size_t>(-1);

  // Longer candidates are not gathered: no field has such a name, and a run of "<" before a
  // ":" would otherwise keep one name per "<", their lengths adding up to the square of the run.
  static constexpr std::size_t kMaxNameLength = 255;

  // A line that holds a whole record and nothing else (the common layout) is analysed where it
  // stands, without copying or upper-casing it: it has an end tag, no header end, and no "<"
  // after the end tag (so no second record and no name in a trailing comment). Anything else
  // goes the general way.
  bool addRecordLine(std::string_view line) {
    std::size_t eor = npos;
    for (TagStartScanner lt(line, 'e', 'e'); lt.next();) {
      if (isEndTag(line, lt.position(), 'H')) return false;
      if (isEndTag(line, lt.position(), 'R')) {
        eor = lt.position();
        break;
      }
    }
    if (eor == npos || line.find('<', eor + 1) != npos) return false;
    analyseRecord(line);
    return true;
  }

  // Whether "<EO" letter ">" stands at `lt`, in any case.
  static bool isEndTag(std::string_view text, std::size_t lt, char letter) {
    return lt + 5 <= text.size() && upperAscii(text[lt + 1]) == 'E' &&
           upperAscii(text[lt + 2]) == 'O' && upperAscii(text[lt + 3]) == letter &&
           text[lt + 4] == '>';
  }

  // Every "<" starts a candidate name running to the next ":" anywhere after it, so a "<" inside
  // a value gives an extra, meaningless name; "<EOR>" gives none when no ":" follows. Names are
  // taken upper-cased, whatever the case of `text`.
  void analyseRecord(std::string_view text) {
    // Plain pointers: the name buffer is written byte by byte, and through a char anything may
    // alias, so members would be read again on every byte.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* colon = begin;
    std::size_t callTag = npos;
    std::string_view call;
    for (ByteScanner lt(text, '<'); lt.next();) {
      const char* const start = begin + lt.position() + 1;
      if (colon < start) {
        colon = findNear(start, end, ':');
        if (colon == end) break;
      }
      const auto length = static_cast<std::size_t>(colon - start);
      if (length == 0 || length > kMaxNameLength) continue;
      const std::size_t index = nameIndex(start, length, end);
      if (callTag == npos && index == m_callIndex) {
        // The first "<CALL:" is the first candidate named CALL. Its count is looked up after
        // the names: its slot is fetched meanwhile.
        callTag = lt.position();
        call = countedValueAt(text, callTag + 6);
        m_inventory.prefetchCall(call);
      }
    }
    if (callTag != npos) m_inventory.countCall(call);
  }

  // The place in fieldNames of the name at `start` (any case), which fieldNames gains when it is
  // new. `end` is where the text ends: bytes before it may be read past the name (nullptr: none).
  std::size_t nameIndex(const char* start, std::size_t length, const char* end) {
    // A name of up to sixteen bytes is looked up by its bytes as they stand, as two words, in a
    // small cache first: a log has few names (in few spellings), met over and over.
    NameKey key;
    const bool cached = std::endian::native == std::endian::little && length <= 16 &&
                        end != nullptr && end - start >= 16;
    NameCacheSlot* slot = nullptr;
    if (cached) {
      const std::uint64_t firstMask = length >= 8 ? ~0ull : (1ull << (8 * length)) - 1;
      const std::uint64_t secondMask = length <= 8    ? 0
                                       : length == 16 ? ~0ull
                                                      : (1ull << (8 * (length - 8))) - 1;
      key = {loadWord(start) & firstMask, loadWord(start + 8) & secondMask, length};
      slot = &m_nameCache[cacheSlotOf(key)];
      if (slot->key == key) return slot->index;
    }
    char* const name = m_name.data();
    for (std::size_t k = 0; k < length; ++k) name[k] = upperAscii(start[k]);
    const std::size_t index = internName(std::string_view(name, length));
    if (slot != nullptr) *slot = {key, index};
    return index;
  }

  // The place of the upper-case name in fieldNames, which gains it when it is new.
  std::size_t internName(std::string_view upper) {
    const auto found = m_seen.find(upper);
    if (found != m_seen.end()) return found->second;
    const std::size_t index = m_inventory.fieldNames.size();
    m_inventory.fieldNames.emplace_back(upper);
    m_seen.emplace(m_inventory.fieldNames.back(), index);
    if (upper == "CALL") m_callIndex = index;
    return index;
  }

  struct NameKey {
    std::uint64_t first = 0;   // bytes 0..7 as they stand, zero-padded
    std::uint64_t second = 0;  // bytes 8..15
    std::size_t length = 0;    // 0: an empty cache slot (an empty name is never looked up)
    bool operator==(const NameKey&) const = default;
  };
  struct NameCacheSlot {
    NameKey key;
    std::size_t index = 0;
  };
  static constexpr std::size_t kNameCacheSize = 256;
  static std::size_t cacheSlotOf(const NameKey& key) {
    const std::uint64_t mixed =
        (key.first * 0x9E3779B97F4A7C15ull) ^ (key.second * 0xC2B2AE3D27D4EB4Full) ^ key.length;
    return static_cast<std::size_t>(mixed >> 56) % kNameCacheSize;
  }

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };

  SourceInventory& m_inventory;
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> m_seen;
  std::array<NameCacheSlot, kNameCacheSize> m_nameCache{};
  std::size_t m_callIndex = kNoName;
  std::string m_record;
  std::size_t m_start = 0;
  std::array<char, kMaxNameLength> m_name;  // the name being looked up, upper-cased
};

// Files smaller than this are read by one thread: starting another costs more than it saves.
constexpr std::uint64_t kSplitFileSize = std::uint64_t{32} << 20;
constexpr std::size_t kSplitWindow = std::size_t{1} << 20;

// Where a second reader can take over from the first: the start of a line that follows a line
// holding "<EOR>" and no "<" after it, near the middle of the file. After such a line no record
// is pending, whatever came before, so both halves can be analysed on their own. 0: no such
// place near the middle (for instance a log on one line).
std::uint64_t findSplitPoint(const std::string& path, std::uint64_t size) {
  if (size < kSplitFileSize || std::thread::hardware_concurrency() < 2) return 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::string window(kSplitWindow, '\0');
  const std::uint64_t windowStart = size / 2;
  const ssize_t got = ::pread(fd, window.data(), window.size(), static_cast<off_t>(windowStart));
  ::close(fd);
  if (got <= 0) return 0;
  window.resize(static_cast<std::size_t>(got));
  const std::string_view text = window;

  // Every CR and every LF ends a line; the first whole line starts after the first of them.
  const auto lineEndAfter = [&](std::size_t from) { return text.find_first_of("\r\n", from); };
  std::size_t end = lineEndAfter(0);
  while (end != npos) {
    const std::size_t start =
        end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    end = lineEndAfter(start);
    if (end == npos || end + 1 >= text.size()) return 0;
    const std::string_view line = text.substr(start, end - start);
    const std::size_t eor = findNoCase(line, "<EOR>");
    if (eor == npos || line.find('<', eor + 1) != npos) continue;
    const std::size_t next = end + (text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    return windowStart + next;
  }
  return 0;
}

// The second half of a large file, analysed by a thread of its own.
class SecondPart {
 public:
  SecondPart(const std::string& path, std::uint64_t begin, const StopFlag& stopRequested)
      : m_path(path),
        m_begin(begin),
        m_stopRequested(stopRequested),
        m_thread([this](const std::stop_token& stop) { run(stop); }) {}

  bool finished() const { return m_finished.load(std::memory_order_acquire); }
  void wait() {
    if (m_thread.joinable()) m_thread.join();
  }
  // Stops the reading early; what was gathered stays.
  void cancel() {
    m_thread.request_stop();
    wait();
  }
  std::int64_t linesRead() const { return m_lines.load(std::memory_order_relaxed); }
  // Valid once the thread has ended.
  const SourceInventory& inventory() const { return m_inventory; }
  bool complete() const { return m_complete; }

 private:
  void run(const std::stop_token& stop) {
    Analyser analyser(m_inventory);
    LineReader reader;
    if (!reader.open(m_path, m_begin, std::numeric_limits<std::uint64_t>::max())) {
      std::string_view line;
      std::int64_t lines = 0;
      bool stopped = false;
      while (reader.next(line)) {
        analyser.addLine(line);
        if ((++lines & 1023) == 0) m_lines.store(lines, std::memory_order_relaxed);
        if (stop.stop_requested() || m_stopRequested) {
          stopped = true;
          break;
        }
      }
      m_lines.store(lines, std::memory_order_relaxed);
      // A failed reading is done again by the first thread, so that its message names the
      // right line.
      m_complete = !stopped && reader.error().empty();
    }
    m_finished.store(true, std::memory_order_release);
  }

  std::string m_path;
  std::uint64_t m_begin;
  const StopFlag& m_stopRequested;
  SourceInventory m_inventory;
  bool m_complete = false;
  std::atomic<std::int64_t> m_lines{0};
  std::atomic<bool> m_finished{false};
  std::jthread m_thread;  // last: it starts when everything it uses exists, and joins first
};

}  // namespace

AnalysisOutcome analyseSourceFile(
    const std::string& path, SourceInventory& inventory, FrontEnd& frontEnd,
    StopFlag& stopRequested,
    const std::function<void(const SourceInventory&)>& restoreFieldSelection) {
  if (!isFile(path)) return AnalysisOutcome::NoFile;

  // A file that cannot be read leaves no inventory: what it held before belongs to another file.
  const auto fail = [&](const std::string& reason) {
    inventory = SourceInventory();
    frontEnd.setProgressVisible(false);
    frontEnd.setAnalysisBannerVisible(false);
    frontEnd.showMessage(MessageKind::Error, "Cannot read " + path + ": " + reason);
    return AnalysisOutcome::Failed;
  };
  const auto hideProgress = [&] {
    frontEnd.setProgressVisible(false);
    frontEnd.setAnalysisBannerVisible(false);
    frontEnd.processEvents();
  };

  const std::uint64_t split = findSplitPoint(path, fileSize(path));
  LineReader reader;
  if (auto error =
          reader.open(path, 0, split == 0 ? std::numeric_limits<std::uint64_t>::max() : split))
    return fail(*error);
  stopRequested = false;
  frontEnd.setAnalysisBannerVisible(true);
  frontEnd.processEvents();

  if (frontEnd.showsProgress()) {
    const LineCount count = countLines(path);
    if (count.error) return fail(*count.error);
    frontEnd.setProgressMaximum(count.lines);
  }

  inventory = SourceInventory();
  frontEnd.setProgressPosition(0);
  frontEnd.setProgressVisible(true);

  Analyser analyser(inventory);
  std::optional<SecondPart> second;
  if (split != 0) second.emplace(path, split, stopRequested);
  const auto secondLines = [&] { return second ? second->linesRead() : 0; };
  const auto stopped = [&] {
    if (second) {
      second->cancel();
      inventory.addCalls(second->inventory());  // the call lists stay as gathered
    }
    inventory.fieldNames.clear();
    reader.close();
    hideProgress();
    return AnalysisOutcome::Stopped;
  };

  std::int64_t position = 0;
  std::string_view line;
  bool readingSecondPart = false;
  while (true) {
    while (reader.next(line)) {
      frontEnd.setProgressPosition(++position + secondLines());
      frontEnd.processEvents();
      analyser.addLine(line);
      if (stopRequested) return stopped();
    }
    if (!reader.error().empty()) {
      second.reset();
      return fail(reader.error());
    }
    if (!second || readingSecondPart) break;
    // A character 26 in the first part ends the text there: the second part is not read.
    if (reader.endedByEndOfText()) {
      second->cancel();
      break;
    }
    while (frontEnd.showsProgress() && !second->finished()) {
      frontEnd.setProgressPosition(position + secondLines());
      frontEnd.processEvents();
      if (stopRequested) return stopped();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    second->wait();
    if (second->complete()) {
      analyser.takeNames(second->inventory().fieldNames);
      inventory.addCalls(second->inventory());
      inventory.headerFound = inventory.headerFound || second->inventory().headerFound;
      break;
    }
    if (stopRequested) return stopped();
    // The second part failed: read it here, so that a message names the line as counted from
    // the start of the file.
    second.reset();
    if (auto error = reader.open(path, split, std::numeric_limits<std::uint64_t>::max()))
      return fail(*error);
    reader.setLinesBefore(position);
    readingSecondPart = true;
  }
  reader.close();
  analyser.sortNames();

  if (!inventory.headerFound) {
    frontEnd.showMessage(MessageKind::Error, kHeaderMissingText);
    hideProgress();
    return AnalysisOutcome::HeaderMissing;
  }
  if (restoreFieldSelection) restoreFieldSelection(inventory);
  hideProgress();
  return AnalysisOutcome::Finished;
}

}  // namespace logsieve::adif
