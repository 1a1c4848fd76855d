// SPDX-License-Identifier: GPL-3.0-or-later
// Declared lengths fitted on a record made from the input: the quick pass may clear a record only
// where the full reading of its tags changes nothing, and both fit it alike otherwise.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "adif/declared_lengths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view record(reinterpret_cast<const char*>(data), size);
  std::string quick;
  std::string full;
  const bool changed = logsieve::adif::fitDeclaredLengths(record, quick);
  if (changed != logsieve::adif::fitDeclaredLengthsFully(record, full)) std::abort();
  if (changed && (quick != full || quick.size() > record.size())) std::abort();
  return 0;
}
