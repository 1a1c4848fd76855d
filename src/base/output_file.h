// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace logsieve::base {

// A file created empty and written through a large buffer. Failures keep the system's reason;
// what was written before a failure stays written.
//
// Once the output has grown large, full buffers are written by a thread of its own while the
// next one fills, so the copying into the system's cache no longer holds up the caller. A
// failure of such a write is reported by the next write() or by close().
class OutputFile {
 public:
  OutputFile();
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the file, replacing one of the same name; false with error() set on failure.
  bool create(const std::string& path);
  // Creates a file without a name in `directory`, gone when closed, that can be read back
  // through fd(); false with error() set when the system has no such files there.
  bool createTemporary(const std::string& directory);
  bool write(std::string_view text);
  // Appends up to `length` bytes of the file `source` from byte `offset` on, copied by the
  // system without passing through this program. Returns how many it copied: fewer where the
  // system cannot copy between the two files or `source` ends early (nothing is wrong then; the
  // rest is for write()), with error() set where writing failed.
  std::uint64_t copyFrom(int source, std::uint64_t offset, std::uint64_t length);
  // The bytes given to write() since the file was created.
  std::uint64_t size() const { return m_size; }
  // Writes out everything buffered; the file stays open. False when a write failed.
  bool flushAll() { return m_fd >= 0 && m_error.empty() && flush(); }
  int fd() const { return m_fd; }
  // Flushes and closes; false when a write or the close failed.
  bool close();
  bool isOpen() const { return m_fd >= 0; }
  const std::string& path() const { return m_path; }
  // "Cannot create PATH: reason" or "Cannot write PATH: reason".
  const std::string& error() const { return m_error; }

 private:
  class Writer;

  bool adopt(const std::string& path, int fd, int openError);
  bool flush();
  // Hands the full buffer to the writer thread, started on the first call.
  bool flushInBackground();
  void fail(const char* action, int error);

  int m_fd = -1;
  std::string m_path;
  std::unique_ptr<char[]> m_buffer;  // grows to kBufferSize as the output does
  std::size_t m_capacity = 0;
  std::size_t m_used = 0;
  std::uint64_t m_size = 0;
  std::unique_ptr<Writer> m_writer;
  std::string m_error;
};

}  // namespace logsieve::base
