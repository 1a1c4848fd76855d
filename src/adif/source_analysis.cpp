// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/source_analysis.h"

#include <sys/stat.h>

#include <algorithm>
#include <string_view>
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

// Position of the first "<" of a field tag in the text ("<", a name, ":" and a digit), or npos.
std::size_t firstFieldTag(std::string_view text) {
  for (std::size_t lt = text.find('<'); lt != npos; lt = text.find('<', lt + 1)) {
    std::size_t i = lt + 1;
    while (i < text.size() && text[i] != ':' && text[i] != '<' && text[i] != '>') ++i;
    if (i > lt + 1 && i + 1 < text.size() && text[i] == ':' && isDigit(text[i + 1])) return lt;
  }
  return npos;
}

// Where "<EOR>" and "<EOH>" first stand at or after `from`, found in one pass.
struct EndTags {
  std::size_t eor = npos;
  std::size_t eoh = npos;
};
EndTags findEndTags(std::string_view text, std::size_t from, bool wantEoh) {
  EndTags found;
  const std::string_view rest = text.substr(from);
  forEachByte(rest, '<', [&](std::size_t i) {
    if (i + 5 > rest.size() || rest[i + 1] != 'E' || rest[i + 2] != 'O' || rest[i + 4] != '>') {
      return true;
    }
    if (rest[i + 3] == 'R' && found.eor == npos) found.eor = from + i;
    if (rest[i + 3] == 'H' && found.eoh == npos) found.eoh = from + i;
    return found.eor == npos || (wantEoh && found.eoh == npos);
  });
  return found;
}

// Names are short: a loop beats a call to memcmp.
bool sameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Gathers the inventory line by line. The record text is kept upper-cased: every name and call
// the analysis takes from it is upper case. The record being gathered is m_record from m_start
// on; records ended on a line are passed over, not erased, so a log on one line stays linear.
class Analyser {
 public:
  explicit Analyser(SourceInventory& inventory) : m_inventory(inventory) {}

  void addLine(std::string_view line) {
    if (m_start > 0) {
      m_record.erase(0, m_start);
      m_start = 0;
    }
    const std::size_t lineStart = m_record.size();
    m_record += ' ';
    m_record += line;
    std::transform(m_record.begin() + static_cast<std::ptrdiff_t>(lineStart), m_record.end(),
                   m_record.begin() + static_cast<std::ptrdiff_t>(lineStart), upperAscii);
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

  // Field names in alphabetical order, letter case ignored.
  void sortNames() {
    std::sort(
        m_inventory.fieldNames.begin(), m_inventory.fieldNames.end(),
        [](const std::string& a, const std::string& b) { return lists::lessIgnoringCase(a, b); });
  }

 private:
  // The first names of the previous record, in order, by their place in fieldNames: most
  // records carry the names of the one before, with now and then a field more or less, so a
  // name is first compared with the next one or two names there.
  static constexpr std::size_t kRecentNames = 64;
  static constexpr std::size_t kNoName = static_cast<std::size_t>(-1);

  // Longer candidates are not gathered: no field has such a name, and a run of "<" before a
  // ":" would otherwise keep one name per "<", their lengths adding up to the square of the run.
  static constexpr std::size_t kMaxNameLength = 255;

  // Every "<" starts a candidate name running to the next ":" anywhere after it, so a "<" inside
  // a value gives an extra, meaningless name; "<EOR>" gives none when no ":" follows.
  void analyseRecord(std::string_view upper) {
    std::size_t colon = 0;
    std::size_t callTag = npos;
    m_previousPlace = 0;
    m_current.clear();
    forEachByte(upper, '<', [&](std::size_t lt) {
      if (colon <= lt) {
        colon = lt + 1;
        while (colon < upper.size() && upper[colon] != ':') ++colon;
        if (colon == upper.size()) return false;
      }
      const std::string_view name = upper.substr(lt + 1, colon - lt - 1);
      if (name.empty() || name.size() > kMaxNameLength) return true;
      const std::size_t index = nameIndex(name);
      if (m_current.size() < kRecentNames) m_current.push_back(index);
      if (callTag == npos && index == m_callIndex) callTag = lt;
      return true;
    });
    m_previous.swap(m_current);
    // The first "<CALL:" is the first candidate named CALL.
    if (callTag != npos) m_inventory.countCall(countedFieldValue(upper.substr(callTag), "CALL"));
  }

  // The place of the name in fieldNames, which gains it when it is new.
  std::size_t nameIndex(std::string_view name) {
    for (std::size_t ahead = 0; ahead < 2; ++ahead) {
      const std::size_t place = m_previousPlace + ahead;
      if (place < m_previous.size() && sameBytes(m_inventory.fieldNames[m_previous[place]], name)) {
        m_previousPlace = place + 1;
        return m_previous[place];
      }
    }
    const auto found = m_seen.find(name);
    if (found != m_seen.end()) return found->second;
    const std::size_t index = m_inventory.fieldNames.size();
    m_inventory.fieldNames.emplace_back(name);
    m_seen.emplace(m_inventory.fieldNames.back(), index);
    if (name == "CALL") m_callIndex = index;
    return index;
  }

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };

  SourceInventory& m_inventory;
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> m_seen;
  std::vector<std::size_t> m_previous;
  std::vector<std::size_t> m_current;
  std::size_t m_previousPlace = 0;  // the next name of m_previous to compare
  std::size_t m_callIndex = kNoName;
  std::string m_record;
  std::size_t m_start = 0;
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

  LineReader reader;
  if (auto error = reader.open(path)) return fail(*error);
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
  std::int64_t position = 0;
  std::string_view line;
  while (reader.next(line)) {
    frontEnd.setProgressPosition(++position);
    frontEnd.processEvents();
    analyser.addLine(line);
    if (stopRequested) {
      inventory.fieldNames.clear();
      reader.close();
      hideProgress();
      return AnalysisOutcome::Stopped;
    }
  }
  if (!reader.error().empty()) return fail(reader.error());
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
