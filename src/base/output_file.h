// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/helper_thread.h"

namespace logsieve::base {

// A file written through a large buffer. Failures keep the system's reason.
//
// An output (create) is a new file in the folder of its name, without a name of its own where
// the system allows it, and is put in place with a rename when it is complete (see
// putInPlaceTogether): whatever stands at the name meanwhile (an older output, a symbolic or hard
// link, a FIFO) is replaced, never written through, and until then it is untouched. An output
// that fails, or is discarded, leaves what stood at its name as it was. A crash leaves no trace
// where files without names exist; elsewhere the next output of the same name removes what a
// killed writer left.
//
// Once the output has grown large, full buffers are written by a thread of its own while the
// next one fills, so the copying into the system's cache no longer holds up the caller. A
// failure of such a write is reported by the next write() or by finishWriting().
class OutputFile {
 public:
  OutputFile();
  // Discards a file not yet put in place.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // How the thread that writes behind is started; without one the caller writes.
  void setThreadStarter(ThreadStarter startThread) { m_startThread = startThread; }
  // Whether a full buffer is handed to that thread (the default) or written by the caller: where
  // every core is busy already, a thread that writes only takes turns with them.
  void setWriteBehind(bool writeBehind) { m_writeBehind = writeBehind; }

  // Starts the file that is to replace `path`; false with error() set when it could not be
  // created, or could not be put in place later (see outputProblem), before anything is written.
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
  // Cuts the file back to its first `size` bytes, as if only those had been written. False when
  // `size` is more than size(), or with error() set when cutting failed.
  bool truncateTo(std::uint64_t size);
  // Writes out everything buffered; the file stays open. False when a write failed.
  bool flushAll() { return m_fd >= 0 && m_error.empty() && flush(); }
  int fd() const { return m_fd; }
  // Writes out everything buffered and ends the writing; the file stays open and can be read
  // back at readPath(). False when a write failed.
  bool finishWriting();
  // A path that reads the file as written so far, before it is put in place.
  std::string readPath() const;
  // Puts an output in place by itself (see putInPlaceTogether) and closes it; false, with
  // nothing put in place, when writing it or putting it in place failed.
  bool close();
  // Closes without putting the output in place: it vanishes, and what stood at its name stays.
  void discard();
  bool isOpen() const { return m_fd >= 0; }
  const std::string& path() const { return m_path; }
  // "Cannot create PATH: reason" or "Cannot write PATH: reason".
  const std::string& error() const { return m_error; }

 private:
  class Writer;
  // How an output took its name's place, so that it can be undone.
  enum class Placed { No, Exchanged, MovedAside, Added };

  friend std::optional<std::string> putInPlaceTogether(std::span<OutputFile* const> outputs);

  int createUnderPassingName();
  bool writeFillingBuffers(std::string_view text);
  bool adopt(const std::string& path, int fd, int openError);
  bool flush();
  // Hands the full buffer to the writer thread, started on the first call.
  bool flushInBackground();
  // The steps of putting in place: a name for the file beside its place, the swap, its undoing,
  // and the removal of what it replaced.
  bool stage();
  bool swapIn();
  void swapBack();
  void settle();
  void fail(const char* action, int error);

  int m_fd = -1;
  int m_folder = -1;  // of an output: the names below are in it
  std::string m_path;
  std::string m_name;         // an output's own name in its folder
  std::string m_passingName;  // the name it is written or staged under, where it has one
  std::string m_asideName;    // what stood at m_name, moved aside (Placed::MovedAside)
  std::size_t m_nameMax = 255;
  Placed m_placed = Placed::No;
  ThreadStarter m_startThread = startHelperThread;
  bool m_writeBehind = true;
  bool m_writeBehindRefused = false;  // no thread to be had: the caller writes
  std::unique_ptr<char[]> m_buffer;   // grows to kBufferSize as the output does
  std::size_t m_capacity = 0;
  std::size_t m_used = 0;
  std::uint64_t m_size = 0;
  std::unique_ptr<Writer> m_writer;
  std::string m_error;
};

// "Cannot create PATH: reason" where an output at `path` could not be created in its folder or
// could not take the place of what stands there, as far as that is known before anything is
// written: a name or path too long for the system, a folder that cannot be written, a folder at
// the name, a name that another user owns in a folder with the sticky bit.
std::optional<std::string> outputProblem(const std::string& path);

// Puts the open ones of `outputs` in place together, or none of them: when one cannot be (a
// write failed, or its rename), those already put in place are put back, every one is
// discarded, and what stood at their names stays as it was. All are closed. The first
// failure's message. A caller that needs other runs kept out holds an OutputFolderLock.
std::optional<std::string> putInPlaceTogether(std::span<OutputFile* const> outputs);

// Held while a run puts its outputs in place, so that two runs writing into one folder never
// leave a mix of their outputs: the one that ends last puts all of its own. Without a lock to
// be had (a file system without them) it holds none.
class OutputFolderLock {
 public:
  using Waiting = std::function<bool(std::chrono::milliseconds waited)>;

  OutputFolderLock() = default;
  ~OutputFolderLock();
  OutputFolderLock(const OutputFolderLock&) = delete;
  OutputFolderLock& operator=(const OutputFolderLock&) = delete;

  // Takes the lock of `folder`. While another run holds it, calls `waiting` about every 20 ms
  // with the time waited so far, and gives up (false) when that returns false.
  bool take(const std::string& folder, const Waiting& waiting);

 private:
  int m_fd = -1;
};

}  // namespace logsieve::base
