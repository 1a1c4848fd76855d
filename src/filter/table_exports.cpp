// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/table_exports.h"

#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "adif/field_readers.h"
#include "adif/output_paths.h"
#include "adif/record_rule.h"
#include "adif/source_analysis.h"
#include "base/line_count.h"
#include "base/line_reader.h"
#include "base/output_file.h"
#include "base/text.h"

namespace logsieve::filter {
namespace {

// The field columns: names in order of first appearance, and the widest cell of each (its name
// included). Found in a first pass over the file so that the table never has to be held whole.
struct TableColumns {
  std::vector<std::string> names;
  std::vector<std::size_t> widths;
  std::unordered_map<std::string, std::size_t> byName;

  std::optional<std::size_t> find(const std::string& name) const {
    const auto hit = byName.find(name);
    if (hit == byName.end()) return std::nullopt;
    return hit->second;
  }
  std::size_t add(const std::string& name) {
    byName.emplace(name, names.size());
    names.push_back(name);
    widths.push_back(name.size());
    return names.size() - 1;
  }
};

enum class HeaderSkip { Found, Missing, ReadFailed };

// Skips everything up to and including the line holding "<eoh>"; a header with nothing after it
// counts as missing.
HeaderSkip skipHeader(base::LineReader& reader) {
  std::string_view line;
  while (reader.next(line)) {
    if (adif::endsHeader(line)) {
      if (!reader.error().empty()) return HeaderSkip::ReadFailed;
      return reader.atEnd()
                 ? (reader.error().empty() ? HeaderSkip::Missing : HeaderSkip::ReadFailed)
                 : HeaderSkip::Found;
    }
  }
  return reader.error().empty() ? HeaderSkip::Missing : HeaderSkip::ReadFailed;
}

// A cell shows each line break of a multi-line value as one blank.
void showLineBreaksAsBlanks(std::string& value) {
  if (value.find_first_of("\r\n") == std::string::npos) return;
  std::size_t out = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
    value[out++] = (value[i] == '\r' || value[i] == '\n') ? ' ' : value[i];
  }
  value.resize(out);
}

using RowHandler = std::function<bool(std::vector<adif::TableCell>& cells)>;
using LineHandler = std::function<bool(std::int64_t linesRead)>;

enum class RowsRead { All, Stopped, Failed };

// Gathers the lines after the header into records and hands each record's cells on, until
// `onLine` or `onRow` says no. The lines of one record were written from one record text, so they
// are joined again by a two-character line break: the declared lengths were counted over "@@",
// which the output turned into CR LF. Joining by one blank instead would make a value read one
// character too far per break and swallow the start of the next field.
RowsRead readRows(base::LineReader& reader, const LineHandler& onLine, const RowHandler& onRow) {
  std::string gathered;
  std::int64_t lines = 0;
  std::string_view line;
  while (reader.next(line)) {
    if (!onLine(++lines)) return RowsRead::Stopped;
    gathered += gathered.empty() ? " " : "\r\n";
    gathered += line;
    if (adif::findRecordEnd(line) == adif::npos) continue;
    std::vector<adif::TableCell> cells = adif::parseTableRow(gathered);
    gathered.clear();
    for (adif::TableCell& cell : cells) {
      showLineBreaksAsBlanks(cell.name);
      showLineBreaksAsBlanks(cell.value);
    }
    if (!onRow(cells)) return RowsRead::All;
  }
  return reader.error().empty() ? RowsRead::All : RowsRead::Failed;
}

// One blank and the padded cell per column, the whole line trimmed.
void appendTextLine(const std::vector<std::string_view>& cells, const TableColumns& columns,
                    std::string& line) {
  line.clear();
  for (std::size_t column = 0; column < cells.size(); ++column) {
    line += ' ';
    line += cells[column];
    if (cells[column].size() < columns.widths[column]) {
      line.append(columns.widths[column] - cells[column].size(), ' ');
    }
  }
  const std::string_view trimmed = base::trim(line);
  const auto begin = static_cast<std::size_t>(trimmed.data() - line.data());
  line.resize(begin + trimmed.size());
  line.erase(0, begin);
  line += "\r\n";
}

// Every cell trimmed and quoted, a double quote inside doubled.
void appendCsvLine(const std::vector<std::string_view>& cells, char separator, std::string& line) {
  line.clear();
  for (std::size_t column = 0; column < cells.size(); ++column) {
    if (column > 0) line += separator;
    line += '"';
    for (const char c : base::trim(cells[column])) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  line += "\r\n";
}

}  // namespace

ExportOutcome writeTableExports(const std::string& filteredPath, const std::string& readPath,
                                const FilterSettings& settings, FrontEnd& frontEnd,
                                const std::function<bool()>& keepGoing, base::OutputFile& text,
                                base::OutputFile& csv) {
  base::LineReader reader;
  const auto fail = [&](const std::string& message) {
    frontEnd.setProgressVisible(false);
    frontEnd.showMessage(MessageKind::Error, message);
    return ExportOutcome::Failed;
  };
  const auto stopped = [&] {
    frontEnd.setProgressVisible(false);
    return ExportOutcome::Stopped;
  };
  const auto readFailed = [&](const std::string& reason) {
    return fail("Cannot read " + filteredPath + ": " + reason);
  };
  // Opens the filtered output and stops after its header; a failure when the run must end.
  const auto openAfterHeader = [&]() -> std::optional<ExportOutcome> {
    if (auto error = reader.open(readPath)) return readFailed(*error);
    switch (skipHeader(reader)) {
      case HeaderSkip::Found:
        return std::nullopt;
      case HeaderSkip::Missing:
        reader.close();
        return fail(adif::kHeaderMissingText);
      case HeaderSkip::ReadFailed:
        break;
    }
    return readFailed(reader.error());
  };

  if (auto failed = openAfterHeader()) return *failed;
  // The first pass shows the lines read of the lines there are.
  const base::LineCount lines = base::countLines(readPath, base::kMaxLineLength, {}, keepGoing);
  if (lines.stopped) return stopped();
  if (lines.error) return readFailed(*lines.error);
  frontEnd.setProgressMaximum(lines.lines);
  frontEnd.setProgressPosition(0);
  frontEnd.setProgressVisible(true);
  TableColumns columns;
  std::int64_t rows = 0;
  bool tooWide = false;
  const RowsRead scanned = readRows(
      reader,
      [&](std::int64_t linesRead) {
        frontEnd.setProgressPosition(linesRead);
        return keepGoing();
      },
      [&](std::vector<adif::TableCell>& cells) {
        ++rows;
        for (const adif::TableCell& cell : cells) {
          if (cell.name.empty()) continue;  // no name to head a column with
          const std::size_t column = columns.find(cell.name).value_or(columns.names.size());
          if (column == columns.names.size()) {
            // A hostile log could make the tables thousands of times larger than itself.
            if (column == kMaxTableColumns) {
              tooWide = true;
              return false;
            }
            columns.add(cell.name);
          }
          columns.widths[column] = std::max(columns.widths[column], cell.value.size());
        }
        return true;
      });
  if (scanned == RowsRead::Stopped) return stopped();
  if (scanned == RowsRead::Failed) return readFailed(reader.error());
  reader.close();

  const std::string textPath = adif::exportPath(filteredPath, "txt");
  const std::string csvPath = adif::exportPath(filteredPath, "csv");
  if (tooWide) {
    std::string message;
    const std::string reason = ": more than " + std::to_string(kMaxTableColumns) + " fields";
    if (settings.saveAsText) message = "Cannot create " + textPath + reason;
    if (settings.saveAsCsv)
      message += (message.empty() ? "" : "\n") + ("Cannot create " + csvPath + reason);
    return fail(message);
  }
  if (settings.saveAsText && !text.create(textPath)) return fail(text.error());
  if (settings.saveAsCsv && !csv.create(csvPath)) return fail(csv.error());

  std::vector<std::string_view> cells(columns.names.begin(), columns.names.end());
  std::string line;
  const auto writeRow = [&]() {
    if (settings.saveAsText) {
      appendTextLine(cells, columns, line);
      if (!text.write(line)) return false;
    }
    if (settings.saveAsCsv) {
      appendCsvLine(cells, settings.csvSeparator, line);
      if (!csv.write(line)) return false;
    }
    return true;
  };

  frontEnd.setProgressMaximum(rows);
  frontEnd.setProgressPosition(0);
  bool written = writeRow();
  if (written) {
    if (auto failed = openAfterHeader()) return *failed;
    std::int64_t row = 0;
    const RowsRead read = readRows(
        reader, [&](std::int64_t) { return keepGoing(); },
        [&](std::vector<adif::TableCell>& rowCells) {
          frontEnd.setProgressPosition(++row);
          cells.assign(columns.names.size(), std::string_view());
          for (const adif::TableCell& cell : rowCells) {
            if (const auto column = columns.find(cell.name)) cells[*column] = cell.value;
          }
          written = writeRow();
          return written;
        });
    if (read == RowsRead::Stopped) return stopped();
    if (read == RowsRead::Failed) return readFailed(reader.error());
    reader.close();
  }
  if (!text.finishWriting()) return fail(text.error());
  if (!csv.finishWriting()) return fail(csv.error());
  frontEnd.setProgressVisible(false);
  return ExportOutcome::Written;
}

}  // namespace logsieve::filter
