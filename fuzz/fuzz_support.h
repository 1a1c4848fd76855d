// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: a private folder for the files they write, the shipped lists and
// a front end that answers every question without showing anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/front_end.h"
#include "lists/reference_lists.h"

namespace logsieve::fuzz {

// A folder of this process, removed at exit.
const std::string& workFolder();
// Writes `bytes` to `name` in the work folder and returns its path; aborts when that fails.
std::string writeFile(const std::string& name, std::string_view bytes);

const lists::ReferenceLists& shippedLists();

class SilentFrontEnd : public FrontEnd {
 public:
  Answer showMessage(MessageKind kind, const std::string& text) override;
};

// Takes bytes off the front of the input to steer a target; zero once the input is used up.
class Steering {
 public:
  Steering(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  std::uint8_t byte();
  bool flag() { return (byte() & 1) != 0; }
  // The next `n` bytes (fewer at the end) as text.
  std::string_view take(std::size_t n);
  std::string_view rest();

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
};

}  // namespace logsieve::fuzz
