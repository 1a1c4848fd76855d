// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace logsieve::base {

// A file written through a large buffer. Failures keep the system's reason; what was written
// before a failure stays written.
//
// An output (create) is a new file in the folder of its name, without a name of its own where
// the system allows it, and is put in place by close() with a rename: whatever stands at the name
// meanwhile (an older output, a symbolic or hard link, a FIFO) is replaced, never written
// through, and until then the old file is untouched. A crash leaves no trace.
//
// Once the output has grown large, full buffers are written by a thread of its own while the
// next one fills, so the copying into the system's cache no longer holds up the caller. A
// failure of such a write is reported by the next write() or by close().
class OutputFile {
 public:
  OutputFile();
  // Discards a file not yet put in place.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Starts the file that is to replace `path`; false with error() set on failure (the folder
  // cannot be written, or `path` is a folder).
  bool create(const std::string& path);
  // Creates a file without a name in `directory`, gone when closed, that can be read back
  // through fd(); false with error() set when the system has no such files there.
  bool createTemporary(const std::string& directory);
  bool write(std::string_view text) {
    // Most writes are short and fit in the buffer as it stands.
    if (text.empty() || text.size() > m_capacity - m_used || m_fd < 0 || !m_error.empty())
      return writeFillingBuffers(text);
    std::memcpy(m_buffer.get() + m_used, text.data(), text.size());
    m_used += text.size();
    m_size += text.size();
    return true;
  }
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
  // Writes out everything buffered and ends the writing; the file stays open and can be read
  // back at readPath(). False when a write failed.
  bool finishWriting();
  // A path that reads the file as written so far, before it is put in place.
  std::string readPath() const;
  // Flushes, puts an output in place and closes; false when a write, the putting in place or
  // the close failed (the output is put in place all the same when only a write failed: what
  // was written stays written).
  bool close();
  // Closes without putting the output in place: it vanishes, and what stood at its name stays.
  void discard();
  bool isOpen() const { return m_fd >= 0; }
  const std::string& path() const { return m_path; }
  // "Cannot create PATH: reason" or "Cannot write PATH: reason".
  const std::string& error() const { return m_error; }

 private:
  class Writer;

  bool writeFillingBuffers(std::string_view text);
  bool adopt(const std::string& path, int fd, int openError);
  bool putInPlace();
  bool flush();
  // Hands the full buffer to the writer thread, started on the first call.
  bool flushInBackground();
  void fail(const char* action, int error);

  int m_fd = -1;
  std::string m_path;
  bool m_isOutput = false;           // put in place at m_path by close()
  std::string m_passingName;         // the name it is written under where it cannot have none
  std::unique_ptr<char[]> m_buffer;  // grows to kBufferSize as the output does
  std::size_t m_capacity = 0;
  std::size_t m_used = 0;
  std::uint64_t m_size = 0;
  std::unique_ptr<Writer> m_writer;
  std::string m_error;
};

// Held while a run puts its outputs in place, so that two runs writing into one folder never
// leave a mix of their outputs: the one that ends last puts all of its own. Without a lock to
// be had (a file system without them) it holds none.
class OutputFolderLock {
 public:
  explicit OutputFolderLock(const std::string& folder);
  ~OutputFolderLock();
  OutputFolderLock(const OutputFolderLock&) = delete;
  OutputFolderLock& operator=(const OutputFolderLock&) = delete;

 private:
  int m_fd = -1;
};

}  // namespace logsieve::base
