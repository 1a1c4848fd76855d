// SPDX-License-Identifier: GPL-3.0-or-later
// The run's reader and the analysis read any bytes into the same records.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "support/record_agreement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = logsieve::fuzz::writeFile(
      "log.adi", std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string disagreement = logsieve::testing::recordDisagreement(path);
  if (!disagreement.empty()) {
    std::fprintf(stderr, "%s\n", disagreement.c_str());
    std::abort();
  }
  return 0;
}
