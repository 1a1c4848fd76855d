// SPDX-License-Identifier: GPL-3.0-or-later
// The field readers on realistic records: each benchmark reads from a rotating set of records,
// so the tag index of a record is built once per round as in a run.
#include <benchmark/benchmark.h>

#include "adif/declared_lengths.h"
#include "adif/field_readers.h"
#include "adif/record.h"
#include "log_generator.h"

namespace {

using namespace logsieve;

std::vector<adif::Record> sampleRecords() {
  bench::LogGenerator generator(bench::Layout::RecordPerLine);
  std::vector<adif::Record> records;
  for (int i = 0; i < 256; ++i) records.emplace_back(generator.gatheredRecord());
  return records;
}

// Each iteration takes a fresh copy of the record (as the stream hands over a new one), then
// reads `names` from it.
template <typename Read>
void readFields(benchmark::State& state, Read read) {
  const auto records = sampleRecords();
  adif::Record record;
  std::size_t i = 0;
  for (auto _ : state) {
    record.assign(records[i++ % records.size()].text);
    read(record);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RecordAssign(benchmark::State& state) {
  readFields(state,
             [](const adif::Record& record) { benchmark::DoNotOptimize(record.upper.data()); });
}
BENCHMARK(BM_RecordAssign);

void BM_HasFieldPresentAndAbsent(benchmark::State& state) {
  readFields(state, [](const adif::Record& record) {
    benchmark::DoNotOptimize(adif::hasField(record, "QSL_RCVD"));
    benchmark::DoNotOptimize(adif::hasField(record, "APP_LOGGER32_QSL"));
  });
}
BENCHMARK(BM_HasFieldPresentAndAbsent);

void BM_FieldValueFirstAndLate(benchmark::State& state) {
  readFields(state, [](const adif::Record& record) {
    benchmark::DoNotOptimize(adif::fieldValue(record, "CALL"));
    benchmark::DoNotOptimize(adif::fieldValue(record, "OPERATOR"));
  });
}
BENCHMARK(BM_FieldValueFirstAndLate);

// What the criteria and the statistics read from one passing record with everything on.
void BM_AllReadsOfARun(benchmark::State& state) {
  readFields(state, [](const adif::Record& record) {
    benchmark::DoNotOptimize(adif::fieldValue(record, "CALL"));
    benchmark::DoNotOptimize(adif::fieldPrefix(record, "QSO_DATE", 8));
    for (const char* name :
         {"BAND", "FREQ", "MODE", "DXCC", "CQZ", "CONT", "QSL_VIA", "OPERATOR", "COMMENT"}) {
      if (adif::hasField(record, name)) benchmark::DoNotOptimize(adif::fieldValue(record, name));
    }
    for (const char* name : {"QSL_SENT", "QSL_RCVD", "LOTW_QSL_SENT", "LOTW_QSL_RCVD",
                             "EQSL_QSL_SENT", "EQSL_QSL_RCVD", "QSL_PRINT"}) {
      if (adif::hasField(record, name))
        benchmark::DoNotOptimize(adif::fieldPrefix(record, name, 1));
    }
    for (const char* name : {"APP_LOGGER32_QSL", "APP_LOGGER32_LOTW", "APP_LOGGER32_EQSL"}) {
      benchmark::DoNotOptimize(adif::hasField(record, name));
    }
    benchmark::DoNotOptimize(adif::fieldPrefix(record, "QSO_DATE", 6));
  });
}
BENCHMARK(BM_AllReadsOfARun);

void BM_CountedFieldValue(benchmark::State& state) {
  readFields(state, [](const adif::Record& record) {
    benchmark::DoNotOptimize(adif::countedFieldValue(record.upper, "CALL"));
  });
}
BENCHMARK(BM_CountedFieldValue);

void BM_ExtractRecordFields(benchmark::State& state) {
  const std::vector<std::string> names = {"CALL", "QSO_DATE", "TIME_ON", "BAND",
                                          "MODE", "RST_SENT", "COMMENT"};
  readFields(state, [&](const adif::Record& record) {
    benchmark::DoNotOptimize(adif::extractRecordFields(record, names));
  });
}
BENCHMARK(BM_ExtractRecordFields);

// What every written record goes through: these records' lengths are right, so only the quick
// pass runs.
void BM_FitDeclaredLengths(benchmark::State& state) {
  std::string fitted;
  readFields(state, [&](const adif::Record& record) {
    benchmark::DoNotOptimize(adif::fitDeclaredLengths(record.text, fitted));
  });
}
BENCHMARK(BM_FitDeclaredLengths);

void BM_ParseTableRow(benchmark::State& state) {
  readFields(state, [](const adif::Record& record) {
    benchmark::DoNotOptimize(adif::parseTableRow(record.text));
  });
}
BENCHMARK(BM_ParseTableRow);

}  // namespace
