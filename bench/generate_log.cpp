// SPDX-License-Identifier: GPL-3.0-or-later
// logsieve-genlog: writes a generated log for measuring.
//   logsieve-genlog [--field-per-line] [--seed N] [--calls N] [--near-copies PERCENT] QSOS OUTPUT
//   logsieve-genlog --each-call-once QSOS OUTPUT
// Without --calls, one distinct call per 16 QSOs (at least 60000). --each-call-once writes short
// records (CALL alone) with a call of its own each, for the memory that distinct calls take.
// --near-copies: that share of the QSOs repeats the one before a few minutes later.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "log_generator.h"

int main(int argc, char** argv) {
  using logsieve::bench::Layout;
  Layout layout = Layout::RecordPerLine;
  std::uint64_t seed = 20240501;
  unsigned long long calls = 0;
  bool eachCallOnce = false;
  unsigned long long nearCopies = 0;
  int arg = 1;
  for (; arg < argc && argv[arg][0] == '-'; ++arg) {
    if (std::strcmp(argv[arg], "--field-per-line") == 0) {
      layout = Layout::FieldPerLine;
    } else if (std::strcmp(argv[arg], "--seed") == 0 && arg + 1 < argc) {
      seed = std::strtoull(argv[++arg], nullptr, 10);
    } else if (std::strcmp(argv[arg], "--each-call-once") == 0) {
      eachCallOnce = true;
    } else if (std::strcmp(argv[arg], "--near-copies") == 0 && arg + 1 < argc) {
      nearCopies = std::strtoull(argv[++arg], nullptr, 10);
    } else if (std::strcmp(argv[arg], "--calls") == 0 && arg + 1 < argc) {
      calls = std::strtoull(argv[++arg], nullptr, 10);
    } else {
      break;
    }
  }
  if (argc - arg != 2) {
    std::fprintf(stderr,
                 "usage: logsieve-genlog [--field-per-line] [--seed N] [--calls N] "
                 "[--near-copies PERCENT] QSOS OUTPUT\n");
    return 2;
  }
  const unsigned long long qsos = std::strtoull(argv[arg], nullptr, 10);
  const char* path = argv[arg + 1];
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "Cannot create %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  if (calls == 0) calls = std::max(60000ull, qsos / 16);
  if (calls > 3000000) calls = 3000000;
  logsieve::bench::LogGenerator generator(layout, seed, calls);
  generator.setNearCopies(static_cast<unsigned>(std::min(nearCopies, 100ull)));
  std::string chunk = generator.header();
  bool ok = true;
  for (unsigned long long i = 0; i < qsos && ok; ++i) {
    if (eachCallOnce) {
      // Calls of a prefix, a digit and a suffix of letters, as real ones are: "K7ABCD".
      static const char* const kPrefixes[] = {"K", "W", "N", "DL", "G", "JA", "VK", "F"};
      std::string call = kPrefixes[i % 8] + std::to_string((i / 8) % 10);
      for (unsigned long long rest = i / 80; rest > 0 || call.size() < 4; rest /= 26)
        call += static_cast<char>('A' + rest % 26);
      chunk += "<CALL:" + std::to_string(call.size()) + ">" + call + " <EOR>\r\n";
    } else {
      generator.appendRecord(chunk);
    }
    if (chunk.size() >= (1u << 20)) {
      ok = std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size();
      chunk.clear();
    }
  }
  if (ok) ok = std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size();
  if (std::fclose(out) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "Cannot write %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  return 0;
}
