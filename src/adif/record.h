// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "adif/tag_index.h"
#include "base/text.h"

namespace logsieve::adif {

// One complete record as gathered from the source, with an upper-cased copy made once so that
// every reader searches the same copy instead of upper-casing the record again. Change the text
// only through the constructor, assign or swapIn: they keep the copy and the tag index in step.
struct Record {
  std::string text;   // source letter case; "@@" marks the line breaks of a multi-line NOTES
  std::string upper;  // same length as text, a..z upper-cased
  // Where the record begins in the log: the offset of its first line plus its place among the
  // records that begin on that line. No two records of a log share it, since each takes at least
  // the five bytes of its end tag. Set by the reader.
  std::uint64_t position = 0;

  Record() = default;
  explicit Record(std::string recordText) : text(std::move(recordText)) {
    base::toUpperInto(text, upper);
  }
  void assign(std::string_view recordText) {
    text.assign(recordText);
    base::toUpperInto(text, upper);
    m_indexed = false;
  }
  // As assign, taking the text over; `recordText` receives the old text's storage.
  void swapIn(std::string& recordText) {
    text.swap(recordText);
    base::toUpperInto(text, upper);
    m_indexed = false;
  }

  // Position of the '<' of the first "<" NAME ":" in `upper`, or npos. The tags are indexed at
  // the first call, so the many fields read from one record cost one pass over it.
  std::size_t findTag(std::string_view name) const {
    if (!isIndexed()) buildIndex();
    return m_index.find(upper, name);
  }

 private:
  bool isIndexed() const {
    return m_indexed && m_indexedData == upper.data() && m_indexedSize == upper.size();
  }
  void buildIndex() const {
    m_index.build(upper);
    m_indexed = true;
    m_indexedData = upper.data();
    m_indexedSize = upper.size();
  }

  // A cache of the text, so filled in by const readers.
  mutable TagIndex m_index;
  mutable bool m_indexed = false;
  mutable const char* m_indexedData = nullptr;
  mutable std::size_t m_indexedSize = 0;
};

}  // namespace logsieve::adif
