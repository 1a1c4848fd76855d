// SPDX-License-Identifier: GPL-3.0-or-later
#include "adif/source_inventory.h"

#include <algorithm>
#include <array>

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
  struct Call {
    std::string_view key;
    std::uint64_t hash;
    std::uint8_t count;
  };
  const auto add = [this](const Call& call) {
    bool added = false;
    std::uint8_t& ours = m_calls.insert(call.key, call.hash, added);
    ours = static_cast<std::uint8_t>(std::min<int>(kLastList, ours + call.count));
  };
  // The calls come in the other table's order and go to places all over this one: each one's
  // slot, and then its entry, is fetched a few calls before it is added. The order of adding
  // stays the other table's.
  constexpr std::size_t kAhead = 16;
  std::array<Call, kAhead> coming;
  std::size_t taken = 0;
  other.m_calls.forEach([&](std::string_view key, std::uint8_t count) {
    Call& call = coming[taken % kAhead];
    if (taken >= kAhead) add(call);
    call = {key, callHash(key), count};
    m_calls.prefetch(call.hash);
    if (taken >= kAhead / 2) m_calls.prefetchEntry(coming[(taken - kAhead / 2) % kAhead].hash);
    ++taken;
  });
  for (std::size_t k = taken > kAhead ? taken - kAhead : 0; k < taken; ++k) add(coming[k % kAhead]);
}

}  // namespace logsieve::adif
