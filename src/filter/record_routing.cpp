// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/record_routing.h"

#include "adif/field_readers.h"
#include "adif/record_stream.h"

namespace logsieve::filter {

// Writes each tested record to one of two outputs and counts it once its write has succeeded, so a
// failed write leaves the counts and the statistics as they were. The statistics get the whole
// record even where only chosen fields are written.
bool RecordRouter::route(const adif::Record& record, bool passes) {
  if (!passes) return routeFailed(record.text);
  const bool written =
      m_settings.useFieldsFilter
          ? adif::writeRecordText(m_filtered,
                                  adif::extractRecordFields(record, m_settings.extractFields))
          : adif::writeRecordText(m_filtered, record.text);
  if (!written) return false;
  ++m_found;
  if (m_statistics != nullptr) m_statistics->countFilteredRecord(record, m_settings.matchSubmode);
  return true;
}

bool RecordRouter::routeFailed(std::string_view text) {
  if (!adif::writeRecordText(m_unfiltered, text)) return false;
  ++m_other;
  return true;
}

bool RecordRouter::setAside(const adif::Record& record) {
  return adif::writeRecordText(m_unfiltered, record.text);
}

const std::string& RecordRouter::error() const {
  // When both outputs have failed, the filtered one's message is given.
  return m_filtered.error().empty() ? m_unfiltered.error() : m_filtered.error();
}

}  // namespace logsieve::filter
