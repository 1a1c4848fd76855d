// SPDX-License-Identifier: GPL-3.0-or-later
// Every field reader on a record made from the input, with the names the record itself holds
// and a few fixed ones. The tag index must answer exactly as a search of the whole text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "adif/field_readers.h"
#include "adif/record.h"

namespace {

using namespace logsieve;

// Every "<" NAME ":" name of the text, as the analysis would list them, and a few fixed names.
std::vector<std::string> namesOf(std::string_view upper) {
  std::vector<std::string> names = {"CALL", "QSO_DATE", "NOTES", "", "EOR>", "APP_LOGGER32_QSL"};
  for (std::size_t lt = upper.find('<'); lt != std::string_view::npos && names.size() < 40;
       lt = upper.find('<', lt + 1)) {
    const auto end = upper.find_first_of(":<", lt + 1);
    if (end == std::string_view::npos) break;
    names.emplace_back(upper.substr(lt + 1, end - lt - 1));
    // Names holding ':' or '<' go through the other path of the index.
    const auto further = upper.find(':', end + 1);
    if (further != std::string_view::npos && further - lt < 24) {
      names.emplace_back(upper.substr(lt + 1, further - lt - 1));
    }
  }
  return names;
}

bool inside(std::string_view part, std::string_view whole) {
  return part.empty() ||
         (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const adif::Record record(std::string(reinterpret_cast<const char*>(data), size));
  const std::vector<std::string> names = namesOf(record.upper);
  for (const std::string& name : names) {
    if (record.findTag(name) != adif::findFieldTag(record.upper, name)) std::abort();
    const bool present = adif::hasField(record, name);
    const auto value = adif::fieldValue(record, name);
    if (value.has_value() != present || (value && !inside(*value, record.upper))) std::abort();
    const std::string_view prefix = adif::fieldPrefix(record, name, 8);
    if (prefix.size() > 8 || !inside(prefix, record.upper)) std::abort();
    if (!inside(adif::countedFieldValue(record.upper, name), record.upper)) std::abort();
  }
  const std::string extracted = adif::extractRecordFields(record, names);
  if (extracted.size() < 5 || extracted.compare(extracted.size() - 5, 5, "<EOR>") != 0)
    std::abort();
  adif::parseTableRow(record.text);
  return 0;
}
