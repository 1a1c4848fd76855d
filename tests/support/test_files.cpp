// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_files.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace logsieve::testing {

// Gives tests a folder of their own and moves files in and out as raw bytes, with binary streams
// so that line ends stay as written.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "logsieve-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Removal needs write access to the folder, which a test may have taken away. Errors are
  // dropped, as a throw from a destructor would end the program.
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
  const std::string path = file(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

// A file that cannot be opened reads as empty; pathExists tells the two apart.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool pathExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace logsieve::testing
