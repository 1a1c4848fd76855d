// SPDX-License-Identifier: GPL-3.0-or-later
// The record stream over a generated log in both layouts: line count, reading, gathering and
// writing every record to one output, as a run with no criterion does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "adif/record_stream.h"
#include "base/line_count.h"
#include "base/line_reader.h"
#include "log_generator.h"

namespace {

using namespace logsieve;

// Each benchmark builds its log from this many records; the item rate is the iterations times this
// number, so 10 iterations count as 200000 records.
constexpr std::size_t kQsos = 20000;

// A generated log in a temporary folder, removed at exit.
class LogFile {
 public:
  explicit LogFile(bench::Layout layout) {
    char folder[] = "/tmp/logsieve-bench-XXXXXX";
    // mkdtemp puts the real name in place of the X characters, so `folder` has to be a writable
    // array and is copied only after the call.
    if (::mkdtemp(folder) == nullptr) std::abort();
    m_folder = folder;
    m_path = m_folder + "/log.adi";
    const std::string text = bench::LogGenerator(layout).log(kQsos);
    // The size in memory equals the size on disk, because "wb" writes the CR LF and LF endings
    // unchanged; the byte rates rest on it.
    m_bytes = text.size();
    std::FILE* out = std::fopen(m_path.c_str(), "wb");
    if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size())
      std::abort();
    std::fclose(out);
    m_paths = *adif::outputPaths(m_path);
  }
  // rmdir removes only an empty folder, so the log and both outputs go first. Results are ignored,
  // since the benchmarks that only read never make the outputs.
  ~LogFile() {
    for (const std::string* path : {&m_path, &m_paths.filtered, &m_paths.unfiltered})
      ::unlink(path->c_str());
    ::rmdir(m_folder.c_str());
  }
  const std::string& path() const { return m_path; }
  const adif::OutputPaths& paths() const { return m_paths; }
  std::size_t bytes() const { return m_bytes; }

 private:
  std::string m_folder;
  std::string m_path;
  adif::OutputPaths m_paths;
  std::size_t m_bytes = 0;
};

void streamAll(benchmark::State& state, bench::Layout layout) {
  // Made before the timed loop, so generating and writing the log does not count.
  const LogFile log(layout);
  for (auto _ : state) {
    // A new stream for each iteration starts again at the top of the log; opening and closing are
    // part of the measured time.
    adif::RecordStream stream;
    if (stream.open(log.path(), log.paths())) state.SkipWithError("cannot open");
    while (stream.readLine() == adif::RecordStream::Step::Line) {
      // A loop and not a test: after one line, complete records are written and finished until
      // none is left, and only then is the next line read.
      while (stream.recordComplete()) {
        stream.writeRecord(adif::Output::Filtered, stream.record().text);
        stream.finishRecord();
      }
    }
    stream.close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.bytes()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kQsos));
}

void BM_StreamRecordPerLine(benchmark::State& state) {
  streamAll(state, bench::Layout::RecordPerLine);
}
BENCHMARK(BM_StreamRecordPerLine)->Unit(benchmark::kMillisecond);

void BM_StreamFieldPerLine(benchmark::State& state) {
  streamAll(state, bench::Layout::FieldPerLine);
}
BENCHMARK(BM_StreamFieldPerLine)->Unit(benchmark::kMillisecond);

void BM_CountLines(benchmark::State& state) {
  const LogFile log(bench::Layout::FieldPerLine);
  // DoNotOptimize keeps the count in use, so the compiler cannot drop the work that leads to it.
  for (auto _ : state) benchmark::DoNotOptimize(base::countLines(log.path()).lines);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.bytes()));
}
BENCHMARK(BM_CountLines)->Unit(benchmark::kMillisecond);

void BM_ReadLines(benchmark::State& state) {
  const LogFile log(bench::Layout::FieldPerLine);
  for (auto _ : state) {
    // The reader is made and opened inside the loop, as each pass has to read the file from its
    // start.
    base::LineReader reader;
    reader.open(log.path());
    std::string_view line;
    std::size_t lines = 0;
    while (reader.next(line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.bytes()));
}
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond);

}  // namespace
