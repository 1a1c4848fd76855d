// SPDX-License-Identifier: GPL-3.0-or-later
// logsieve-analyse SOURCE: runs the source file analysis alone and prints what it found.
#include <cstdio>
#include <string_view>

#include "adif/source_analysis.h"
#include "base/process_start.h"

namespace {

class QuietFrontEnd : public logsieve::FrontEnd {
 public:
  logsieve::Answer showMessage(logsieve::MessageKind, const std::string& text) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    return logsieve::Answer::Ok;
  }
  // As logsieve-cli: no progress, so no line count first.
  bool showsProgress() const override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
  // As the programs start: the timings are theirs.
  logsieve::base::limitThreadMemoryPools();
  const bool listNames = argc == 3 && std::string_view(argv[1]) == "--names";
  if (argc != 2 && !listNames) {
    std::fprintf(stderr, "usage: logsieve-analyse [--names] SOURCE\n");
    return 2;
  }
  const char* const source = argv[argc - 1];
  QuietFrontEnd frontEnd;
  logsieve::StopFlag stop{false};
  logsieve::adif::SourceInventory inventory;
  const auto outcome = logsieve::adif::analyseSourceFile(source, inventory, frontEnd, stop);
  std::printf("%zu field names\n", inventory.fieldNames.size());
  if (listNames) {
    for (const auto& name : inventory.fieldNames) std::printf("%s\n", name.c_str());
  }
  return outcome == logsieve::adif::AnalysisOutcome::Finished ? 0 : 1;
}
