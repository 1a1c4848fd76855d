// SPDX-License-Identifier: GPL-3.0-or-later
// logsieve-analyse SOURCE: runs the source file analysis alone and prints what it found.
#include <cstdio>

#include "adif/source_analysis.h"

namespace {

class QuietFrontEnd : public logsieve::FrontEnd {
 public:
  logsieve::Answer showMessage(logsieve::MessageKind, const std::string& text) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    return logsieve::Answer::Ok;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: logsieve-analyse SOURCE\n");
    return 2;
  }
  QuietFrontEnd frontEnd;
  logsieve::StopFlag stop{false};
  logsieve::adif::SourceInventory inventory;
  const auto outcome = logsieve::adif::analyseSourceFile(argv[1], inventory, frontEnd, stop);
  std::printf("%zu field names\n", inventory.fieldNames.size());
  return outcome == logsieve::adif::AnalysisOutcome::Finished ? 0 : 1;
}
