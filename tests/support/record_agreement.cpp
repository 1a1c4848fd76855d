// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/record_agreement.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "adif/field_readers.h"
#include "adif/inventory_gatherer.h"
#include "adif/record_reader.h"
#include "adif/source_inventory.h"
#include "base/line_reader.h"
#include "base/text.h"
#include "lists/reference_lists.h"

namespace logsieve::testing {
namespace {

// Reads one file twice, through the record reader of a run and through the gatherer of the
// analysis, and turns both into lists of the same plain form. The lists are then compared record
// by record, first the text, then the call, then the field names. Names and calls collected on the
// way are finally held against the inventory the gatherer filled. The first difference ends the
// comparison and becomes the returned text.
struct Seen {
  std::string text;
  std::optional<std::string> call;  // upper case; none without a CALL tag
};

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = base::upperAscii(c);
  return out;
}

// The cast keeps bytes from 128 up, which would be negative where char is signed and so be
// dropped.
std::string squeezed(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (static_cast<unsigned char>(c) > 32) out += c;
  }
  return out;
}

// A missing tag gives no value, while a tag that counts zero characters still gives a call, so the
// two stay distinct in comparisons.
std::optional<std::string> countedCall(std::string_view text) {
  const std::string up = upper(text);
  if (up.find("<CALL:") == std::string::npos) return std::nullopt;
  return std::string(adif::countedFieldValue(up, "CALL"));
}

// The names as the analysis takes them: from each "<" to the first ":" after it, upper-cased,
// none empty or longer than 255 bytes.
std::set<std::string> namesIn(std::string_view text) {
  std::set<std::string> names;
  // The search resumes right after each "<", so names may overlap: "<A<B:1>" gives both "A<B" and
  // "B". Once no colon follows, no later "<" can have one either, and the loop may end.
  for (std::size_t lt = text.find('<'); lt != std::string_view::npos; lt = text.find('<', lt + 1)) {
    const std::size_t colon = text.find(':', lt + 1);
    if (colon == std::string_view::npos) break;
    const std::size_t length = colon - lt - 1;
    if (length > 0 && length <= 255) names.insert(upper(text.substr(lt + 1, length)));
  }
  return names;
}

std::set<std::string> squeezedAll(const std::set<std::string>& names) {
  std::set<std::string> out;
  for (const std::string& name : names) out.insert(squeezed(name));
  return out;
}

std::optional<std::vector<Seen>> runRecords(const std::string& path, std::string& error) {
  adif::RecordReader reader;
  if (auto failure = reader.open(path)) {
    error = *failure;
    return std::nullopt;
  }
  std::vector<Seen> seen;
  while (true) {
    std::int64_t lines = 0;
    const auto step = reader.readLines(adif::kLinesPerRead, lines);
    if (step == adif::RecordReader::Step::End) return seen;
    if (step == adif::RecordReader::Step::Failed) {
      error = reader.error();
      return std::nullopt;
    }
    // One read may leave a complete record waiting. Its text is copied before finishRecord, since
    // the reference belongs to the reader.
    while (reader.recordComplete()) {
      const adif::Record& record = reader.record();
      seen.push_back({record.text, countedCall(record.text)});
      reader.finishRecord();
    }
  }
}

struct Watch : adif::InventoryGatherer::RecordWatch {
  std::vector<Seen> seen;
  // A null call means no CALL tag and an empty view an empty call. Both texts are copied because
  // views do not own their bytes.
  void record(std::string_view text, const std::string_view* call) override {
    seen.push_back({std::string(text), call ? std::optional(upper(*call)) : std::nullopt});
  }
};

std::string describe(std::size_t index, const Seen& run, const Seen& analysis,
                     const std::string& what) {
  return "record " + std::to_string(index) + ": " + what + "\n  run:      [" + run.text +
         "] call " + run.call.value_or("(none)") + "\n  analysis: [" + analysis.text + "] call " +
         analysis.call.value_or("(none)");
}

}  // namespace

std::string recordDisagreement(const std::string& path) {
  std::string error;
  const std::optional<std::vector<Seen>> run = runRecords(path, error);
  if (!run) return "the run cannot read " + path + ": " + error;

  adif::SourceInventory inventory;
  adif::InventoryGatherer gatherer(inventory);
  Watch watch;
  gatherer.setRecordWatch(&watch);
  base::LineReader reader;
  if (auto failure = reader.open(path)) return "the analysis cannot open " + path + ": " + *failure;
  adif::InventoryGatherer::watchTags(reader);
  // The loop ends at the first read that yields no lines, so the reader's error is checked
  // afterwards to tell a failure from the end of the file.
  while (gatherer.readLines(reader) > 0) {
  }
  if (!reader.error().empty()) return "the analysis cannot read " + path + ": " + reader.error();
  gatherer.finish();
  gatherer.sortNames();
  const std::vector<Seen>& analysed = watch.seen;

  // With different counts, the first differing record in the common part shows where the two went
  // apart. If 3 records equal the first 3 of 4, only the counts are reported.
  if (run->size() != analysed.size()) {
    std::string text = "the run reads " + std::to_string(run->size()) + " records, the analysis " +
                       std::to_string(analysed.size());
    const std::size_t common = std::min(run->size(), analysed.size());
    for (std::size_t i = 0; i < common; ++i) {
      if (squeezed((*run)[i].text) != squeezed(analysed[i].text))
        return text + "; first difference at " + describe(i, (*run)[i], analysed[i], "");
    }
    return text;
  }

  std::set<std::string> names;
  std::map<std::string, int> calls;
  for (std::size_t i = 0; i < run->size(); ++i) {
    const Seen& r = (*run)[i];
    const Seen& a = analysed[i];
    if (squeezed(r.text) != squeezed(a.text)) return describe(i, r, a, "other lines");
    // Either match is enough: the call of the run's record, or the one counted in the analysis'
    // own text, whose untrimmed lines can shift what the count covers.
    if (a.call != r.call && a.call != countedCall(a.text)) return describe(i, r, a, "other call");
    const std::set<std::string> own = namesIn(a.text);
    if (squeezedAll(own) != squeezedAll(namesIn(r.text)))
      return describe(i, r, a, "other field names");
    names.insert(own.begin(), own.end());
    if (a.call) ++calls[*a.call];
  }

  // The vectors are compared in order, so the set's byte order has to give way to the order that
  // ignores case.
  std::vector<std::string> sorted(names.begin(), names.end());
  std::sort(sorted.begin(), sorted.end(), [](const std::string& x, const std::string& y) {
    return lists::lessIgnoringCase(x, y);
  });
  if (sorted != inventory.fieldNames) return "the inventory holds other field names";
  for (const auto& [call, count] : calls) {
    // Calls seen 11 times or more share the last list: 3 records look in list 3, 14 look in list
    // 11. Empty calls are not looked up.
    if (!call.empty() && !inventory.callInList(call, std::min(count, 11)))
      return "the inventory does not hold " + call + " in list " + std::to_string(count);
  }
  return {};
}

}  // namespace logsieve::testing
