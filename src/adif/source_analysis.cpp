// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/source_analysis.h"

#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <unordered_set>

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

// Whether the text holds a field tag: "<", a name, ":" and a digit.
bool holdsFieldTag(std::string_view text) {
  for (std::size_t lt = text.find('<'); lt != npos; lt = text.find('<', lt + 1)) {
    std::size_t i = lt + 1;
    while (i < text.size() && text[i] != ':' && text[i] != '<' && text[i] != '>') ++i;
    if (i > lt + 1 && i + 1 < text.size() && text[i] == ':' && isDigit(text[i + 1])) return true;
  }
  return false;
}

// Gathers the inventory line by line. The record text is kept upper-cased: every name and call
// the analysis takes from it is upper case.
class Analyser {
 public:
  explicit Analyser(SourceInventory& inventory) : m_inventory(inventory) {}

  void addLine(std::string_view line) {
    const std::size_t lineStart = m_record.size();
    m_record += ' ';
    m_record += line;
    std::transform(m_record.begin() + static_cast<std::ptrdiff_t>(lineStart), m_record.end(),
                   m_record.begin() + static_cast<std::ptrdiff_t>(lineStart), upperAscii);
    // The header's line never reaches a record, not even a record that ends on it.
    if (std::string_view(m_record).find("<EOH>", lineStart) != npos) {
      m_record.clear();
      m_inventory.headerFound = true;
      return;
    }
    std::size_t eor = std::string_view(m_record).find("<EOR>", lineStart);
    while (eor != npos) {
      const std::string_view rest = std::string_view(m_record).substr(eor + 5);
      if (!holdsFieldTag(rest)) {
        analyseRecord(m_record);
        m_record.clear();
        return;
      }
      // Another record follows on the same line: it starts afresh from one blank.
      analyseRecord(std::string_view(m_record).substr(0, eor + 5));
      const std::string_view next = trim(rest);
      const auto from = static_cast<std::size_t>(next.data() - m_record.data());
      m_record.erase(from + next.size());
      m_record.erase(0, from - 1);
      m_record[0] = ' ';
      eor = std::string_view(m_record).find("<EOR>");
    }
  }

  // Field names in alphabetical order, letter case ignored.
  void sortNames() {
    std::sort(
        m_inventory.fieldNames.begin(), m_inventory.fieldNames.end(),
        [](const std::string& a, const std::string& b) { return lists::lessIgnoringCase(a, b); });
  }

 private:
  // Every "<" starts a candidate name running to the next ":" anywhere after it, so a "<" inside
  // a value gives an extra, meaningless name; "<EOR>" gives none when no ":" follows.
  void analyseRecord(std::string_view upper) {
    std::size_t colon = 0;
    for (std::size_t lt = upper.find('<'); lt != npos; lt = upper.find('<', lt + 1)) {
      if (colon <= lt) colon = upper.find(':', lt + 1);
      if (colon == npos) break;
      const std::string_view name = upper.substr(lt + 1, colon - lt - 1);
      if (!name.empty() && m_seen.find(name) == m_seen.end()) {
        m_seen.emplace(name);
        m_inventory.fieldNames.emplace_back(name);
      }
    }
    if (findFieldTag(upper, "CALL") != npos)
      m_inventory.countCall(countedFieldValue(upper, "CALL"));
  }

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };

  SourceInventory& m_inventory;
  std::unordered_set<std::string, Hash, std::equal_to<>> m_seen;
  std::string m_record;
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
