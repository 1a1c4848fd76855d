// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "lists/list_files.h"

namespace logsieve::fuzz {
namespace {

class WorkFolder {
 public:
  WorkFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "logsieve-fuzz-XXXXXX").string();
    // mkdtemp changes the characters in place and keeps the length, so the string's own buffer can
    // be handed over.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    m_path = pattern;
  }
  ~WorkFolder() {
    // With an error code remove_all reports a failure there instead of throwing a filesystem error
    // out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace

const std::string& workFolder() {
  // Made at the first call and removed when statics are destroyed; a process that aborts leaves
  // its folder behind.
  static const WorkFolder folder;
  return folder.path();
}

// A file of the same name is emptied first, so nothing of an earlier input remains.
std::string writeFile(const std::string& name, std::string_view bytes) {
  const std::string path = workFolder() + "/" + name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  // write may take fewer bytes than asked, so the loop goes on with the rest. Empty input skips it
  // and leaves an empty file.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written <= 0) std::abort();
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  ::close(fd);
  return path;
}

const lists::ReferenceLists& shippedLists() {
  // Loaded once per process and shared by all later inputs.
  static const lists::ReferenceLists lists = [] {
    auto loaded = lists::loadReferenceLists({LOGSIEVE_DATA_FOLDER});
    if (!loaded.errors.empty()) {
      std::fprintf(stderr, "%s\n", loaded.errors.front().c_str());
      std::abort();
    }
    return loaded.lists;
  }();
  return lists;
}

Answer SilentFrontEnd::showMessage(MessageKind kind, const std::string&) {
  // OK to every data error, No to the stop question (never asked: nothing presses "Stop").
  return kind == MessageKind::Confirmation ? Answer::No : Answer::Ok;
}

std::uint8_t Steering::byte() {
  // At the end the pointer stays where it is and the caller gets zero.
  if (m_size == 0) return 0;
  --m_size;
  return *m_data++;
}

// The view points into the input and copies nothing, so it must not outlive it. Asking for 10
// bytes with 3 left gives 3.
std::string_view Steering::take(std::size_t n) {
  n = std::min(n, m_size);
  const std::string_view text(reinterpret_cast<const char*>(m_data), n);
  m_data += n;
  m_size -= n;
  return text;
}

std::string_view Steering::rest() {
  return take(m_size);
}

}  // namespace logsieve::fuzz
