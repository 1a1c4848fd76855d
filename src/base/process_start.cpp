// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/process_start.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace logsieve::base {

void openClosedStandardStreams() {
  for (int stream = 0; stream <= 2; ++stream) {
    if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is the one closed, the lower ones being open by now. Where even
    // /dev/null is missing, a folder opened for reading holds the number: writes to it fail.
    int fd = ::open("/dev/null", stream == 0 ? O_RDONLY : O_WRONLY);
    if (fd < 0) fd = ::open("/", O_RDONLY | O_DIRECTORY);
    if (fd >= 0 && fd != stream) {
      ::dup2(fd, stream);
      ::close(fd);
    }
  }
}

void limitThreadMemoryPools() {
#if defined(__GLIBC__)
  // The main pool grows as needed and reserves nothing ahead; one more is shared by the helpers,
  // so that the two cores seldom wait for each other's allocations.
  ::mallopt(M_ARENA_MAX, 2);
#endif
}

}  // namespace logsieve::base
