// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/source_inventory.h"

#include <algorithm>

namespace logsieve::adif {
namespace {

constexpr std::uint8_t kLastList = 11;

}  // namespace

bool SourceInventory::callInList(std::string_view call, int n) const {
  if (n < 1 || n > kLastList) return false;
  const std::uint8_t* count = m_calls.find(call);
  return count != nullptr && *count == n;
}

std::optional<std::int64_t> SourceInventory::linesIfUnchanged(const std::string& path) const {
  if (!countedLines || base::fileState(path) != countedLines->file) return std::nullopt;
  return countedLines->lines;
}

void SourceInventory::countCall(std::string_view call, std::uint64_t hash) {
  if (call.empty()) return;
  bool added = false;
  std::uint8_t& count = m_calls.insert(call, hash, added);
  if (count < kLastList) ++count;
}

void SourceInventory::addCalls(const SourceInventory& other) {
  other.m_calls.forEach([&](std::string_view call, std::uint8_t theirs) {
    bool added = false;
    std::uint8_t& ours = m_calls.insert(call, added);
    ours = static_cast<std::uint8_t>(std::min<int>(kLastList, ours + theirs));
  });
}

}  // namespace logsieve::adif
